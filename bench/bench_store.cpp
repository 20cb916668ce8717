// The store on a show-sized machine: 4094 VLANs, each with a service in three Locations.
// - The full read of a reload (open, Locations, VLANs, adapters, services, adapters without a
//   service, internet candidates) against a plain QJsonDocument parse of the same file.
// - Planning a project of all 4094 tags against an empty machine and executing it (staging,
//   commit, apply) against a plain parse plus serialise-and-write of the resulting file; and
//   the same VLANs made by 4094 single creations in one session against that plan.
// - A bulk action: every VLAN's service turned off in one plan, read, staged and committed.
// - The bulk deletion of every VLAN, planned, staged and committed; likewise the removal of
//   every VLAN's service from the Location in use.
// All in processor time, so that a busy machine disturbs neither side. The full reload and the
// plan of all tags are medians of samples taken in alternation with their plain side, and fail
// above their goals; the others are the best run against the best of five plain runs. The
// ratios are printed as counters: "x_parse" on the read, "x_parse_write" on the writes,
// "x_plan" on the single creations.

#include "GeneratedMachine.h"
#include "SideBySide.h"

#include "VLANKit/NetworkAuthorization.h"
#include "VLANKit/VLANStore.h"
#include "platform/NetworkPreferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{

constexpr int kVLANs = 4094;

using Root = GeneratedRoot;

