// The document registry at the sizes of a large employer: a new document filled from
// 10,000 marked persons in portions of 1,000 (ten registry records, ten rows files
// written and stored into the archive), and opening a document of 10,000 rows (taking
// its rows file out of the archive, reading the header, opening the rows).
#include "BenchSupport.h"
#include "app/Settings.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "documents/DocumentRegistry.h"
#include "documents/RowsFiles.h"
#include "store/DbfCursor.h"
#include "store/TableSource.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

using namespace zvit;
using namespace zvit::bench;

// With a portion size of 1000, this gives kPersons / 1000 = 10 documents in BM_CreateFromPersons.
// BM_OpenLargeDocument requires its single document to hold all 10,000 rows.
constexpr int kPersons = 10000;

// A data folder with the shipped tables built from their field lists, removed at exit.
struct Folder {
    // Card.dbf is copied while still empty, so each creation can start again from an empty
    // registry.
    Folder()
    {
        dir = makeTemporaryFolder("zvit-bench");
        const fs::path sources = fieldLists();
        for (const char* table : {"Card", "EmptyDoc", "Org", "PhysPersons", "HBTaxInsp"})
            check(buildTable(sources / (std::string(table) + ".fields"), std::nullopt,
                             dir / (std::string(table) + ".dbf"), clock));
        fs::copy_file(dir / "Card.dbf", dir / "EmptyCard.dbf");
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // The people get tax numbers 1000000000 to 1000009999 and SHARED = 1. The table is written in
    // one bulk pass.
    void addPersons(Database& database)
    {
        auto persons = DbfCursor::open(database, dir, "PhysPersons.dbf");
        check(persons.ok() ? Status() : Status(persons.error()));
        persons->table().beginBulk();
        for (int i = 0; i < kPersons; ++i) {
            persons->append();
            persons->setText("NUM", std::to_string(1000000000 + i));
            persons->setText("NAME", "Особа " + std::to_string(i));
            persons->setInteger("SHARED", 1);
            check(persons->post());
        }
        check(persons->table().endBulk());
    }

    // The clock is declared before dir, and the constructor body passes it to every buildTable.
    FixedClock clock{DateTime{Date{2011, 4, 14}, 9, 0, 0}};
    fs::path dir;
};

void BM_CreateFromPersons(benchmark::State& state)
{
    // Each benchmark builds its own temporary folder before timing starts, and the folder is
    // removed when the function returns.
    Folder folder;
    QuietPrompter prompter;
    Settings settings(folder.dir / "Params.ini");
    // PORTION_SIZE is written before RowsFiles and DocumentRegistry are constructed from these
    // settings.
    check(settings.writeText("PORTION_SIZE", "1000"));
    Database database(folder.clock);
    folder.addPersons(database);
    RowsFiles files(folder.dir, settings, folder.clock, prompter);
    DocumentRegistry registry(database, files, settings, folder.clock, prompter);
    DbfCursor org, inspections;
    const auto snapshot = OrganisationSnapshot::read(database, folder.dir, org, inspections);
    check(snapshot.ok() ? Status() : Status(snapshot.error()));
    // This cursor is passed to create without ever being opened here.
    DbfCursor persons;
    for (auto _ : state) {
        // The archive is removed while timing is paused, and ec swallows its absence on the first
        // pass. The empty card is also restored, so every creation sees the same starting state.
        state.PauseTiming();
        std::error_code ec;
        fs::remove(files.archivePath(), ec);
        fs::copy_file(folder.dir / "EmptyCard.dbf", folder.dir / "Card.dbf", fs::copy_options::overwrite_existing);
        auto card = DbfCursor::open(database, folder.dir, "Card.dbf");
        check(card.ok() ? Status() : Status(card.error()));
        state.ResumeTiming();
        // Creation must produce exactly ten document records, one per portion.
        const auto created = registry.create(*card, persons, *snapshot, PeriodChoice{2011, 1, true, false});
        if (!created || created->size() != kPersons / 1000)
            throw std::runtime_error("not ten documents");
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
}
BENCHMARK(BM_CreateFromPersons)->Unit(benchmark::kMillisecond);

void BM_OpenLargeDocument(benchmark::State& state)
{
    Folder folder;
    QuietPrompter prompter;
    Settings settings(folder.dir / "Params.ini");
    // The portion size is 0 here, and the check inside the loop then requires the opened rows file
    // to hold every person.
    check(settings.writeText("PORTION_SIZE", "0"));
    Database database(folder.clock);
    folder.addPersons(database);
    RowsFiles files(folder.dir, settings, folder.clock, prompter);
    DocumentRegistry registry(database, files, settings, folder.clock, prompter);
    DbfCursor org, inspections, persons;
    const auto snapshot = OrganisationSnapshot::read(database, folder.dir, org, inspections);
    auto card = DbfCursor::open(database, folder.dir, "Card.dbf");
    check(card.ok() ? Status() : Status(card.error()));
    // The document is created once, outside the loop, so only opening is timed.
    if (!registry.create(*card, persons, *snapshot, PeriodChoice{2011, 1, true, false}))
        throw std::runtime_error("no document");
    // The card is positioned on its first record so that open works on the document just created.
    card->first();
    for (auto _ : state) {
        const auto opened = registry.open(*card, org);
        check(opened.ok() ? Status() : Status(opened.error()));
        // The rows file is opened by the name the registry returned, inside the data folder.
        auto rows = DbfCursor::open(database, folder.dir, opened->rowsFile.filename().string());
        check(rows.ok() ? Status() : Status(rows.error()));
        if (rows->recordCount() != kPersons)
            throw std::runtime_error("rows missing");
        benchmark::DoNotOptimize(opened->header);
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
}
BENCHMARK(BM_OpenLargeDocument)->Unit(benchmark::kMillisecond);

}  // namespace
