// Opening the plan sheet for a build of 4094 VLANs (the sheet made, sized, shown and drawn
// once) measured side by side with the model's reload of a machine of 4094 VLANs. The ratio
// is the counter "x_model_reload"; it must stay at or below 1.

#include "GeneratedMachine.h"
#include "SideBySide.h"
#include "ThreadTime.h"
#include "ViewBenchmarks.h"

#include "add/PlanSheet.h"
#include "model/AppModel.h"
#include "shell/Frames.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace
{

constexpr int kVLANs = 4094;

Plan creations(int count)
{
    Plan plan{QStringLiteral("en5"), {}};
    plan.changes.reserve(count);
    for (int tag = 1; tag <= count; ++tag) {
        const QString octet = QString::number(tag % 1000 < 256 ? tag % 1000 : tag % 100);
        plan.changes.append(PlannedChange::CreateVLAN{tag,
            QString::number(tag) + QStringLiteral(" - Stage feed ") + QString::number(tag)
                + QStringLiteral(" (DOCK)"),
            IPConfig{IPMode::manual, QStringLiteral("10.20.") + octet + QStringLiteral(".69"),
                QStringLiteral("255.255.255.0"), std::nullopt, {}},
            true});
    }
    return plan;
}

void BM_PlanSheetOpensAgainstReload(benchmark::State& state)
{
    GeneratedRoot root(kVLANs);
    const QByteArray bytes = readFile(root.prefsFile);
    AppModel model;
    model.reload();
    expectRows(model, kVLANs);
    const Plan plan = creations(kVLANs);
    QWidget window;
    window.resize(1340, 760);
    window.show();

    double sheet_ns = 0;
    double model_ns = 0;
    for (auto _ : state) {
        Sheet* sheet = nullptr;
        sheet_ns += timed([&] {
            sheet = new Sheet(&window,
                new PlanSheet(
                    plan, [] {}, [] {}),
                {});
            sheet->present();
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(sheet->grab().size());
        });
        state.PauseTiming();
        delete sheet;
        state.ResumeTiming();
        model_ns += timedReload(model, root.prefsFile, bytes);
    }
    reportSideBySide(state, {"sheet_ms", sheet_ns}, {"reload_ms", model_ns}, "x_model_reload", 1);
}
BENCHMARK(BM_PlanSheetOpensAgainstReload)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runViewBenchmarks(argc, argv);
}
