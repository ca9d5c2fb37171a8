// The dBase engine on a document of 100,000 rows against the plain file operations
// that move the same bytes: appending against one fwrite (and against a plain loop that
// formats the same records and writes them with one fwrite), scanning against one fread,
// sorting into a new file against a read plus a synced write (sortTo flushes its file
// to disk before the rename, as every replacing write does).
#include "BenchSupport.h"
#include "common/Clock.h"
#include "common/DateTime.h"
#include "store/Database.h"
#include "store/DbfCursor.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace zvit;
using namespace zvit::bench;

// NP is written as i % 99999 + 1, so it stays within its 5 digits; row 99999 wraps back to 1.
constexpr int kRows = 100000;

// PlainRecords reads this list by position (4 KOD, 6 TIN, 12 D_PRIYN, 14 and 15 the signs), so
// reordering it breaks the baseline. A record is 1 mark byte plus the lengths, 172 bytes. TMP is
// never written.
const std::vector<DbfFieldSpec> kRowsFields = {
    {"CARDID", FieldKind::Numeric, 10},     {"NP", FieldKind::Numeric, 5},          {"PERIOD", FieldKind::Numeric, 1},
    {"RIK", FieldKind::Numeric, 4},         {"KOD", FieldKind::Character, 10},      {"TYP", FieldKind::Numeric, 1},
    {"TIN", FieldKind::Character, 10},      {"S_NAR", FieldKind::Numeric, 12, 2},   {"S_DOX", FieldKind::Numeric, 12, 2},
    {"S_TAXN", FieldKind::Numeric, 12, 2},  {"S_TAXP", FieldKind::Numeric, 12, 2},  {"OZN_DOX", FieldKind::Numeric, 3},
    {"D_PRIYN", FieldKind::Date, 8},        {"D_ZVILN", FieldKind::Date, 8},        {"OZN_PILG", FieldKind::Numeric, 2},
    {"OZNAKA", FieldKind::Numeric, 1},      {"TMP", FieldKind::Character, 60},
};

// The four fields BM_ScanRows sums in every row.
const char* const kAmounts[] = {"S_NAR", "S_DOX", "S_TAXN", "S_TAXP"};

// A function-local static, made on first use and destroyed at program exit, which removes every
// file the benchmarks wrote.
const fs::path& benchDir()
{
    // Removed at exit.
    static const TemporaryFolder dir("zvit-bench");
    return dir.path;
}

// One fixed moment shared by every Database here, so the benchmarks do not depend on the real
// time.
FixedClock& clock()
{
    static FixedClock c{DateTime{Date{2011, 4, 14}, 10, 0, 0}};
    return c;
}

// Rows as a document holds them, the amounts scattered so that sorting has work to do.
// The fields are found once, as every bulk writer of the program does, and written by index.
void appendRows(DbfCursor& c, int rows)
{
    // The indices are looked up once, in the order of the initializer, and the loop below writes
    // only by index.
    struct {
        int cardId, np, period, rik, kod, typ, tin, nar, dox, taxn, taxp, oznDox, hired, left, oznPilg, oznaka;
    } const f{c.field("CARDID"),  c.field("NP"),      c.field("PERIOD"),  c.field("RIK"),
              c.field("KOD"),     c.field("TYP"),     c.field("TIN"),     c.field("S_NAR"),
              c.field("S_DOX"),   c.field("S_TAXN"),  c.field("S_TAXP"),  c.field("OZN_DOX"),
              c.field("D_PRIYN"), c.field("D_ZVILN"), c.field("OZN_PILG"), c.field("OZNAKA")};
    // This seed and this recurrence must match PlainRecords::format, whose output is compared byte
    // for byte with this table.
    std::uint32_t seed = 12345;
    for (int i = 0; i < rows; ++i) {
        seed = seed * 1664525u + 1013904223u;
        // seed % 100000000 is at most 99,999,999 kopecks, which is 999999.99. That is 9 digits, a
        // point and 2 decimals, exactly the 12 characters of the amount fields.
        const std::int64_t cents = seed % 100000000;
        c.append();
        c.setInteger(f.cardId, 17);
        c.setInteger(f.np, i % 99999 + 1);
        c.setInteger(f.period, 2);
        c.setInteger(f.rik, 2011);
        c.setText(f.kod, "12345678");
        c.setInteger(f.typ, 0);
        // 1000000000 + i has 10 digits, which fills TIN exactly for every i below kRows.
        c.setText(f.tin, std::to_string(1000000000 + i));
        c.setScaled(f.nar, cents, 2);
        c.setScaled(f.dox, cents, 2);
        c.setScaled(f.taxn, cents * 15 / 100, 2);
        c.setScaled(f.taxp, cents * 15 / 100, 2);
        c.setInteger(f.oznDox, 101);
        c.setDate(f.hired, Date{2010, 1 + i % 12, 1 + i % 28});
        // The leaving date stays empty; the plain records leave D_ZVILN as spaces, and the
        // comparison proves both are the same.
        c.setDate(f.left, std::nullopt);
        c.setInteger(f.oznPilg, 0);
        c.setInteger(f.oznaka, 0);
        // check throws on a failed post, which ends the run.
        check(c.post());
    }
}

