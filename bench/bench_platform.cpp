// The platform's sessions on a machine with 4094 VLANs, each with a service in three
// Locations: opening a session against a plain JSON parse of the same file, and a commit
// against a plain serialise, write, flush to the disk and rename ("x_plain_write", the best
// commit against the best plain write, wall time: both wait for the disk).

#include "GeneratedMachine.h"

#include "platform/InterfaceIndex.h"
#include "platform/NetworkPreferences.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

#include <unistd.h>

using namespace platform;

namespace
{

struct Machine {
    QTemporaryDir dir;
    QString root;
    QString prefsFile;
    QByteArray bytes;

    Machine()
        : root(dir.path() + QStringLiteral("/system"))
        , prefsFile(root + QStringLiteral("/preferences.json"))
    {
        writeGeneratedMachine(root, 4094);
        qputenv("KESTRUNE_SYSTEM_ROOT", root.toLocal8Bit());
        QFile file(prefsFile);
        file.open(QIODevice::ReadOnly);
        bytes = file.readAll();
    }

    // Writes the same bytes as a new version of the file, so no cached parse is reused.
    void renew() const
    {
        QSaveFile file(prefsFile);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.commit();
    }
};

Machine& machine()
{
    static Machine m;
    return m;
}

void BM_PlainParse(benchmark::State& state)
{
    Machine& m = machine();
    for (auto _ : state) {
        QFile file(m.prefsFile);
        file.open(QIODevice::ReadOnly);
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        benchmark::DoNotOptimize(doc.object().size());
    }
    state.counters["bytes"] = double(m.bytes.size());
}
BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond);

void BM_OpenSession(benchmark::State& state)
{
    Machine& m = machine();
    for (auto _ : state) {
        state.PauseTiming();
        m.renew();
        state.ResumeTiming();
        const auto prefs = preferencesCreate(QStringLiteral("bench"));
        benchmark::DoNotOptimize(prefs.get());
    }
}
BENCHMARK(BM_OpenSession)->Unit(benchmark::kMillisecond);

// A second session on an unchanged file reuses the parse.
void BM_OpenSessionUnchangedFile(benchmark::State& state)
{
    machine();
    for (auto _ : state) {
        const auto prefs = preferencesCreate(QStringLiteral("bench"));
        benchmark::DoNotOptimize(prefs.get());
    }
}
BENCHMARK(BM_OpenSessionUnchangedFile)->Unit(benchmark::kMillisecond);

// The fair physical limit of a commit: serialise the same preferences, write them to a new
// file, flush it to the disk and rename it over the old one, as a commit must.
void plainSerialiseAndWrite(const QJsonObject& object, const QString& path)
{
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    file.flush();
    ::fsync(file.handle());
    file.close();
    ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData());
}

void BM_PlainSerialiseAndWrite(benchmark::State& state)
{
    Machine& m = machine();
    const QJsonObject object = QJsonDocument::fromJson(m.bytes).object();
    const QString path = m.dir.path() + QStringLiteral("/plain.json");
    for (auto _ : state)
        plainSerialiseAndWrite(object, path);
}
BENCHMARK(BM_PlainSerialiseAndWrite)->Unit(benchmark::kMillisecond);

void BM_Commit(benchmark::State& state)
{
    machine();
    AuthorizationRef auth;
    authorizationCreate({QStringLiteral("system.preferences.network")}, 0x13, &auth);
    const auto prefs = preferencesCreateWithAuthorization(QStringLiteral("bench"), {}, auth);
    const auto service = (*networkSetCopyServices(networkSetCopyCurrent(prefs)))[100];
    int n = 0;
    QElapsedTimer timer;
    qint64 best = 0;
    for (auto _ : state) {
        networkServiceSetName(service, QStringLiteral("Renamed ") + QString::number(++n));
        timer.start();
        if (!preferencesCommitChanges(prefs))
            state.SkipWithError("commit refused");
        const qint64 ns = timer.nsecsElapsed();
        best = best == 0 ? ns : std::min(best, ns);
    }
    // Side by side with the plain limit, measured now on the same disk.
    const QJsonObject object = QJsonDocument::fromJson(machine().bytes).object();
    const QString path = machine().dir.path() + QStringLiteral("/plain.json");
    qint64 plain = 0;
    for (int run = 0; run < 5; ++run) {
        timer.start();
        plainSerialiseAndWrite(object, path);
        const qint64 ns = timer.nsecsElapsed();
        plain = run == 0 ? ns : std::min(plain, ns);
    }
    state.counters["x_plain_write"] = double(best) / double(plain);
    state.counters["plain_write_ms"] = double(plain) / 1e6;
}
BENCHMARK(BM_Commit)->Unit(benchmark::kMillisecond);

// The calls a store makes to list the VLANs: each VLAN's name, parent, tag and presence.
void BM_ReadAllVLANs(benchmark::State& state)
{
    machine();
    const auto prefs = preferencesCreate(QStringLiteral("bench"));
    for (auto _ : state) {
        int live = 0;
        const auto vlans = vlanInterfaceCopyAll(prefs);
        for (const auto& vlan : *vlans) {
            const auto bsd = networkInterfaceGetBSDName(vlan);
            const auto parent = vlanInterfaceGetPhysicalInterface(vlan);
            benchmark::DoNotOptimize(networkInterfaceGetLocalizedDisplayName(vlan));
            benchmark::DoNotOptimize(networkInterfaceGetLocalizedDisplayName(parent));
            benchmark::DoNotOptimize(vlanInterfaceGetTag(vlan));
            live += interfaceNameToIndex(bsd.value_or(QString())) != 0;
        }
        benchmark::DoNotOptimize(live);
    }
}
BENCHMARK(BM_ReadAllVLANs)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
