// The printed form of the largest document: preparing its pages (the rows copied, every
// page's drawing made once and dropped) and writing them as the Word export's RTF.
#include "PrintBenchData.h"

#include "print/RtfExport.h"

#include <benchmark/benchmark.h>

namespace {

using namespace print_bench;

// Prepares the pages and makes the drawing of each, as printing or the PDF does.
void BM_PreparePages(benchmark::State& state)
{
    PrintFolder& f = folder();
    std::size_t items = 0;
    int pages = 0;
    for (auto _ : state) {
        FormPages prepared = f.pages();
        pages = prepared.pageCount();
        items = 0;
        for (int i = 0; i < pages; ++i) {
            const PageDrawing page = prepared.page(i);
            for (const auto& band : page.bands)
                items += band.texts.size() + band.lines.size();
        }
        benchmark::DoNotOptimize(items);
    }
    state.counters["pages"] = pages;
    state.counters["items"] = static_cast<double>(items);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_PreparePages)->Unit(benchmark::kMillisecond)->Iterations(3);

// Only the rows' copy and the page plan, without any drawing.
void BM_PreparePlanOnly(benchmark::State& state)
{
    PrintFolder& f = folder();
    for (auto _ : state) {
        FormPages prepared = f.pages();
        benchmark::DoNotOptimize(prepared.pageCount());
    }
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_PreparePlanOnly)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WriteRtf(benchmark::State& state)
{
    PrintFolder& f = folder();
    const FormPages prepared = f.pages();
    const fs::path file = f.dir / "form.rtf";
    QuietPrompter quiet;
    for (auto _ : state)
        check(writeRtf(prepared, file, quiet));
    state.counters["MB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_WriteRtf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
