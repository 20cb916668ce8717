/*
 * Holds the view benchmarks' main and reload helpers. runViewBenchmarks makes the QApplication
 * before `prepare` and the benchmarks run. timedReload rewrites the file and times only the
 * reload.
 */
#include "ViewBenchmarks.h"

#include "GeneratedMachine.h"
#include "ThreadTime.h"

#include "model/AppModel.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

int runViewBenchmarks(int argc, char** argv, const std::function<void()>& prepare)
{
    // An empty or unset QT_QPA_PLATFORM falls back to offscreen, so widgets draw without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (prepare)
        prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

double timedReload(AppModel& model, const QString& prefsFile, const QByteArray& bytes)
{
    renew(prefsFile, bytes);
    return timed([&] { model.reload(); });
}

void expectRows(const AppModel& model, int vlans)
{
    if (model.vlanRows().size() != vlans) {
        std::fprintf(stderr, "expected %d VLAN rows, read %lld\n", vlans,
            qlonglong(model.vlanRows().size()));
        std::abort();
    }
}
