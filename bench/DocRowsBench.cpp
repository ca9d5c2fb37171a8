// Listing a document of 99,990 rows as CSV (the command line's "doc rows"), read straight
// out of the archive, against the two plain steps that any listing needs: inflating the
// entry (what "unzip -p" does) and a plain loop that writes the records' bytes as CSV.
// The listing through a loose file, as it was made before, is measured beside it.
#include "BenchSupport.h"
#include "app/Settings.h"
#include "common/Clock.h"
#include "common/FileOps.h"
#include "common/Prompter.h"
#include "documents/RowsFiles.h"
#include "store/Database.h"
#include "store/DbfCursor.h"
#include "store/TableCsv.h"
#include "store/TableSource.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

using namespace zvit;
using namespace zvit::bench;

constexpr int kRows = 99990;
constexpr int kDocId = 1;

// A data folder whose archive holds document 1's rows file of kRows rows; the rows file's
// bytes are kept for the baselines. Removed at exit.
struct Folder {
    Folder()
    {
        const fs::path sources = dataFolder();
        check(buildTable(sources / "db" / "EmptyDoc.fields", std::nullopt, dir / "EmptyDoc.dbf", clock));
        check(files.CreateRowsFile(kDocId));
        {
            DbfCursor c = take(DbfCursor::open(database, dir, files.rowsFile(kDocId).filename().string()));
            const DocumentRowFields fields(c);
            std::uint32_t seed = 12345;
            c.table().beginBulk();
            c.table().reserveRecords(kRows);
            for (int i = 0; i < kRows; ++i) {
                c.append();
                writeDocumentRow(c, fields, kDocId, i, seed);
                check(c.post());
            }
            check(c.table().endBulk());
        }
        std::ifstream in(files.rowsFile(kDocId), std::ios::binary);
        rowsFile.assign(std::istreambuf_iterator<char>(in), {});
        check(files.StoreRowsFile(kDocId, true));
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir = makeTemporaryFolder("zvit-docrows-bench");
    FixedClock clock{DateTime{Date{2011, 10, 14}, 10, 0, 0}};
    Database database{clock};
    Settings settings{dir / "Params.ini"};
    QuietPrompter prompter;
    RowsFiles files{dir, settings, clock, prompter};
    std::string rowsFile;
};

Folder& folder()
{
    static Folder f;
    return f;
}

// Where the listing goes: the null device, as a listing piped away costs nothing more.
std::ofstream nullStream() { return std::ofstream("/dev/null", std::ios::binary); }

void BM_DocRows(benchmark::State& state)
{
    Folder& f = folder();
    std::ofstream out = nullStream();
    for (auto _ : state) {
        DbfCursor rows(take(f.files.readRows(kDocId)));
        writeTableCsv(rows, out);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.rowsFile.size()));
}
BENCHMARK(BM_DocRows)->Unit(benchmark::kMillisecond);

