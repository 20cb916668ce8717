// The model on a show-sized machine: 4094 VLANs, each with a service in three Locations. A
// reload rebuilds every row while 100 rows keep their edits; it is measured against the
// store's full read of the same machine (open, Locations, VLANs, adapters, services, adapters
// without a service, internet candidates). The ratio is the counter "x_store_read"; what the
// model does beyond that read, in milliseconds per reload, is "extra_ms".

#include "GeneratedMachine.h"
#include "SideBySide.h"
#include "ThreadTime.h"

#include "VLANKit/VLANStore.h"
#include "model/AppModel.h"
#include "model/ServiceEdit.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int kVLANs = 4094;
constexpr int kEditedRows = 100;

struct Root : GeneratedRoot {
    QByteArray bytes;

    Root()
        : GeneratedRoot(kVLANs)
        , bytes(readFile(prefsFile))
    {
    }
};

void storeFullRead()
{
    VLANStore store;
    for (const LocationRecord& location : store.locations())
        if (location.isCurrent)
            store.selectLocation(location.name);
    benchmark::DoNotOptimize(store.vlans().size());
    benchmark::DoNotOptimize(store.availableAdapters().size());
    benchmark::DoNotOptimize(store.services().size());
    benchmark::DoNotOptimize(store.adaptersWithoutService().size());
    benchmark::DoNotOptimize(store.internetCandidates().size());
}

void BM_ModelReloadKeepingEdits(benchmark::State& state)
{
    Root root;
    AppModel model;
    // Making the machine left its preferences cached: from a file written afresh, the warm-up
    // reads it as every timed reload does, so that the process's first parse, and the heap it
    // grows, is not charged to the model's first timed reload alone.
    renew(root.prefsFile, root.bytes);
    model.reload();
    const QList<ServiceEditPtr> vlans = model.vlanRows();
    if (vlans.size() != kVLANs) {
        std::fprintf(stderr, "expected %d VLAN rows, read %lld\n", kVLANs, qlonglong(vlans.size()));
        std::abort();
    }
    for (int i = 0; i < kEditedRows; ++i)
        vlans[i * (kVLANs / kEditedRows)]->setName(QStringLiteral("edited ") + QString::number(i));

    double model_ns = 0;
    double store_ns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        renew(root.prefsFile, root.bytes);
        state.ResumeTiming();
        model_ns += timed([&] { model.reload(); });
        state.PauseTiming();
        renew(root.prefsFile, root.bytes);
        store_ns += timed(storeFullRead);
        state.ResumeTiming();
    }
    int kept = 0;
    for (int i = 0; i < kEditedRows; ++i)
        kept += model.rows().contains(vlans[i * (kVLANs / kEditedRows)]) ? 1 : 0;
    if (kept != kEditedRows) {
        std::fprintf(stderr, "only %d of %d edited rows were kept\n", kept, kEditedRows);
        std::abort();
    }
    state.counters["extra_ms"] = (model_ns - store_ns) / double(state.iterations()) / 1e6;
    reportSideBySide(
        state, {"model_ms", model_ns}, {"store_read_ms", store_ns}, "x_store_read", 1.5);
}
BENCHMARK(BM_ModelReloadKeepingEdits)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    // The name column is measured with the theme font, which needs a GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
