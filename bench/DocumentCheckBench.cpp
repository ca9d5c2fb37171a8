// The document check and the column sort on a document of 99,990 rows. The check must
// stay linear (its duplicate rule keeps a hash of the keys met), so it is set against one
// plain scan that reads the same fields of the same rows, at three sizes; the column sort
// rewrites the whole rows file through SortTmp.dbf.
#include "BenchSupport.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "editing/BenefitPairs.h"
#include "editing/ColumnSort.h"
#include "editing/DocumentCheck.h"
#include "editing/RowReactions.h"
#include "org/PersonNames.h"
#include "store/Database.h"
#include "store/DbfCursor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zvit;
using namespace zvit::bench;

constexpr int kLargest = 99990;

const std::vector<DbfFieldSpec> kRowsFields = {
    {"CARDID", FieldKind::Numeric, 10},    {"NP", FieldKind::Numeric, 5},         {"PERIOD", FieldKind::Numeric, 1},
    {"RIK", FieldKind::Numeric, 4},        {"KOD", FieldKind::Character, 10},     {"TYP", FieldKind::Numeric, 1},
    {"TIN", FieldKind::Character, 10},     {"S_NAR", FieldKind::Numeric, 15, 2}, {"S_DOX", FieldKind::Numeric, 15, 2},
    {"S_TAXN", FieldKind::Numeric, 15, 2}, {"S_TAXP", FieldKind::Numeric, 15, 2}, {"OZN_DOX", FieldKind::Numeric, 3},
    {"D_PRIYN", FieldKind::Date, 8},       {"D_ZVILN", FieldKind::Date, 8},       {"OZN_PILG", FieldKind::Numeric, 2},
    {"OZNAKA", FieldKind::Numeric, 1},     {"TMP", FieldKind::Character, 60},
};

FixedClock& clock()
{
    static FixedClock c{DateTime{Date{2011, 7, 14}, 10, 0, 0}};
    return c;
}

// A tax number with a right check digit, from a nine-digit start.
std::string taxNumber(int start)
{
    std::string tin = std::to_string(100000000 + start);
    static constexpr int weights[9] = {-1, 5, 7, 9, 4, 6, 10, 5, 7};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += weights[i] * (tin[static_cast<std::size_t>(i)] - '0');
    return tin + std::to_string(((sum % 11) + 11) % 11 % 10);
}