// The same listing as it was made before: the entry taken out into a file of its own,
// opened as a table, listed, the file removed.
void BM_DocRowsThroughLooseFile(benchmark::State& state)
{
    Folder& f = folder();
    std::ofstream out = nullStream();
    const fs::path loose = temporarySibling(f.files.rowsFile(kDocId));
    for (auto _ : state) {
        check(f.files.takeOutTo(kDocId, loose));
        {
            DbfCursor rows = take(DbfCursor::open(f.database, f.dir, loose.filename().string()));
            writeTableCsv(rows, out);
        }
        fs::remove(loose);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DocRowsThroughLooseFile)->Unit(benchmark::kMillisecond);

// --- baselines -------------------------------------------------------------------------

// The rows file deflated as the archive stores it (raw deflate, level 1) and inflated into
// a buffer made once: what "unzip -p" of the entry does, less the reading of the archive.
void BM_InflateRowsEntry(benchmark::State& state)
{
    const std::string& original = folder().rowsFile;
    std::string compressed(compressBound(static_cast<uLong>(original.size())), '\0');
    {
        z_stream stream{};
        if (deflateInit2(&stream, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            std::abort();
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(original.data()));
        stream.avail_in = static_cast<uInt>(original.size());
        stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
        stream.avail_out = static_cast<uInt>(compressed.size());
        if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
            std::abort();
        compressed.resize(stream.total_out);
        deflateEnd(&stream);
    }
    std::string output(original.size(), '\0');
    for (auto _ : state) {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            std::abort();
        stream.next_in = reinterpret_cast<Bytef*>(compressed.data());
        stream.avail_in = static_cast<uInt>(compressed.size());
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = static_cast<uInt>(output.size());
        const int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        if (result != Z_STREAM_END)
            std::abort();
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * original.size()));
}
BENCHMARK(BM_InflateRowsEntry)->Unit(benchmark::kMillisecond);

// The records' bytes written as CSV by the plainest loop that gives the same text: every
// field without its padding, dates turned to dd.mm.yyyy, letters to UTF-8, values with a
// comma or a quote quoted; written to the null device in blocks of 64 KiB.
void BM_PlainRowsCsv(benchmark::State& state)
{
    const std::string& file = folder().rowsFile;
    const auto header = static_cast<std::size_t>(static_cast<unsigned char>(file[8]) |
                                                 static_cast<unsigned char>(file[9]) << 8);
    const auto recordSize = static_cast<std::size_t>(static_cast<unsigned char>(file[10]) |
                                                     static_cast<unsigned char>(file[11]) << 8);
    // The fields' kinds and widths, from the descriptors.
    std::vector<std::pair<char, std::size_t>> fields;
    for (std::size_t d = 32; d + 32 <= header && file[d] != '\r'; d += 32)
        fields.emplace_back(file[d + 11], static_cast<unsigned char>(file[d + 16]));
    std::FILE* out = std::fopen("/dev/null", "wb");
    std::string block;
    block.reserve(1 << 17);
    for (auto _ : state) {
        for (std::size_t at = header; at + recordSize <= file.size(); at += recordSize) {
            const char* record = file.data() + at;
            if (record[0] == '*')
                continue;
            std::size_t offset = 1;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                const char* p = record + offset;
                std::size_t n = fields[f].second;
                offset += n;
                if (f)
                    block += ',';
                while (n > 0 && p[n - 1] == ' ')
                    --n;
                while (n > 0 && *p == ' ')
                    ++p, --n;
                if (fields[f].first == 'D') {
                    if (n == 8) {
                        block.append(p + 6, 2);
                        block += '.';
                        block.append(p + 4, 2);
                        block += '.';
                        block.append(p, 4);
                    }
                    continue;
                }
                const std::size_t start = block.size();
                bool quote = false;
                for (std::size_t k = 0; k < n; ++k) {
                    const auto c = static_cast<unsigned char>(p[k]);
                    quote |= c == ',' || c == '"';
                    if (c < 0x80) {
                        block += static_cast<char>(c);
                    } else {
                        const unsigned cp = c >= 0xC0 ? 0x410 + (c - 0xC0) : 0x3F;
                        block += static_cast<char>(0xC0 | cp >> 6);
                        block += static_cast<char>(0x80 | (cp & 0x3F));
                    }
                }
                if (quote) {
                    std::string value = "\"";
                    for (std::size_t k = start; k < block.size(); ++k) {
                        if (block[k] == '"')
                            value += '"';
                        value += block[k];
                    }
                    block.resize(start);
                    block += value;
                    block += '"';
                }
            }
            block += '\n';
            if (block.size() >= (1 << 16)) {
                std::fwrite(block.data(), 1, block.size(), out);
                block.clear();
            }
        }
        std::fwrite(block.data(), 1, block.size(), out);
        block.clear();
    }
    std::fclose(out);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_PlainRowsCsv)->Unit(benchmark::kMillisecond);

}  // namespace
