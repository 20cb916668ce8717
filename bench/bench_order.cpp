// Opening the service order sheet on a show-sized machine: 4094 VLANs beside the sample
// machine's adapters, 4099 services in the shown Location. Opening it (the sheet made, its
// columns measured, presented and drawn once) is measured side by side with the model's
// reload of the same machine; the ratio is the counter "x_reload" and must stay at most 1.

#include "GeneratedMachine.h"
#include "SideBySide.h"
#include "ThreadTime.h"
#include "ViewBenchmarks.h"

#include "current/ServiceOrderSheet.h"
#include "model/AppModel.h"
#include "shell/Frames.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{

constexpr int kVLANs = 4094;

void BM_OpenServiceOrderSheet(benchmark::State& state)
{
    GeneratedRoot root(kVLANs);
    const QByteArray bytes = readFile(root.prefsFile);
    AppModel model;
    model.reload();
    if (model.serviceOrder().size() < kVLANs) {
        std::fprintf(stderr, "expected at least %d services, read %lld\n", kVLANs,
            qlonglong(model.serviceOrder().size()));
        std::abort();
    }
    double reload_ns = 0;
    double sheet_ns = 0;
    for (auto _ : state) {
        reload_ns += timedReload(model, root.prefsFile, bytes);
        std::unique_ptr<Sheet> sheet;
        sheet_ns += timed([&] {
            model.setShowingServiceOrder(true);
            sheet = std::make_unique<Sheet>(nullptr, new ServiceOrderSheet(model), [] {});
            sheet->present();
            benchmark::DoNotOptimize(sheet->grab());
        });
        state.PauseTiming();
        sheet->dismissByOwner();
        sheet.reset();
        model.setShowingServiceOrder(false);
        state.ResumeTiming();
    }
    state.counters["services"] = double(model.serviceOrder().size());
    reportSideBySide(state, {"open_sheet_ms", sheet_ns}, {"reload_ms", reload_ns}, "x_reload", 1);
}
BENCHMARK(BM_OpenServiceOrderSheet)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runViewBenchmarks(argc, argv);
}