// A data folder with EmptyDoc.dbf and rows files of several sizes: scattered amounts,
// a correct row apart from every 500th, which repeats the row before it.
struct Documents {
    Documents()
    {
        folder = makeTemporaryFolder("zvit-check-bench");
        check(DbfTable::create(folder / "EmptyDoc.dbf", kRowsFields));
    }
    ~Documents()
    {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    const fs::path& rowsFile(int rows)
    {
        auto it = files.find(rows);
        if (it != files.end())
            return it->second;
        const fs::path file = folder / (std::to_string(rows) + ".dbf");
        check(DbfTable::create(file, kRowsFields));
        Database db{clock()};
        auto c = DbfCursor::open(db, folder, file.filename().string());
        check(c.ok() ? Status{} : Status{c.error()});
        c->table().beginBulk();
        std::uint32_t seed = 12345;
        for (int i = 0; i < rows; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const std::int64_t cents = seed % 100000000;
            const int person = i % 500 == 499 ? i - 1 : i;
            c->append();
            c->setInteger("CARDID", 17);
            c->setInteger("NP", i + 1);
            c->setInteger("PERIOD", 2);
            c->setInteger("RIK", 2011);
            c->setText("KOD", "12345678");
            c->setText("TIN", taxNumber(person));
            c->setScaled("S_NAR", cents, 2);
            c->setScaled("S_DOX", cents, 2);
            c->setScaled("S_TAXN", cents * 15 / 100, 2);
            c->setScaled("S_TAXP", cents * 15 / 100, 2);
            c->setInteger("OZN_DOX", 101);
            c->setDate("D_PRIYN", Date{2010, 1 + person % 12, 1 + person % 28});
            c->setInteger("OZN_PILG", 0);
            c->setInteger("OZNAKA", 0);
            check(c->post());
        }
        check(c->table().endBulk());
        return files.emplace(rows, file).first->second;
    }

    fs::path folder;
    std::map<int, fs::path> files;
};

Documents& documents()
{
    static Documents d;
    return d;
}

BenefitPairs pairs()
{
    std::vector<std::pair<int, int>> list = {{101, 0}, {101, 1}, {101, 2}, {101, 3}, {101, 4}};
    for (int sign = 102; sign <= 185; ++sign)
        list.emplace_back(sign, 0);
    return BenefitPairs::fromPairs(list);
}

// The open document: its rows and their reactions, as the main window holds them.
struct OpenDocument {
    explicit OpenDocument(const fs::path& file)
    {
        auto c = DbfCursor::open(db, file.parent_path(), file.filename().string());
        check(c.ok() ? Status{} : Status{c.error()});
        rows = std::move(*c);
        RowContext context;
        context.year = 2011;
        context.quarter = 2;
        reactions.setDocument(17, "12345678", context);
        // Resuming recounts the sums; the main window does that after the check as well.
        reactions.setAutoCalc(true);
    }
    Database db{clock()};
    DbfCursor rows;
    PersonNames names;
    RowReactions reactions{rows, names};
};

void BM_CheckDocument(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    OpenDocument doc(documents().rowsFile(count));
    const BenefitPairs signs = pairs();
    QuietPrompter prompter;
    std::size_t entries = 0;
    for (auto _ : state) {
        auto found = checkDocument(doc.reactions, signs, prompter);
        check(found.ok() ? Status{} : Status{found.error()});
        entries = found->size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_CheckDocument)->Arg(kLargest / 4)->Arg(kLargest / 2)->Arg(kLargest)->Unit(benchmark::kMillisecond);

// The baseline: one pass over the same rows reading what the rules read, keeping nothing.
void BM_ScanSameFields(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    OpenDocument doc(documents().rowsFile(count));
    DbfCursor& rows = doc.rows;
    const int tin = rows.field("TIN"), np = rows.field("NP"), dox = rows.field("OZN_DOX"),
              pilg = rows.field("OZN_PILG"), mark = rows.field("OZNAKA"), hired = rows.field("D_PRIYN"),
              fired = rows.field("D_ZVILN");
    const int amounts[4] = {rows.field("S_NAR"), rows.field("S_DOX"), rows.field("S_TAXN"), rows.field("S_TAXP")};
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (int position = 0; position < count; ++position) {
            const RecordView row = rows.recordAt(position);
            sum += static_cast<std::int64_t>(row.bytes(tin).size()) + row.integer(np) + row.integer(dox) +
                   row.integer(pilg) + row.integer(mark);
            for (int a : amounts)
                sum += row.scaled(a, 4);
            const auto h = row.date(hired);
            const auto f = row.date(fired);
            sum += (h ? h->day : 0) + (f ? f->day : 0);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ScanSameFields)->Arg(kLargest / 4)->Arg(kLargest / 2)->Arg(kLargest)->Unit(benchmark::kMillisecond);

// A title click on "Нараховано доходу", alternately up and down: the whole file rewritten.
void BM_ColumnSort(benchmark::State& state)
{
    const fs::path source = documents().rowsFile(kLargest);
    const fs::path file = documents().folder / "SORTED.dbf";
    fs::copy_file(source, file, fs::copy_options::overwrite_existing);
    OpenDocument doc(file);
    bool descending = false;
    for (auto _ : state) {
        check(sortTableByField(doc.rows, "S_NAR", descending, documents().folder));
        descending = !descending;
    }
    state.SetItemsProcessed(state.iterations() * kLargest);
}
BENCHMARK(BM_ColumnSort)->Unit(benchmark::kMillisecond);

// A title click on "П.І.Б.": every row's TMP from the name map, then the sort by TMP.
void BM_NameColumnSort(benchmark::State& state)
{
    const fs::path source = documents().rowsFile(kLargest);
    const fs::path file = documents().folder / "BYNAME.dbf";
    fs::copy_file(source, file, fs::copy_options::overwrite_existing);
    OpenDocument doc(file);
    // A registry of as many persons, named in an order unlike their tax numbers'.
    const fs::path personsFile = documents().folder / "PhysPersons.dbf";
    check(DbfTable::create(personsFile, {{"NUM", FieldKind::Character, 10},
                                         {"NAME", FieldKind::Character, 60},
                                         {"SERDOC", FieldKind::Character, 2},
                                         {"NUMDOC", FieldKind::Character, 6}}));
    auto persons = DbfCursor::open(doc.db, documents().folder, "PhysPersons.dbf");
    check(persons.ok() ? Status{} : Status{persons.error()});
    persons->table().beginBulk();
    for (int i = 0; i < kLargest; ++i) {
        persons->append();
        persons->setText("NUM", taxNumber(i));
        persons->setText("NAME", "Особа " + std::to_string((i * 7919) % kLargest));
        check(persons->post());
    }
    check(persons->table().endBulk());
    doc.names.load(*persons);
    QuietPrompter prompter;
    bool descending = false;
    for (auto _ : state) {
        // Each click after the first finds TMP filled and only sorts; the first fills it.
        check(sortRowsByColumn(doc.reactions, "PERSNAME", descending, doc.names, documents().folder, prompter));
        descending = !descending;
    }
    state.SetItemsProcessed(state.iterations() * kLargest);
}
BENCHMARK(BM_NameColumnSort)->Unit(benchmark::kMillisecond);

}  // namespace