// The document every reading benchmark starts from, written once.
const fs::path& rowsFile()
{
    // The lambda runs once, on the first call. It is outside every timed loop because BM_ScanRows,
    // BM_SortRows and the baselines call rowsFile before their loops.
    static const fs::path file = [] {
        const fs::path f = benchDir() / "ROWS.dbf";
        check(DbfTable::create(f, kRowsFields));
        Database db{clock()};
        auto c = DbfCursor::open(db, f.parent_path(), f.filename().string());
        // Turns the failed Result into a Status carrying its error, and an open cursor into an
        // empty Status.
        check(c.ok() ? Status{} : Status{c.error()});
        // The appends are bracketed by beginBulk and endBulk; endBulk's Status is checked, since
        // it can fail on its own.
        c->table().beginBulk();
        appendRows(*c, kRows);
        check(c->table().endBulk());
        return f;
    }();
    return file;
}

// The whole file, header and one byte after the records included; BM_PlainFormatRows relies on
// that one byte to find the header size.
std::size_t rowsBytes() { return fs::file_size(rowsFile()); }

void BM_AppendRows(benchmark::State& state)
{
    const fs::path file = benchDir() / "APPEND.dbf";
    for (auto _ : state) {
        // Only the creation of the empty table is left out of the time. Opening, the 100,000
        // appends and endBulk are timed, each time on a freshly created file.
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
    // The size is read once, after the loop, from the last file written.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(file)));
}

void BM_ScanRows(benchmark::State& state)
{
    const fs::path file = rowsFile();
    for (auto _ : state) {
        Database db{clock()};
        auto c = DbfCursor::open(db, file.parent_path(), file.filename().string(), OpenOptions{false, true});
        std::int64_t total = 0;
        // The indices are looked up before the row loop, so the timed scan does no lookups by
        // name.
        int fields[4];
        for (int i = 0; i < 4; ++i)
            fields[i] = c->field(kAmounts[i]);
        for (c->first(); !c->eof(); c->next()) {
            const RecordView row = c->current();
            for (int f : fields)
                total += row.scaled(f, 2);
        }
        // Keeps the sum from being optimised away.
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
        // The target is rewritten on every iteration; the bytes counted are the source file's
        // size.
        check(c->sortTo(target, "S_NAR", false));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * rowsBytes()));
}

// --- baselines: the same bytes with nothing but stdio ---------------------------------

