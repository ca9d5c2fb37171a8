// Storing a large rows file into the document archive and taking it out again, beside
// zlib alone on the same bytes: the difference is what the zip layer and the atomic
// file replacement cost.
#include "BenchSupport.h"
#include "store/Archive.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

namespace {

using zvit::fs::path;

// About 15 MB laid out like dBase records of a rows file: a delete mark, a tax number,
// a surname in cp1251 capitals padded with spaces, four amounts and a date.
const std::string& rowsBytes()
{
    static const std::string bytes = [] {
        constexpr std::size_t size = 15u * 1024 * 1024;
        std::mt19937 random(1);
        std::string out;
        out.reserve(size + 128);
        while (out.size() < size) {
            out += ' ';
            for (int i = 0; i < 10; ++i)
                out += static_cast<char>('0' + random() % 10);
            const int letters = 6 + static_cast<int>(random() % 14);
            for (int i = 0; i < 30; ++i)
                out += i < letters ? static_cast<char>(0xC0 + random() % 32) : ' ';
            for (int i = 0; i < 4; ++i) {
                const std::string amount = std::to_string(random() % 1000000) + ".00";
                out += std::string(15 - amount.size(), ' ') + amount;
            }
            out += "2024010120240331";
        }
        out.resize(size);
        return out;
    }();
    return bytes;
}

// A data folder with the rows file written once, removed at exit.
struct Folder {
    Folder()
    {
        dir = zvit::bench::makeTemporaryFolder("zvit-bench");
        std::ofstream(rows(), std::ios::binary) << rowsBytes();
    }
    ~Folder()
    {
        std::error_code ec;
        zvit::fs::remove_all(dir, ec);
    }
    path rows() const { return dir / "1.dbf"; }
    path archive() const { return dir / "1DFData"; }

    path dir;
};

Folder& folder()
{
    static Folder f;
    return f;
}

const zvit::SystemClock clock;

void BM_ArchiveStore(benchmark::State& state)
{
    zvit::Archive archive(folder().archive(), clock);
    for (auto _ : state) {
        const zvit::Status stored = archive.add(folder().rows(), "1.dbf", 1);
        if (!stored) {
            state.SkipWithError(stored.error().message.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rowsBytes().size()));
}
BENCHMARK(BM_ArchiveStore)->Unit(benchmark::kMillisecond);

void BM_ArchiveExtract(benchmark::State& state)
{
    zvit::Archive archive(folder().archive(), clock);
    if (const zvit::Status stored = archive.add(folder().rows(), "1.dbf", 1); !stored) {
        state.SkipWithError(stored.error().message.c_str());
        return;
    }
    const path target = folder().dir / "extracted.dbf";
    for (auto _ : state) {
        const zvit::Status extracted = archive.extract("1.dbf", target);
        if (!extracted) {
            state.SkipWithError(extracted.error().message.c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rowsBytes().size()));
}
BENCHMARK(BM_ArchiveExtract)->Unit(benchmark::kMillisecond);

// Raw deflate, no zlib or gzip wrapper, as inside a zip entry, into a buffer of the
// caller's that is large enough; gives the compressed size.
std::size_t deflateRaw(const std::string& input, int level, std::string& output)
{
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        std::abort();
    const std::size_t bound = deflateBound(&stream, static_cast<uLong>(input.size()));
    if (output.size() < bound)
        output.resize(bound);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(output.data());
    stream.avail_out = static_cast<uInt>(output.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        std::abort();
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    return size;
}

std::string deflateRaw(const std::string& input, int level)
{
    std::string output;
    output.resize(deflateRaw(input, level, output));
    return output;
}

// The output buffer is made and touched once, outside the loop: the archive writes its
// compressed bytes through a small buffer of its own, so the baseline does not pay for
// fresh memory either.
void BM_ZlibDeflate(benchmark::State& state)
{
    const std::string& input = rowsBytes();
    std::string output;
    std::size_t compressed = deflateRaw(input, 1, output);
    for (auto _ : state) {
        compressed = deflateRaw(input, 1, output);
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
    state.counters["ratio"] = static_cast<double>(compressed) / static_cast<double>(input.size());
}
BENCHMARK(BM_ZlibDeflate)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state)
{
    const std::string& original = rowsBytes();
    const std::string compressed = deflateRaw(original, 1);
    std::string output(original.size(), '\0');
    for (auto _ : state) {
        z_stream stream{};
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
            std::abort();
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
        stream.avail_in = static_cast<uInt>(compressed.size());
        stream.next_out = reinterpret_cast<Bytef*>(output.data());
        stream.avail_out = static_cast<uInt>(output.size());
        const int result = inflate(&stream, Z_FINISH);
        inflateEnd(&stream);
        if (result != Z_STREAM_END || stream.total_out != original.size()) {
            state.SkipWithError("inflate did not give back the original size");
            break;
        }
        benchmark::DoNotOptimize(output.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * original.size()));
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

} // namespace
