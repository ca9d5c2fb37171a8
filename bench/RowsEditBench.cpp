// Typing into one row of a large document and saving it: the grid's path (edit, the
// value test, post, the footer sums adjusted) must cost the same whatever the row
// count, and a save is one pass over the file into the archive.
#include "BenchSupport.h"
#include "app/Settings.h"
#include "common/Clock.h"
#include "common/ScriptedPrompter.h"
#include "documents/DocumentSave.h"
#include "documents/RowsFiles.h"
#include "editing/RowReactions.h"
#include "org/PersonNames.h"
#include "store/Database.h"
#include "store/DbfCursor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using namespace zvit;
using namespace zvit::bench;

// The edited position is kRows / 2 - 1 = 24999, in the middle of the file.
constexpr int kRows = 50000;

// A data folder with the registry record and the 50,000-row rows file of document 1.
struct LargeDocument {
    // Both tables are created with their fields spelled out. The card gets one record with DOCID
    // 1. The rows get NP 1 to 50000, TIN 1000000001 upwards, S_NAR of 10000.00 + i cents (so i = 1
    // gives 10000.01) and S_DOX of 9000.00.
    LargeDocument()
    {
        check(DbfTable::create(folder / "Card.dbf", {{"DOCID", FieldKind::Numeric, 10},
                                                     {"MODDATE", FieldKind::Date, 8},
                                                     {"EDRPOU", FieldKind::Character, 10},
                                                     {"WORKSH", FieldKind::Numeric, 5},
                                                     {"WORKSUM", FieldKind::Numeric, 5},
                                                     {"DOCNP", FieldKind::Numeric, 2},
                                                     {"N5", FieldKind::Character, 1},
                                                     {"N4", FieldKind::Character, 1},
                                                     {"N3", FieldKind::Character, 1},
                                                     {"STATUS", FieldKind::Character, 10},
                                                     {"RUKINN", FieldKind::Character, 11},
                                                     {"RUKFIO", FieldKind::Character, 51},
                                                     {"RUKTEL", FieldKind::Character, 15},
                                                     {"GBINN", FieldKind::Character, 11},
                                                     {"GBFIO", FieldKind::Character, 51},
                                                     {"GBTEL", FieldKind::Character, 15},
                                                     {"FIZINN", FieldKind::Character, 11},
                                                     {"FIZFIO", FieldKind::Character, 51},
                                                     {"FIZTEL", FieldKind::Character, 15},
                                                     {"KK", FieldKind::Numeric, 10},
                                                     {"KF", FieldKind::Numeric, 10},
                                                     {"KA", FieldKind::Numeric, 10},
                                                     {"N9", FieldKind::Numeric, 15, 2},
                                                     {"TA31", FieldKind::Numeric, 15, 2},
                                                     {"TA3", FieldKind::Numeric, 15, 2},
                                                     {"TA41", FieldKind::Numeric, 15, 2},
                                                     {"TA4", FieldKind::Numeric, 15, 2}}));
        check(DbfTable::create(folder / "1.dbf",
                               {{"CARDID", FieldKind::Numeric, 10},   {"NP", FieldKind::Numeric, 5},
                                {"PERIOD", FieldKind::Numeric, 1},    {"RIK", FieldKind::Numeric, 4},
                                {"KOD", FieldKind::Character, 10},    {"TYP", FieldKind::Numeric, 1},
                                {"TIN", FieldKind::Character, 10},    {"S_NAR", FieldKind::Numeric, 15, 2},
                                {"S_DOX", FieldKind::Numeric, 15, 2}, {"S_TAXN", FieldKind::Numeric, 15, 2},
                                {"S_TAXP", FieldKind::Numeric, 15, 2}, {"OZN_DOX", FieldKind::Numeric, 3},
                                {"D_PRIYN", FieldKind::Date, 8},      {"D_ZVILN", FieldKind::Date, 8},
                                {"OZN_PILG", FieldKind::Numeric, 2},  {"OZNAKA", FieldKind::Numeric, 1},
                                {"TMP", FieldKind::Character, 60}}));
        // The result of open is dereferenced without a check.
        card = *DbfCursor::open(database, folder, "Card.dbf");
        card.append();
        card.setInteger("DOCID", 1);
        check(card.post());
        rows = *DbfCursor::open(database, folder, "1.dbf");
        rows.table().beginBulk();
        for (int i = 1; i <= kRows; ++i) {
            rows.append();
            rows.setInteger("CARDID", 1);
            rows.setInteger("NP", i);
            rows.setText("TIN", std::to_string(1000000000 + i));
            rows.setScaled("S_NAR", 1000000 + i, 2);
            rows.setScaled("S_DOX", 900000, 2);
            rows.setInteger("OZN_DOX", 101);
            check(rows.post());
        }
        check(rows.table().endBulk());
        // SAVE_VERSIONS is turned off before any save.
        check(settings.writeBool("SAVE_VERSIONS", false));
        // Document 1 is used to match the card's DOCID.
        reactions.setDocument(1, "12345678", RowContext{2011, 1, ReportType::Regular, false, '.'});
        // Suspending and then resuming reactions makes the sums ready before any benchmark edits a
        // row.
        reactions.SuspendRowReactions(true);
        reactions.SuspendRowReactions(false);  // counts the sums once
    }
    // Both cursors are closed before the folder is removed.
    ~LargeDocument()
    {
        rows.close();
        card.close();
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Made before the members below: the settings file lives in it.
    fs::path folder = makeTemporaryFolder("zvit-rows-bench");
    // The database is constructed from the clock above it.
    FixedClock clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
    Database database{clock};
    Settings settings{folder / "Params.ini"};
    ScriptedPrompter prompter;
    PersonNames names;
    DbfCursor card;
    DbfCursor rows;
    // reactions is constructed from rows and names, so it must stay declared after them.
    RowReactions reactions{rows, names};
};

void BM_TypeIntoRow25000(benchmark::State& state)
{
    // The 50,000-row folder is built before the loop, so only the row edit is timed.
    LargeDocument doc;
    int cents = 0;
    for (auto _ : state) {
        // The same row is edited every time, so any growth in cost with row count would show here.
        check(doc.reactions.editRow(kRows / 2 - 1));
        // The typed text uses a comma as the decimal separator and changes on each pass. For
        // example, cents = 0 gives "100,10" and cents = 5 gives "105,15", cycling through 100 to
        // 999 and 10 to 99.
        const std::string typed = std::to_string(100 + cents % 900) + "," + std::to_string(10 + cents % 90);
        // The result of setFieldText is not checked. Only editRow and postRow are.
        doc.reactions.setFieldText("S_NAR", typed, doc.prompter);
        check(doc.reactions.postRow());
        ++cents;
    }
    // Reading the totals after the loop keeps the adjusted sums observable.
    benchmark::DoNotOptimize(doc.reactions.totals());
}
BENCHMARK(BM_TypeIntoRow25000)->Unit(benchmark::kMicrosecond);

void BM_SaveDocument50000(benchmark::State& state)
{
    LargeDocument doc;
    // The RowsFiles object shares the document's folder, settings and clock, so saves go to this
    // folder's archive.
    RowsFiles files(doc.folder, doc.settings, doc.clock, doc.prompter);
    SaveRequest request;
    request.docId = 1;
    request.header.debt = "0";
    request.stamp = SaveStamp{Date{2011, 4, 14}, "12345678", true, '.'};
    for (auto _ : state) {
        // The totals are taken fresh from the reactions on every save.
        request.totals = doc.reactions.totals();
        check(saveDocument(doc.card, doc.rows, files, request));
    }
    // Throughput is counted as iterations times the size of 1.dbf after the last save.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(fs::file_size(doc.folder / "1.dbf")));
}
BENCHMARK(BM_SaveDocument50000)->Unit(benchmark::kMillisecond);

}  // namespace
