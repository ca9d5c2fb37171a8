// The printed form of the largest document written as a PDF through Qt's PDF writer: the
// whole path of "Зберегти у PDF" and `doc print --pdf`, pages prepared one at a time.
#include "../PrintBenchData.h"

#include "render/FormPdf.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using namespace print_bench;

void BM_WritePdf(benchmark::State& state)
{
    PrintFolder& f = folder();
    const FormPages prepared = f.pages();
    const fs::path file = f.dir / "form.pdf";
    QuietPrompter quiet;
    for (auto _ : state)
        check(writeFormPdf(prepared, file, quiet));
    // A copy of the PDF for comparing pages across changes (pdftotext -layout).
    if (const char* keep = std::getenv("ZVIT_PRINT_BENCH_PDF"))
        fs::copy_file(file, keep, fs::copy_options::overwrite_existing);
    state.counters["pages"] = prepared.pageCount();
    state.counters["MB"] = static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_WritePdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
