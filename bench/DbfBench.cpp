// The dBase engine on a document of 100,000 rows against the plain file operations
// that move the same bytes: appending against one fwrite, scanning against one fread,
// sorting into a new file against a read plus a synced write (sortTo flushes its file
// to disk before the rename, as every replacing write does).
#include "common/Clock.h"
#include "common/DateTime.h"
#include "store/Database.h"
#include "store/DbfCursor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zvit;

constexpr int kRows = 100000;

const std::vector<DbfFieldSpec> kRowsFields = {
    {"CARDID", FieldKind::Numeric, 10},     {"NP", FieldKind::Numeric, 5},          {"PERIOD", FieldKind::Numeric, 1},
    {"RIK", FieldKind::Numeric, 4},         {"KOD", FieldKind::Character, 10},      {"TYP", FieldKind::Numeric, 1},
    {"TIN", FieldKind::Character, 10},      {"S_NAR", FieldKind::Numeric, 12, 2},   {"S_DOX", FieldKind::Numeric, 12, 2},
    {"S_TAXN", FieldKind::Numeric, 12, 2},  {"S_TAXP", FieldKind::Numeric, 12, 2},  {"OZN_DOX", FieldKind::Numeric, 3},
    {"D_PRIYN", FieldKind::Date, 8},        {"D_ZVILN", FieldKind::Date, 8},        {"OZN_PILG", FieldKind::Numeric, 2},
    {"OZNAKA", FieldKind::Numeric, 1},      {"TMP", FieldKind::Character, 60},
};

const char* const kAmounts[] = {"S_NAR", "S_DOX", "S_TAXN", "S_TAXP"};

void check(const Status& s)
{
    if (!s.ok())
        throw std::runtime_error(s.error().message);
}

// A folder of its own under the temporary folder, removed at exit.
struct BenchDir {
    BenchDir()
    {
        std::string pattern = (fs::temp_directory_path() / "zvit-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        path = pattern;
    }
    ~BenchDir()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

const fs::path& benchDir()
{
    static const BenchDir dir;
    return dir.path;
}

FixedClock& clock()
{
    static FixedClock c{DateTime{Date{2011, 4, 14}, 10, 0, 0}};
    return c;
}

// Rows as a document holds them, the amounts scattered so that sorting has work to do.
void appendRows(DbfCursor& c, int rows)
{
    std::uint32_t seed = 12345;
    for (int i = 0; i < rows; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const std::int64_t cents = seed % 100000000;
        c.append();
        c.setInteger("CARDID", 17);
        c.setInteger("NP", i % 99999 + 1);
        c.setInteger("PERIOD", 2);
        c.setInteger("RIK", 2011);
        c.setText("KOD", "12345678");
        c.setInteger("TYP", 0);
        c.setText("TIN", std::to_string(1000000000 + i));
        c.setScaled("S_NAR", cents, 2);
        c.setScaled("S_DOX", cents, 2);
        c.setScaled("S_TAXN", cents * 15 / 100, 2);
        c.setScaled("S_TAXP", cents * 15 / 100, 2);
        c.setInteger("OZN_DOX", 101);
        c.setDate("D_PRIYN", Date{2010, 1 + i % 12, 1 + i % 28});
        c.setDate("D_ZVILN", std::nullopt);
        c.setInteger("OZN_PILG", 0);
        c.setInteger("OZNAKA", 0);
        check(c.post());
    }
}

// The document every reading benchmark starts from, written once.
const fs::path& rowsFile()
{
    static const fs::path file = [] {
        const fs::path f = benchDir() / "ROWS.dbf";
        check(DbfTable::create(f, kRowsFields));
        Database db{clock()};
        auto c = DbfCursor::open(db, f.parent_path(), f.filename().string());
        check(c.ok() ? Status{} : Status{c.error()});
        c->table().beginBulk();
        appendRows(*c, kRows);
        check(c->table().endBulk());
        return f;
    }();
    return file;
}

std::size_t rowsBytes() { return fs::file_size(rowsFile()); }

void BM_AppendRows(benchmark::State& state)
{
    const fs::path file = benchDir() / "APPEND.dbf";
    for (auto _ : state) {
        state.PauseTiming();
        check(DbfTable::create(file, kRowsFields));
        state.ResumeTiming();
        Database db{clock()};
        auto c = DbfCursor::open(db, benchDir(), "APPEND.dbf");
        c->table().beginBulk();
        appendRows(*c, kRows);
        check(c->table().endBulk());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file)));
}

void BM_ScanRows(benchmark::State& state)
{
    const fs::path file = rowsFile();
    for (auto _ : state) {
        Database db{clock()};
        auto c = DbfCursor::open(db, file.parent_path(), file.filename().string(), OpenOptions{false, true});
        std::int64_t total = 0;
        int fields[4];
        for (int i = 0; i < 4; ++i)
            fields[i] = c->field(kAmounts[i]);
        for (c->first(); !c->eof(); c->next()) {
            const RecordView row = c->current();
            for (int f : fields)
                total += row.scaled(f, 2);
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rowsBytes()));
}

void BM_SortRows(benchmark::State& state)
{
    const fs::path file = rowsFile();
    const fs::path target = benchDir() / "SORTED.dbf";
    for (auto _ : state) {
        Database db{clock()};
        auto c = DbfCursor::open(db, file.parent_path(), file.filename().string(), OpenOptions{false, true});
        check(c->sortTo(target, "S_NAR", false));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rowsBytes()));
}

// --- baselines: the same bytes with nothing but stdio ---------------------------------

void plainWrite(benchmark::State& state, bool sync)
{
    const std::string bytes(rowsBytes(), ' ');
    const fs::path file = benchDir() / "PLAIN.bin";
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
            throw std::runtime_error("plain write failed");
        if (sync && (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0))
            throw std::runtime_error("plain sync failed");
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_PlainWrite(benchmark::State& state) { plainWrite(state, false); }
void BM_PlainWriteSynced(benchmark::State& state) { plainWrite(state, true); }

void BM_PlainRead(benchmark::State& state)
{
    const fs::path file = rowsFile();
    std::string bytes(rowsBytes(), '\0');
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "rb");
        if (!f || std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
            throw std::runtime_error("plain read failed");
        std::fclose(f);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

}  // namespace

BENCHMARK(BM_AppendRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteSynced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
