#pragma once
// The main of a benchmark that draws real widgets: an application object on the offscreen
// platform (unless another one is asked for), `prepare` once it exists, then every registered
// benchmark.

#include <QByteArray>
#include <QString>

#include <functional>

class AppModel;

int runViewBenchmarks(int argc, char** argv, const std::function<void()>& prepare = {});

// The model's reload, timed after the preferences file is written anew with `bytes`, so that
// no earlier parse is reused.
double timedReload(AppModel& model, const QString& prefsFile, const QByteArray& bytes);

// Aborts with a message unless the model read `vlans` VLAN rows.
void expectRows(const AppModel& model, int vlans);
