// The reporting package of a large document and the persons file of a large registry,
// beside zlib alone on the package's data: the difference is what the value lists, the
// chunking and the atomic file replacement cost.
#include "BenchSupport.h"
#include "common/Prompter.h"
#include "exchange/PackageChunks.h"
#include "exchange/ReportingPackage.h"
#include "org/PersonsFileExport.h"
#include "org/PersonsFileImport.h"
#include "org/PersonsRegistry.h"
#include "store/DbfCursor.h"
#include "store/TableSource.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

using namespace zvit;
using namespace zvit::bench;

// The most rows a package can count: its descriptor holds rows + 1 in two bytes.
constexpr int kRows = 65534;
// Both persons benchmarks work on this many people, and the import run fails unless exactly this
// many (20,000) are appended.
constexpr int kPersons = 20000;

// A folder with the organisation, registry, rows and persons tables filled once.
struct Folder {
    // Each table is built empty from its field list, with the fixed clock. Then Org gets one
    // organisation, Card gets one document record with DOCID 1, the rows table gets kRows rows and
    // Persons gets kPersons people. All of this happens once, because folder() keeps a single
    // instance.
    Folder()
    {
        dir = makeTemporaryFolder("zvit-exchange-bench");
        const fs::path sources = fieldLists();
        // The rows table is built from EmptyDoc's field list under the name 1.dbf. That name
        // matches the DOCID 1 written to Card and the document number 1 passed to writePackage.
        for (const auto& [fields, file] : {std::pair{"Org", "Org.dbf"}, std::pair{"Card", "Card.dbf"},
                                           std::pair{"EmptyDoc", "1.dbf"}, std::pair{"PhysPersons", "Persons.dbf"}})
            check(buildTable(sources / (std::string(fields) + ".fields"), std::nullopt, dir / file, clock));
        org = open("Org.dbf");
        org.append();
        org.setText("EDRPOU", "12345678");
        org.setText("NAME", "Товариство Ґрунт");
        check(org.post());
        card = open("Card.dbf");
        card.append();
        card.setInteger("DOCID", 1);
        card.setText("PERDATE", "01.03.2011");
        card.setText("COMMENT", "Перший");
        check(card.post());
        rows = open("1.dbf");
        // Bulk mode brackets the whole append loop, and endBulk's status is checked once after the
        // last post.
        rows.table().beginBulk();
        for (int i = 0; i < kRows; ++i) {
            rows.append();
            rows.setInteger("NP", i + 1);
            // The step of 7919 scatters the tax numbers, which still stay ten digits. For example,
            // i = 65533 gives 1000000000 + 518955827 = 1518955827, which still fits in an int.
            rows.setText("TIN", std::to_string(1000000000 + i * 7919));
            // The amounts are in cents with two decimals, so i = 0 gives 1500.00 here and 1200.00
            // in S_DOX.
            rows.setScaled("S_NAR", 150000 + i, 2);
            rows.setScaled("S_DOX", 120000 + i, 2);
            rows.setScaled("S_TAXN", 22500, 2);
            rows.setScaled("S_TAXP", 22500, 2);
            rows.setInteger("OZN_DOX", 101);
            // The month and day cycle independently. For example, i = 13 gives 14 February 2011.
            rows.setDate("D_PRIYN", Date{2011, 1 + i % 12, 1 + i % 28});
            rows.setInteger("OZN_PILG", 0);
            check(rows.post());
        }
        check(rows.table().endBulk());
        persons = open("Persons.dbf");
        persons.table().beginBulk();
        for (int i = 0; i < kPersons; ++i) {
            persons.append();
            persons.setText("NUM", std::to_string(1000000000 + i));
            persons.setText("NAME", "Петренко Петро Петрович " + std::to_string(i));
            persons.setText("ADDR", "м. Київ, вул. Хрещатик, " + std::to_string(i % 200));
            persons.setText("BIRTHDATE", "14.04.1980");
            persons.setInteger("CODE", i);
            persons.setInteger("SHARED", 1);
            check(persons.post());
        }
        check(persons.table().endBulk());
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Every table is opened through the one shared Database. A failed open throws rather than
    // returning, so a benchmark never runs on a closed cursor.
    DbfCursor open(const char* file)
    {
        auto cursor = DbfCursor::open(database, dir, file);
        if (!cursor)
            throw std::runtime_error(cursor.error().message);
        return std::move(*cursor);
    }

    fs::path dir;
    // The clock must stay declared before database, which is constructed from it.
    FixedClock clock{DateTime{Date{2011, 4, 14}, 10, 0, 0}};
    Database database{clock};
    // These cursors stay open for the life of the process and are shared by all four benchmarks.
    DbfCursor org, card, rows, persons;
    QuietPrompter prompter;
};

// A function-local static is built on first use and destroyed at exit, and the destructor then
// removes the folder.
Folder& folder()
{
    static Folder f;
    return f;
}

void BM_PackageOfLargeDocument(benchmark::State& state)
{
    Folder& f = folder();
    for (auto _ : state) {
        // Each iteration writes the package of document 1 again into the same folder. Any error
        // aborts the run.
        auto file = writePackage(f.org, f.card, f.rows, PackageRequest{1, f.dir, Date{2011, 4, 14}}, f.prompter);
        if (!file)
            throw std::runtime_error(file.error().message);
    }
    // The label reports the size of the package file as it stands after the last iteration.
    state.SetLabel(std::to_string(fs::file_size(f.dir / "VOKT1.PCK")) + " bytes");
}
BENCHMARK(BM_PackageOfLargeDocument)->Unit(benchmark::kMillisecond);

// zlib alone over the rows file's bytes, in the package's chunk size: the floor.
void BM_ZlibChunksOfTheRowsFile(benchmark::State& state)
{
    Folder& f = folder();
    // The records are numbered from 1 to kRows and concatenated before timing, so only packBlock
    // is measured.
    std::string bytes;
    for (std::uint32_t i = 1; i <= static_cast<std::uint32_t>(kRows); ++i)
        bytes += f.rows.table().record(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(package_chunks::packBlock(bytes));
}
BENCHMARK(BM_ZlibChunksOfTheRowsFile)->Unit(benchmark::kMillisecond);

void BM_PersonsFileExport(benchmark::State& state)
{
    Folder& f = folder();
    // Each iteration overwrites persons.fzl.
    for (auto _ : state)
        check(exportPersonsFile(f.persons, f.dir / "persons.fzl", f.prompter));
}
BENCHMARK(BM_PersonsFileExport)->Unit(benchmark::kMillisecond);

// Reading and checking the file, then appending every person to an emptied registry.
void BM_PersonsFileImport(benchmark::State& state)
{
    Folder& f = folder();
    // The file is exported once, before timing, under a separate name. PhysPersons.dbf is then
    // built as an empty table distinct from Persons.dbf, so the source is never touched.
    check(exportPersonsFile(f.persons, f.dir / "import.fzl", f.prompter));
    check(buildTable(fieldLists() / "PhysPersons.fields", std::nullopt, f.dir / "PhysPersons.dbf", f.clock));
    DbfCursor target = f.open("PhysPersons.dbf");
    for (auto _ : state) {
        // Emptying the table is left out of the timing. The target is closed first so the
        // exclusive open can succeed, and the inner scope closes the exclusive cursor before the
        // target is reopened.
        state.PauseTiming();
        {
            target.close();
            auto exclusive = DbfCursor::open(f.database, f.dir, "PhysPersons.dbf", OpenOptions{true, false});
            check(exclusive.ok() ? exclusive->emptyTable() : Status(exclusive.error()));
        }
        target = f.open("PhysPersons.dbf");
        state.ResumeTiming();
        // Parsing is timed against the target's own field list.
        auto people = readPersonsFile(f.dir / "import.fzl", target.fields());
        if (!people)
            throw std::runtime_error(people.error().message);
        PersonsRegistry registry(f.database, f.dir, target);
        auto done = importPersons(registry, target, *people, f.prompter);
        // Because the table was emptied, every person must be new, so any count other than
        // kPersons counts as a failure.
        if (!done || done->appended != kPersons)
            throw std::runtime_error("import failed");
    }
}
BENCHMARK(BM_PersonsFileImport)->Unit(benchmark::kMillisecond);

}  // namespace
