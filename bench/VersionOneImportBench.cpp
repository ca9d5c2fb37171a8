// The import of version 1.x data at the size of a busy older program folder: 50,000 old
// rows of 500 documents in one table, interleaved as years of editing leave them, split
// into 500 rows files stored in the archive, against what it takes to read the same rows
// and write them once into one rows file stored in the archive.
#include "BenchSupport.h"
#include "app/Settings.h"
#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Prompter.h"
#include "exchange/VersionOneImport.h"
#include "store/Archive.h"
#include "store/DbfCursor.h"
#include "store/DbfTable.h"
#include "store/FieldCopy.h"
#include "store/TableSource.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using namespace zvit;
using namespace zvit::bench;

constexpr int kDocuments = 500;
constexpr int kRows = 50000;

// A program data folder with two documents of its own, and the old folder with its 500
// registry records and 50,000 rows; row i belongs to document 1 + i % 500. Removed at exit.
struct Folders {
    Folders()
    {
        fs::create_directories(data);
        fs::create_directories(old);
        const fs::path sources = fieldLists();
        for (const char* table : {"Card", "EmptyDoc", "Org", "PhysPersons", "HBTaxInsp"}) {
            const fs::path fields = sources / (std::string(table) + ".fields");
            check(buildTable(fields, std::nullopt, data / (std::string(table) + ".dbf"), clock));
            if (std::string_view(table) != "EmptyDoc")
                check(buildTable(fields, std::nullopt, old / (std::string(table) + ".dbf"), clock));
        }
        check(copyFileReplacing(data / "EmptyDoc.dbf", old / "1DFData.dbf"));
        {
            DbfCursor card = take(DbfCursor::open(database, data, "Card.dbf"));
            for (int id = 1; id <= 2; ++id) {
                card.append();
                card.setInteger("DOCID", id);
                check(card.post());
            }
            check(Archive(data / "1DFData", clock).add(data / "EmptyDoc.dbf", "1.dbf", 1));
        }
        {
            DbfCursor card = take(DbfCursor::open(database, old, "Card.dbf"));
            for (int id = 1; id <= kDocuments; ++id) {
                card.append();
                card.setInteger("DOCID", id);
                card.setInteger("PERIOD", 1 + id % 4);
                check(card.post());
            }
        }
        writeOldRows();
        for (const char* file : {"Card.dbf", "Org.dbf", "PhysPersons.dbf", "HBTaxInsp.dbf", "1DFData"})
            fs::copy_file(data / file, pristine(file));
    }
    ~Folders()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    void writeOldRows()
    {
        DbfCursor rows = take(DbfCursor::open(database, old, "1DFData.dbf", {true, false}));
        rows.table().beginBulk();
        std::uint32_t seed = 12345;
        for (int i = 0; i < kRows; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const std::int64_t income = 100000 + seed % 700000;
            char tin[16];
            const auto end = std::to_chars(tin, tin + sizeof tin, 1000000000LL + i).ptr;
            rows.append();
            rows.setInteger("CARDID", 1 + i % kDocuments);
            rows.setInteger("NP", 1 + i / kDocuments);
            rows.setInteger("PERIOD", 1);
            rows.setInteger("RIK", 2011);
            rows.setBytes("KOD", "12345678");
            rows.setBytes("TIN", std::string_view(tin, static_cast<std::size_t>(end - tin)));
            rows.setScaled("S_NAR", income, 2);
            rows.setScaled("S_DOX", income, 2);
            rows.setScaled("S_TAXN", income * 15 / 100, 2);
            rows.setScaled("S_TAXP", income * 15 / 100, 2);
            rows.setInteger("OZN_DOX", 101 + i % 3);
            rows.setDate("D_PRIYN", Date{2005 + i % 6, 1 + i % 12, 1 + i % 28});
            rows.setInteger("OZN_PILG", i % 5 == 0 ? 1 : 0);
            rows.setInteger("OZNAKA", 0);
            check(rows.post());
        }
        check(rows.table().endBulk());
    }

    fs::path pristine(const std::string& file) const { return dir / ("pristine-" + file); }

    // The data folder as before any import: its own tables and archive, no backups.
    void reset()
    {
        for (const auto& entry : fs::directory_iterator(data)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_directory() || name.ends_with(".tmp") || name == "1DFData.dbf")
                fs::remove_all(entry.path());
        }
        for (const char* file : {"Card.dbf", "Org.dbf", "PhysPersons.dbf", "HBTaxInsp.dbf", "1DFData"})
            fs::copy_file(pristine(file), data / file, fs::copy_options::overwrite_existing);
    }

    fs::path dir = makeTemporaryFolder("zvit-v1-bench");
    fs::path data = dir / "prog" / "DB";
    fs::path old = dir / "old";
    FixedClock clock{DateTime{Date{2011, 10, 14}, 10, 0, 0}};
    Database database{clock};
    Settings settings{dir / "prog" / "Params.ini"};
    QuietPrompter prompter;
};

// The whole import: the old tables opened and checked, the rows grouped in one pass and
// written into 500 rows files, the backups made, the archive written in one commit with
// the former entries gone, the five tables copied over.
void BM_VersionOneImport(benchmark::State& state)
{
    Folders folders;
    VersionOneImportSummary summary;
    for (auto _ : state) {
        state.PauseTiming();
        folders.reset();
        state.ResumeTiming();
        VersionOneImport import(folders.database, folders.data, folders.settings, folders.clock, folders.prompter);
        summary = take(import.run(folders.old));
    }
    if (summary.documents != kDocuments || summary.rows != kRows)
        throw std::runtime_error("the import lost documents or rows");
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(folders.old / "1DFData.dbf")));
}
BENCHMARK(BM_VersionOneImport)->Unit(benchmark::kMillisecond);

// The same rows read and written once: the old table opened and every row copied by the
// same field copy into one rows file, which is stored into an empty archive.
void BM_ReadAndWriteRowsOnce(benchmark::State& state)
{
    Folders folders;
    const fs::path target = folders.data / "1.dbf";
    const std::array<std::string_view, 1> skip{"NP"};
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove(folders.data / "1DFData", ec);
        state.ResumeTiming();
        {
            DbfCursor source = take(DbfCursor::open(folders.database, folders.old, "1DFData.dbf", {false, true}));
            check(copyFileReplacing(folders.data / "EmptyDoc.dbf", target));
            DbfCursor rows = take(DbfCursor::open(folders.database, folders.data, "1.dbf"));
            const FieldCopy copy = take(FieldCopy::byName(source.fields(), rows.fields(), "1.dbf", skip));
            const int np = rows.field("NP");
            rows.table().beginBulk();
            rows.table().reserveRecords(kRows);
            const int count = source.recordCount();
            for (int i = 0; i < count; ++i) {
                rows.append();
                copy.apply(source.recordAt(i), rows);
                rows.setInteger(np, i + 1);
                check(rows.post());
            }
            check(rows.table().endBulk());
        }
        check(Archive(folders.data / "1DFData", folders.clock).add(target, "1.dbf", 1));
        fs::remove(target);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(folders.old / "1DFData.dbf")));
}
BENCHMARK(BM_ReadAndWriteRowsOnce)->Unit(benchmark::kMillisecond);

}  // namespace
