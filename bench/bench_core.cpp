// The core's work that grows with the size of a show: reconciling internet marks over
// thousands of services (with as many gone ones remembered), and reading and writing a
// project of thousands of VLANs.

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

} // namespace

BENCHMARK_MAIN();