void plainWrite(benchmark::State& state, bool sync)
{
    // Spaces of the same length as the rows file; only the byte count matters to the write.
    const std::string bytes(rowsBytes(), ' ');
    const fs::path file = benchDir() / "PLAIN.bin";
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
            throw std::runtime_error("plain write failed");
        // fflush moves stdio's buffer into the file first, so fsync also covers the last bytes
        // still buffered.
        if (sync && (std::fflush(f) != 0 || ::fsync(::fileno(f)) != 0))
            throw std::runtime_error("plain sync failed");
        std::fclose(f);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_PlainWrite(benchmark::State& state) { plainWrite(state, false); }

// The records BM_AppendRows writes, formatted by a plain loop at fixed offsets (numbers
// right-aligned, texts padded, dates yyyymmdd) into a buffer made and touched once, then
// written with one fwrite: the least that appending the same rows as text can cost.
class PlainRecords {
public:
    PlainRecords()
    {
        // Offsets start at 1 because byte 0 of each record is the delete mark, left blank by the
        // memset.
        std::size_t offset = 1;
        for (const DbfFieldSpec& field : kRowsFields) {
            m_offsets.push_back(offset);
            m_lengths.push_back(static_cast<std::size_t>(field.length));
            offset += static_cast<std::size_t>(field.length);
        }
        m_recordSize = offset;
    }
    std::size_t recordSize() const { return m_recordSize; }

    void format(char* out, int rows) const
    {
        // Same seed and recurrence as appendRows, so row i gets the same amounts in both.
        std::uint32_t seed = 12345;
        for (int i = 0; i < rows; ++i, out += m_recordSize) {
            seed = seed * 1664525u + 1013904223u;
            const std::int64_t cents = seed % 100000000;
            // Blanking the whole record also sets the delete mark, TMP and D_ZVILN to spaces.
            std::memset(out, ' ', m_recordSize);
            whole(out, 0, 17);
            whole(out, 1, i % 99999 + 1);
            whole(out, 2, 2);
            whole(out, 3, 2011);
            // Texts are copied left-aligned, 8 digits in KOD's 10, and padded with the record's
            // spaces; numbers are right-aligned by whole and amount.
            std::memcpy(out + m_offsets[4], "12345678", 8);
            whole(out, 5, 0);
            char tin[16];
            const auto end = std::to_chars(tin, tin + sizeof tin, 1000000000 + i).ptr;
            std::memcpy(out + m_offsets[6], tin, static_cast<std::size_t>(end - tin));
            amount(out, 7, cents);
            amount(out, 8, cents);
            amount(out, 9, cents * 15 / 100);
            amount(out, 10, cents * 15 / 100);
            whole(out, 11, 101);
            // Writes yyyymmdd with two-digit month and day. For example, i = 13 gives month 2 and
            // day 14, so the field reads "20100214".
            char* d = out + m_offsets[12];
            const int month = 1 + i % 12, day = 1 + i % 28;
            std::memcpy(d, "2010", 4);
            d[4] = static_cast<char>('0' + month / 10);
            d[5] = static_cast<char>('0' + month % 10);
            d[6] = static_cast<char>('0' + day / 10);
            d[7] = static_cast<char>('0' + day % 10);
            // Field 13, D_ZVILN, is skipped on purpose and stays as spaces.
            whole(out, 14, 0);
            whole(out, 15, 0);
        }
    }

private:
    // A whole number right-aligned in field f.
    void whole(char* record, std::size_t f, std::int64_t value) const
    {
        char text[24];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        const auto size = static_cast<std::size_t>(end - text);
        // Copies the digits to the end of the field, so 42 in NP's 5 columns lands at offset + 3.
        // The value's text must not be longer than the field.
        std::memcpy(record + m_offsets[f] + m_lengths[f] - size, text, size);
    }
    // Kopecks right-aligned in field f as units, a point and two digits.
    void amount(char* record, std::size_t f, std::int64_t cents) const
    {
        // The units, then a point, then the tens and ones of the kopecks. For example, 1234567
        // becomes "12345.67", right-aligned in 12 columns.
        char text[24];
        char* end = std::to_chars(text, text + sizeof text, cents / 100).ptr;
        *end++ = '.';
        *end++ = static_cast<char>('0' + cents % 100 / 10);
        *end++ = static_cast<char>('0' + cents % 10);
        const auto size = static_cast<std::size_t>(end - text);
        std::memcpy(record + m_offsets[f] + m_lengths[f] - size, text, size);
    }

    std::vector<std::size_t> m_offsets;
    std::vector<std::size_t> m_lengths;
    std::size_t m_recordSize = 0;
};

// Formats once and checks the result against the engine's records before timing, then times
// formatting plus one unsynced fwrite per iteration.
void BM_PlainFormatRows(benchmark::State& state)
{
    const PlainRecords records;
    std::string bytes(records.recordSize() * kRows, ' ');
    // The same records the engine writes, or this is no baseline for it.
    records.format(bytes.data(), kRows);
    {
        std::FILE* f = std::fopen(rowsFile().c_str(), "rb");
        std::string stored(bytes.size(), '\0');
        // The records start at the file size minus the records' bytes minus the one trailing byte.
        const auto headerSize = static_cast<long>(rowsBytes() - bytes.size() - 1);
        if (!f || std::fseek(f, headerSize, SEEK_SET) != 0 || std::fread(stored.data(), 1, stored.size(), f) != stored.size() ||
            stored != bytes)
            throw std::runtime_error("the plain records differ from the table's");
        std::fclose(f);
    }
    const fs::path file = benchDir() / "PLAIN.bin";
    for (auto _ : state) {
        // Formatting is redone on every pass, so its cost is inside the timed loop.
        records.format(bytes.data(), kRows);
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
            throw std::runtime_error("plain write failed");
        std::fclose(f);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
// The synced write is the baseline for BM_SortRows.
void BM_PlainWriteSynced(benchmark::State& state) { plainWrite(state, true); }

void BM_PlainRead(benchmark::State& state)
{
    const fs::path file = rowsFile();
    // The buffer is made once, outside the loop, and read into in full, header included.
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

// Benchmarks run in this registration order, so BM_AppendRows runs before anything has built the
// shared rows file.
BENCHMARK(BM_AppendRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFormatRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteSynced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
