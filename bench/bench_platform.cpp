// The platform's sessions on a machine with 4094 VLANs, each with a service in three
// Locations: opening a session against a plain JSON parse of the same file ("x_parse"), and a
// commit against a plain serialise, write, flush to the disk and rename ("x_plain_write").
// Each ratio is of medians of samples taken in alternation, and fails above its goal.

#include "GeneratedMachine.h"
#include "SideBySide.h"
#include "ThreadTime.h"

#include "platform/InterfaceIndex.h"
#include "platform/NetworkPreferences.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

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

// Opening a session on a file just written, against a plain parse of the same file, the two
// sampled in alternation ("x_parse", medians of processor time).
void BM_OpenSession(benchmark::State& state)
{
    Machine& m = machine();
    std::vector<double> open;
    std::vector<double> parse;
    qsizetype parsedVLANs = 0;
    qsizetype sessionVLANs = 0;
    for (auto _ : state) {
        m.renew();
        parse.push_back(timed([&] {
            QFile file(m.prefsFile);
            file.open(QIODevice::ReadOnly);
            const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
            parsedVLANs = doc.object().value(QStringLiteral("VLANs")).toArray().size();
        }));
        m.renew();
        PreferencesRef prefs;
        open.push_back(timed([&] { prefs = preferencesCreate(QStringLiteral("bench")); }));
        const auto vlans = vlanInterfaceCopyAll(prefs);
        sessionVLANs = vlans ? qsizetype(vlans->size()) : -1;
    }
    if (sessionVLANs != parsedVLANs || parsedVLANs == 0) {
        state.SkipWithError("the session and the plain parse did not read the same VLANs");
        return;
    }
    reportMedians(state, "open_ms", open, "parse_ms", parse, "x_parse", 2.5);
}
BENCHMARK(BM_OpenSession)->Unit(benchmark::kMillisecond)->Iterations(5);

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
// file, flush it to the disk and rename it over the old one, as a commit must. Returns the
// bytes written.
qsizetype plainSerialiseAndWrite(const QJsonObject& object, const QString& path)
{
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const qsizetype written = file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    file.flush();
    ::fsync(file.handle());
    file.close();
    ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData());
    return written;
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

// A commit of one renamed service against a plain serialise and write of the document it
// wrote, sampled in alternation on the same disk ("x_plain_write", medians of wall time: both
// wait for the disk). The session was opened on a file just written, so its first commit
// makes every record's bytes ("first_commit_ms"); the samples are the commits after it.
void BM_Commit(benchmark::State& state)
{
    Machine& m = machine();
    m.renew();
    AuthorizationRef auth;
    authorizationCreate({QStringLiteral("system.preferences.network")}, 0x13, &auth);
    const auto prefs = preferencesCreateWithAuthorization(QStringLiteral("bench"), {}, auth);
    const auto service = (*networkSetCopyServices(networkSetCopyCurrent(prefs)))[100];
    int n = 0;
    QElapsedTimer timer;
    const auto commit = [&] {
        networkServiceSetName(service, QStringLiteral("Renamed ") + QString::number(++n));
        timer.start();
        const bool ok = preferencesCommitChanges(prefs);
        const qint64 ns = timer.nsecsElapsed();
        return ok ? double(ns) : -1.0;
    };
    const double first = commit();
    const QString path = m.dir.path() + QStringLiteral("/plain.json");
    std::vector<double> commits;
    std::vector<double> plain;
    bool sameBytes = true;
    for (auto _ : state) {
        const double ns = commit();
        if (ns < 0 || first < 0) {
            state.SkipWithError("commit refused");
            return;
        }
        commits.push_back(ns);
        state.PauseTiming();
        const QByteArray committed = readFile(m.prefsFile);
        const QJsonObject object = QJsonDocument::fromJson(committed).object();
        timer.start();
        const qsizetype written = plainSerialiseAndWrite(object, path);
        plain.push_back(double(timer.nsecsElapsed()));
        sameBytes = sameBytes && written == committed.size();
        state.ResumeTiming();
    }
    state.counters["first_commit_ms"] = first / 1e6;
    if (!sameBytes) {
        state.SkipWithError("the commit and the plain write did not write the same bytes");
        return;
    }
    reportMedians(state, "commit_ms", commits, "plain_write_ms", plain, "x_plain_write", 2);
}
BENCHMARK(BM_Commit)->Unit(benchmark::kMillisecond)->Iterations(5);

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
