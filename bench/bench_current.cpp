// The Current tab on a show-sized machine (4094 VLANs, each with a service), measured side by
// side in one run against what it stands on:
// - building the tab and drawing its first screen, against the same on a machine of 40 VLANs
//   (the model's own reload not counted): counter "x_40_vlans", at most 2;
// - a reload that changes one row with the tab on screen, against the model's reload alone:
//   counter "x_model_reload", at most 1.3;
// - ticking the VLAN table's select-all with the tab on screen, against the model's reload:
//   counter "x_model_reload", at most 0.25;
// - ticking every row and opening "Turn off…" with its 4094 changes drawn, against the model's
//   reload: counter "x_model_reload", at most 0.5.

#include "GeneratedMachine.h"
#include "SideBySide.h"
#include "ThreadTime.h"
#include "ViewBenchmarks.h"

#include "current/BulkActions.h"
#include "current/ColumnHeader.h"
#include "current/CurrentView.h"
#include "model/AppModel.h"
#include "model/ServiceEdit.h"

#include <QCheckBox>
#include <QPixmap>
#include <QPushButton>

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace
{

constexpr int kVLANs = 4094;
constexpr int kFewVLANs = 40;

// A model that has read the machine of `root`.
std::unique_ptr<AppModel> readModel(GeneratedRoot& root, int vlans)
{
    qputenv("KESTRUNE_SYSTEM_ROOT", root.path.toLocal8Bit());
    auto model = std::make_unique<AppModel>();
    model->reload();
    expectRows(*model, vlans);
    return model;
}

// The tab made, laid out and drawn once, as the window shows it first.
void firstScreen(AppModel& model)
{
    CurrentView view(model);
    view.resize(1340, 700);
    view.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(view.grab().cacheKey());
}

// Lets the view catch up with what the model told it, then draws it.
void redraw(CurrentView& view)
{
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(view.grab().cacheKey());
}

// A machine of 4094 VLANs read twice: once for the tab on screen, once for the model alone.
struct ShownTab {
    GeneratedRoot root{kVLANs};
    QByteArray bytes = readFile(root.prefsFile);
    std::unique_ptr<AppModel> shown = readModel(root, kVLANs);
    std::unique_ptr<AppModel> alone = readModel(root, kVLANs);
    CurrentView view{*shown};
    ColumnHeader* vlans = nullptr;

    ShownTab()
    {
        view.resize(1340, 700);
        view.show();
        redraw(view);
        vlans = view.vlansHeader();
        if (!vlans)
            std::abort();
    }

    // The model's own reload of the unchanged machine.
    double modelReload() { return timedReload(*alone, root.prefsFile, bytes); }
};

void BM_FirstScreenAgainst40VLANs(benchmark::State& state)
{
    GeneratedRoot few(kFewVLANs);
    GeneratedRoot many(kVLANs);
    const auto fewModel = readModel(few, kFewVLANs);
    const auto manyModel = readModel(many, kVLANs);
    double many_ns = 0;
    double few_ns = 0;
    // Each goes first in turn, so neither always meets the caches the other left.
    bool manyFirst = false;
    for (auto _ : state) {
        manyFirst = !manyFirst;
        if (manyFirst)
            many_ns += timed([&] { firstScreen(*manyModel); });
        few_ns += timed([&] { firstScreen(*fewModel); });
        if (!manyFirst)
            many_ns += timed([&] { firstScreen(*manyModel); });
    }
    reportSideBySide(state, {"4094_ms", many_ns}, {"40_ms", few_ns}, "x_40_vlans", 2);
}
BENCHMARK(BM_FirstScreenAgainst40VLANs)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ReloadChangingOneRow(benchmark::State& state)
{
    ShownTab tab;
    QByteArray after = tab.bytes;
    after.replace("\"VLAN 2000 (en0)\"", "\"VLAN 2000 (en0) B\"");
    double view_ns = 0;
    double model_ns = 0;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const QByteArray& bytes = flip ? after : tab.bytes;
        renew(tab.root.prefsFile, bytes);
        view_ns += timed([&] {
            tab.shown->reload();
            redraw(tab.view);
        });
        model_ns += timedReload(*tab.alone, tab.root.prefsFile, bytes);
    }
    reportSideBySide(
        state, {"with_view_ms", view_ns}, {"model_ms", model_ns}, "x_model_reload", 1.3);
}
BENCHMARK(BM_ReloadChangingOneRow)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_SelectAllVLANs(benchmark::State& state)
{
    ShownTab tab;
    double select_ns = 0;
    double model_ns = 0;
    for (auto _ : state) {
        select_ns += timed([&] {
            tab.vlans->selectAll()->click();
            redraw(tab.view);
        });
        if (tab.shown->selectedIDs().size() != kVLANs)
            std::abort();
        state.PauseTiming();
        tab.shown->setSelectedIDs({});
        redraw(tab.view);
        state.ResumeTiming();
        model_ns += tab.modelReload();
    }
    reportSideBySide(
        state, {"select_all_ms", select_ns}, {"model_ms", model_ns}, "x_model_reload", 0.25);
}
BENCHMARK(BM_SelectAllVLANs)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TurnOffEveryVLAN(benchmark::State& state)
{
    ShownTab tab;
    CurrentView& view = tab.view;
    double open_ns = 0;
    double model_ns = 0;
    for (auto _ : state) {
        open_ns += timed([&] {
            view.adaptersHeader()->selectAll()->click();
            tab.vlans->selectAll()->click();
            redraw(view);
            view.actions()->turnOffButton()->click();
            Popover* panel = view.panel(CurrentView::Panel::turnOff);
            if (!panel)
                std::abort();
            QCoreApplication::processEvents();
            benchmark::DoNotOptimize(panel->grab().cacheKey());
        });
        state.PauseTiming();
        CurrentView::State closed = view.state();
        closed.confirmingTurnOff = false;
        view.setState(closed);
        tab.shown->setSelectedIDs({});
        redraw(view);
        state.ResumeTiming();
        model_ns += tab.modelReload();
    }
    reportSideBySide(
        state, {"turn_off_ms", open_ns}, {"model_ms", model_ns}, "x_model_reload", 0.5);
}
BENCHMARK(BM_TurnOffEveryVLAN)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    return runViewBenchmarks(argc, argv);
}
