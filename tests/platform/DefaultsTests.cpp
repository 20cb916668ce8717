// User defaults shared by processes, and values JSON has no form for.

#include "TempRoot.h"
#include "TestSupport.h"

#include "platform/UserDefaults.h"
#include "platform/UserDefaultsWatcher.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::UserDefaults;

namespace
{

// Each helper process writes this many keys, one per index, each holding its own index.
constexpr int kKeysPerProcess = 150;

// Builds a key such as a.0 from a prefix and an index.
QString key(const QString& prefix, int i)
{
    return prefix + QString::number(i);
}

} // namespace

// The two helpers run at the same time on one defaults file with disjoint prefixes. Every key from
// both must be present with its index as the value; each missing or wrong value is counted in
// lost.
TEST(DefaultsFile, TwoProcessesKeepEachOthersKeys)
{
    TempRoot root;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString& prefix : {QStringLiteral("a."), QStringLiteral("b.")}) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-platform-helper"),
            {QStringLiteral("defaults-writer"), prefix, QString::number(kKeysPerProcess)});
        writers.push_back(std::move(process));
    }
    for (const auto& process : writers) {
        ASSERT_TRUE(process->waitForFinished(120000));
        ASSERT_EQ(process->exitCode(), 0);
    }
    UserDefaults defaults(root.defaultsPath());
    int lost = 0;
    for (const QString& prefix : {QStringLiteral("a."), QStringLiteral("b.")})
        for (int i = 0; i < kKeysPerProcess; ++i)
            lost += defaults.object(key(prefix, i)) != QVariant(i);
    EXPECT_EQ(lost, 0);
}

// The watcher is made before the file exists. Each round runs one helper write and waits until the
// count reaches the round number. The short spins afterwards give any extra notification time to
// arrive, so the count must stay at exactly 3.
TEST(DefaultsFile, AWatcherHearsEachChangeByAnotherProcessAcrossAtomicRenames)
{
    TempRoot root;
    int heard = 0;
    // Made before the file exists: the first write creates it.
    platform::UserDefaultsWatcher watcher(root.defaultsPath(), [&] { ++heard; });
    const auto writeInAnotherProcess = [](const QString& prefix) {
        QProcess process;
        process.start(QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-platform-helper"),
            {QStringLiteral("defaults-writer"), prefix, QStringLiteral("1")});
        return process.waitForFinished(30000) && process.exitCode() == 0;
    };
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(writeInAnotherProcess(QStringLiteral("round%1.").arg(round)));
        ASSERT_TRUE(testsupport::spinUntil([&] { return heard >= round; })) << "round " << round;
    }
    testsupport::spin(100);
    EXPECT_EQ(heard, 3) << "one change is told once";
    // A write that leaves the file as it was is not a change.
    UserDefaults(root.defaultsPath()).remove(QStringLiteral("absent"));
    testsupport::spin(100);
    EXPECT_EQ(heard, 3);
}

// NaN, both infinities, 1e300, 3.0 and 0.5 are read back through a fresh UserDefaults. Each must
// come back as a Double, so 3.0 must not turn into an integer. NaN is checked with isnan because
// NaN never compares equal to itself.
TEST(DefaultsFile, RealsWithoutAJSONFormKeepTheirType)
{
    TempRoot root;
    UserDefaults defaults(root.defaultsPath());
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* key;
        double value;
    } cases[] = {{"nan", std::numeric_limits<double>::quiet_NaN()}, {"inf", inf}, {"-inf", -inf},
        {"huge", 1e300}, {"whole", 3.0}, {"half", 0.5}};
    for (const auto& c : cases)
        defaults.set(QString::fromLatin1(c.key), c.value);
    for (const auto& c : cases) {
        const QVariant stored
            = UserDefaults(root.defaultsPath()).object(QString::fromLatin1(c.key));
        ASSERT_EQ(stored.typeId(), QMetaType::Double) << c.key;
        const double value = stored.toDouble();
        EXPECT_TRUE(std::isnan(c.value) ? std::isnan(value) : value == c.value) << c.key;
    }
}
