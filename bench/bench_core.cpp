// The core's work that grows with the size of a show: reconciling internet marks over
// thousands of services (with as many gone ones remembered), and reading and writing a
// project of thousands of VLANs. The round trip's time per VLAN at 4094 VLANs against 1024
// is the counter "x_per_vlan", medians of samples taken in alternation (goal at most 1.5).

#include "SideBySide.h"
#include "ThreadTime.h"

#include "VLANKit/InternetMarks.h"
#include "VLANKit/ProfileIO.h"

#include <benchmark/benchmark.h>

namespace
{

void reconcileMarks(benchmark::State& state)
{
    const qint64 n = state.range(0);
    QList<InternetMarks::Candidate> candidates;
    QList<InternetMarks::Mark> remembered;
    for (qint64 i = 0; i < n; ++i) {
        const QString device = QStringLiteral("en%1").arg(i % 8);
        candidates.append({QStringLiteral("NEW-%1").arg(i), i + 1, device, i % 3 == 0});
        // Every service was deleted and built again: all remembered marks are gone ones.
        remembered.append({QStringLiteral("OLD-%1").arg(i), i + 1, device, i % 2 == 0});
    }
    for (auto _ : state) {
        const auto marks = InternetMarks::reconciled(remembered, std::nullopt, candidates);
        benchmark::DoNotOptimize(marks.internetServiceIDs().size());
    }
    state.SetComplexityN(n);
}
BENCHMARK(reconcileMarks)->RangeMultiplier(4)->Range(256, 4096)->Complexity();

Profile bigProject(qint64 n)
{
    Profile profile;
    profile.name = QStringLiteral("Festival");
    for (qint64 i = 0; i < n; ++i) {
        profile.entries.append({i + 1, QStringLiteral("VLAN %1").arg(i + 1),
            IPConfig{IPMode::manual, QStringLiteral("10.0.%1.69").arg(i % 256),
                QStringLiteral("255.255.255.0"), QStringLiteral("10.0.%1.1").arg(i % 256),
                {QStringLiteral("10.0.0.53")}},
            true});
    }
    return profile;
}

void projectRoundTrip(benchmark::State& state)
{
    const Profile profile = bigProject(state.range(0));
    for (auto _ : state) {
        const Profile back = ProfileIO::decode(ProfileIO::encode(profile));
        benchmark::DoNotOptimize(back.entries.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(projectRoundTrip)->RangeMultiplier(4)->Range(256, 4096)->Complexity();

// Nanoseconds per VLAN of one round trip; negative when not every VLAN came back.
double roundTripPerVLAN(const Profile& profile)
{
    qsizetype back = 0;
    const double ns
        = timed([&] { back = ProfileIO::decode(ProfileIO::encode(profile)).entries.size(); });
    return back == profile.entries.size() ? ns / double(back) : -1;
}

void projectRoundTripGrowth(benchmark::State& state)
{
    const Profile few = bigProject(1024);
    const Profile many = bigProject(4094);
    std::vector<double> fewNs;
    std::vector<double> manyNs;
    for (auto _ : state) {
        fewNs.push_back(roundTripPerVLAN(few));
        manyNs.push_back(roundTripPerVLAN(many));
        if (fewNs.back() < 0 || manyNs.back() < 0) {
            state.SkipWithError("a round trip lost VLANs");
            return;
        }
    }
    reportMedians(state, "per_vlan_4094_ms", manyNs, "per_vlan_1024_ms", fewNs, "x_per_vlan", 1.5);
}
BENCHMARK(projectRoundTripGrowth)->Unit(benchmark::kMillisecond)->Iterations(7);

} // namespace

BENCHMARK_MAIN();
