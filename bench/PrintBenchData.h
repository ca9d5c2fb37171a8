#pragma once

// A document of 99,990 rows laid out as the printed form, for the print benchmarks: the
// registry record and the rows file in a temporary data folder built from the shipped
// field lists, and the shipped layout. Removed at exit.
#include "BenchSupport.h"
#include "common/Clock.h"
#include "common/CodePage.h"
#include "common/FileOps.h"
#include "print/LayoutFile.h"
#include "print/PrintPreparation.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/TableSource.h"

#include <sys/resource.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace print_bench {

using namespace zvit;
using namespace zvit::bench;

// The most rows a document can have: NP is five digits and 99991 on are service numbers.
constexpr int kRows = 99990;

// The rows of the benchmarks' document: kRows, or fewer from ZVIT_PRINT_BENCH_ROWS for a
// profile under valgrind, which runs some fifty times slower.
inline int rowCount()
{
    const char* wanted = std::getenv("ZVIT_PRINT_BENCH_ROWS");
    const int rows = wanted ? std::atoi(wanted) : 0;
    return rows > 0 && rows < kRows ? rows : kRows;
}

// The process's peak resident memory so far, in megabytes.
inline double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

struct PrintFolder {
    PrintFolder()
    {
        dir = makeTemporaryFolder("zvit-print-bench");
        const fs::path sources = dataFolder();
        check(buildTable(sources / "db" / "Card.fields", std::nullopt, dir / "Card.dbf", clock));
        check(buildTable(sources / "db" / "EmptyDoc.fields", std::nullopt, dir / "1.dbf", clock));
        auto text = readWholeFile(sources / "tmpl" / "J0500103.frf");
        check(text.ok() ? Status() : Status(text.error()));
        layout = take(layout_file::parse(*text));

        card = take(DbfCursor::open(database, dir, "Card.dbf"));
        card.append();
        card.setInteger("DOCID", 1);
        card.setInteger("PERIOD", 3);
        card.setInteger("CARDYEAR", 2011);
        card.setText("EDRPOU", "12345678");
        card.setText("FIRM_NM", "ТОВ «Ґрунт»");
        card.setText("FIRM_DPAED", "2651");
        card.setText("FIRM_DPANM", "ДПІ у Печерському районі");
        card.setText("N1", "X");
        card.setText("N5", "X");
        card.setText("RUKINN", "1111111111");
        card.setText("RUKFIO", "Їжак І.І.");
        card.setText("GBINN", "2222222222");
        card.setText("GBFIO", "Єрмак Є.Є.");
        card.setInteger("KK", rowCount());
        check(card.post());

        rows = take(DbfCursor::open(database, dir, "1.dbf"));
        rows.table().beginBulk();
        std::uint32_t seed = 12345;
        for (int i = 0, count = rowCount(); i < count; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const std::int64_t income = 100000 + seed % 700000;
            rows.append();
            rows.setInteger("CARDID", 1);
            rows.setInteger("NP", i + 1);
            rows.setText("TIN", std::to_string(1000000000LL + i));
            rows.setScaled("S_NAR", income, 2);
            rows.setScaled("S_DOX", income, 2);
            rows.setScaled("S_TAXN", income * 15 / 100, 2);
            rows.setScaled("S_TAXP", income * 15 / 100, 2);
            rows.setInteger("OZN_DOX", 101 + i % 3);
            rows.setDate("D_PRIYN", Date{2005 + i % 6, 1 + i % 12, 1 + i % 28});
            rows.setInteger("OZN_PILG", i % 5 == 0 ? 1 : 0);
            check(rows.post());
        }
        check(rows.table().endBulk());
    }

    ~PrintFolder()
    {
        card.close();
        rows.close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    FormPages pages() { return take(prepareFormPages(layout, card, 1, rows, PrintFieldsContext{})); }

    FixedClock clock{DateTime{Date{2011, 10, 14}, 9, 0, 0}};
    Database database{clock};
    fs::path dir;
    ReportLayout layout;
    DbfCursor card;
    DbfCursor rows;
};

inline PrintFolder& folder()
{
    static PrintFolder instance;
    return instance;
}

}  // namespace print_bench