// The process's processor time: on a busy machine, waiting for a processor would otherwise
// count as work on either side of a ratio.
class CpuTimer
{
public:
    CpuTimer() { start(); }
    void start() { m_start = now(); }
    qint64 nsecsElapsed() const { return now() - m_start; }

private:
    static qint64 now()
    {
        timespec ts{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    }
    qint64 m_start = 0;
};

// Nanoseconds per run of `work`, the best of a few runs.
template <typename Work> double bestOf(int runs, Work work)
{
    double best = 0;
    for (int i = 0; i < runs; ++i) {
        CpuTimer timer;
        timer.start();
        work();
        const double ns = double(timer.nsecsElapsed());
        best = i == 0 ? ns : std::min(best, ns);
    }
    return best;
}

// The number of VLANs read.
qsizetype fullRead()
{
    VLANStore store;
    const QList<LocationRecord> locations = store.locations();
    for (const LocationRecord& location : locations) {
        if (location.isCurrent)
            store.selectLocation(location.name);
    }
    const qsizetype vlans = store.vlans().size();
    benchmark::DoNotOptimize(store.availableAdapters().size());
    benchmark::DoNotOptimize(store.services().size());
    benchmark::DoNotOptimize(store.adaptersWithoutService().size());
    benchmark::DoNotOptimize(store.internetCandidates().size());
    return vlans;
}

// The best processor time of `work` over the benchmark's runs, each from a fresh copy of
// `bytes` as the preferences file.
template <typename Work>
double bestRun(benchmark::State& state, GeneratedRoot& root, const QByteArray& bytes, Work work)
{
    double best = 0;
    for (auto _ : state) {
        state.PauseTiming();
        renew(root.prefsFile, bytes);
        state.ResumeTiming();
        CpuTimer timer;
        timer.start();
        work();
        best = best == 0 ? double(timer.nsecsElapsed())
                         : std::min(best, double(timer.nsecsElapsed()));
    }
    return best;
}

// The full read against a plain parse of the same file, each from a file just written,
// sampled in alternation ("x_parse", medians; goal at most 3).
void BM_StoreFullReload(benchmark::State& state)
{
    Root root(kVLANs);
    const QByteArray bytes = readFile(root.prefsFile);
    std::vector<double> reads;
    std::vector<double> parses;
    qsizetype parsedVLANs = 0;
    qsizetype readVLANs = 0;
    for (auto _ : state) {
        renew(root.prefsFile, bytes);
        CpuTimer timer;
        const QJsonDocument doc = QJsonDocument::fromJson(readFile(root.prefsFile));
        parsedVLANs = doc.object().value(QStringLiteral("VLANs")).toArray().size();
        parses.push_back(double(timer.nsecsElapsed()));
        renew(root.prefsFile, bytes);
        timer.start();
        readVLANs = fullRead();
        reads.push_back(double(timer.nsecsElapsed()));
    }
    if (readVLANs != parsedVLANs || readVLANs != kVLANs) {
        state.SkipWithError("the reload and the plain parse did not read the same VLANs");
        return;
    }
    reportMedians(state, "reload_ms", reads, "parse_ms", parses, "x_parse", 3);
}
BENCHMARK(BM_StoreFullReload)->Unit(benchmark::kMillisecond)->Iterations(5);

Profile allTags()
{
    Profile profile;
    profile.name = QStringLiteral("Kestrune build");
    for (int tag = 1; tag <= kVLANs; ++tag) {
        ProfileEntry entry;
        entry.tag = tag;
        entry.name = QString::number(tag) % QStringLiteral(" - VLAN");
        entry.ip.mode = IPMode::manual;
        const QString net = QStringLiteral("10.") % QString::number(tag >> 8) % QLatin1Char('.')
            % QString::number(tag & 0xff);
        entry.ip.address = net % QStringLiteral(".69");
        entry.ip.subnetMask = QStringLiteral("255.255.255.0");
        entry.ip.router = net % QStringLiteral(".1");
        entry.ip.dns = {QStringLiteral("10.0.0.53")};
        entry.enabled = true;
        profile.entries.append(entry);
    }
    return profile;
}

double plainParseAndWrite(const QString& prefsFile, const QString& out)
{
    return bestOf(5, [&] {
        const QJsonDocument doc = QJsonDocument::fromJson(readFile(prefsFile));
        QSaveFile file(out);
        file.open(QIODevice::WriteOnly);
        file.write(doc.toJson(QJsonDocument::Indented));
        file.commit();
    });
}

void executeOnWritableStore(const Plan& plan)
{
    NetworkAuthorization authorization;
    authorization.acquire();
    VLANStore store(authorization);
    store.execute(plan);
}

// Times `write` (planning and executing) from a fresh copy of `bytes` at every run, and reports
// the best run against a plain parse and write of the file the last run left, or of `bytes`
// when `restore` is set.
template <typename Write>
void measureWrite(benchmark::State& state, GeneratedRoot& root, const QByteArray& bytes,
    bool restore, Write write)
{
    const double best = bestRun(state, root, bytes, write);
    if (restore)
        renew(root.prefsFile, bytes);
    const double plain = plainParseAndWrite(root.prefsFile, root.dir.path() + "/plain.json");
    state.counters["x_parse_write"] = best / plain;
    state.counters["parse_write_ms"] = plain / 1e6;
}

// Planning and executing all 4094 tags against a plain parse and write of the file it leaves,
// sampled in alternation ("x_parse_write", medians; goal at most 5).
void BM_StorePlanAndExecuteAllTags(benchmark::State& state)
{
    Root root(0);
    const Profile profile = allTags();
    const QByteArray bytes = readFile(root.prefsFile);
    const QString plainFile = root.dir.path() + "/plain.json";
    std::vector<double> builds;
    std::vector<double> plain;
    bool sameBytes = true;
    for (auto _ : state) {
        renew(root.prefsFile, bytes);
        CpuTimer timer;
        executeOnWritableStore(VLANStore().planApply(profile, QStringLiteral("en0")));
        builds.push_back(double(timer.nsecsElapsed()));
        timer.start();
        const QJsonDocument doc = QJsonDocument::fromJson(readFile(root.prefsFile));
        QSaveFile file(plainFile);
        file.open(QIODevice::WriteOnly);
        file.write(doc.toJson(QJsonDocument::Indented));
        file.commit();
        plain.push_back(double(timer.nsecsElapsed()));
        sameBytes = sameBytes && readFile(plainFile).size() == readFile(root.prefsFile).size()
            && doc.object().value(QStringLiteral("VLANs")).toArray().size() == kVLANs;
    }
    if (!sameBytes) {
        state.SkipWithError("the build and the plain write did not write the same bytes");
        return;
    }
    reportMedians(state, "build_ms", builds, "parse_write_ms", plain, "x_parse_write", 5);
}
BENCHMARK(BM_StorePlanAndExecuteAllTags)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same 4094 VLANs made one by one with createVLAN in one session, then committed, against
// planning and executing them as above, side by side: each single creation must cost what
// its share of the plan costs, not grow with the VLANs made before it ("x_plan" at most 2).
void createOneByOne(const Profile& profile)
{
    NetworkAuthorization authorization;
    authorization.acquire();
    VLANStore store(authorization);
    for (const ProfileEntry& entry : profile.entries)
        store.createVLAN(entry.tag, entry.name, QStringLiteral("en0"), entry.ip, entry.enabled);
    store.commit();
}

void BM_StoreSingleCreationsAllTags(benchmark::State& state)
{
    Root root(0);
    const Profile profile = allTags();
    const QByteArray bytes = readFile(root.prefsFile);
    const double single = bestRun(state, root, bytes, [&] { createOneByOne(profile); });
    double plan = 0;
    for (int run = 0; run < 3; ++run) {
        renew(root.prefsFile, bytes);
        const double ns = bestOf(1,
            [&] { executeOnWritableStore(VLANStore().planApply(profile, QStringLiteral("en0"))); });
        plan = run == 0 ? ns : std::min(plan, ns);
    }
    state.counters["x_plan"] = single / plan;
    state.counters["plan_ms"] = plan / 1e6;
}
BENCHMARK(BM_StoreSingleCreationsAllTags)->Unit(benchmark::kMillisecond)->Iterations(3);

// A bulk action on the show-sized machine: every VLAN's service turned off in one plan. The
// staging finds each service through the session's lookups, so it grows with the plan.
void BM_StoreBulkTurnOffAllVLANs(benchmark::State& state)
{
    Root root(kVLANs);
    measureWrite(state, root, readFile(root.prefsFile), false, [] {
        Plan plan{QStringLiteral("\u2014"), {}};
        for (const VLANRecord& vlan : VLANStore().vlans())
            plan.changes.append(
                PlannedChange::SetEnabled{vlan.tag, vlan.bsdName, vlan.name, false});
        executeOnWritableStore(plan);
    });
}
BENCHMARK(BM_StoreBulkTurnOffAllVLANs)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bulk "Delete…" of every VLAN on the show-sized machine: planned on a read-only store,
// then staged (each VLAN's services in every Location, the VLAN, the orphans) and committed.
void BM_StoreDeleteAllVLANs(benchmark::State& state)
{
    Root root(kVLANs);
    QList<qint64> tags;
    for (qint64 tag = 1; tag <= kVLANs; ++tag)
        tags.append(tag);
    measureWrite(state, root, readFile(root.prefsFile), true,
        [&] { executeOnWritableStore(VLANStore().planDelete(tags, std::nullopt)); });
}
BENCHMARK(BM_StoreDeleteAllVLANs)->Unit(benchmark::kMillisecond)->Iterations(3);

// The bulk removal of every VLAN's service from the Location in use, planned and staged the
// same way.
void BM_StoreRemoveAllVLANServices(benchmark::State& state)
{
    Root root(kVLANs);
    measureWrite(state, root, readFile(root.prefsFile), true, [] {
        Plan plan{QStringLiteral("\u2014"), {}};
        for (const ServiceRecord& service : VLANStore().services()) {
            if (service.interfaceBSD.startsWith(QLatin1String("vlan")))
                plan.changes.append(PlannedChange::RemoveService{service.serviceID, service.name});
        }
        executeOnWritableStore(plan);
    });
}
BENCHMARK(BM_StoreRemoveAllVLANServices)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
