#include "model/NetworkWatcher.h"

#include "TempRoot.h"

#include <platform/SystemRoot.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Long enough for the platform to notice a write and deliver it, many times over.
constexpr int kSettleMs = 400;
constexpr int kWaitMs = 5000;

class NetworkWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_FALSE(platform::SystemRoot().ensureMachine()); }

    std::unique_ptr<NetworkWatcher> makeWatcher()
    {
        return NetworkWatcher::create([this] { ++calls; });
    }

    // Another writer of the running system adds a key that nobody watches.
    void addUnwatchedStateKey()
    {
        QFile file(root.file(QStringLiteral("state.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        state.insert(QStringLiteral("State:/Network/Global/DNS"),
            QJsonObject{{QStringLiteral("ServerAddresses"), QStringLiteral("9.9.9.9")}});
        QSaveFile save(file.fileName());
        ASSERT_TRUE(save.open(QIODevice::WriteOnly));
        save.write(QJsonDocument(state).toJson());
        ASSERT_TRUE(save.commit());
    }

    TempRoot root;
    int calls = 0;
};

TEST_F(NetworkWatcherTest, AChangeByAnotherProcessReachesTheHandlerOnce)
{
    const QString tool = QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-system");
    ASSERT_TRUE(QFileInfo(tool).isExecutable()) << "the tests build kestrune-system";
    const auto watcher = makeWatcher();
    ASSERT_TRUE(watcher);
    QProcess process;
    process.start(tool, {QStringLiteral("link"), QStringLiteral("en5"), QStringLiteral("down")});
    ASSERT_TRUE(process.waitForFinished(kWaitMs));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // The link and the service's address change together: one notification, one call.
    EXPECT_TRUE(QTest::qWaitFor([this] { return calls > 0; }, kWaitMs));
    QTest::qWait(kSettleMs);
    EXPECT_EQ(calls, 1);
}

TEST_F(NetworkWatcherTest, EveryWatchedChangeCallsAndOthersDoNot)
{
    const auto watcher = makeWatcher();
    ASSERT_TRUE(watcher);
    addUnwatchedStateKey();
    QTest::qWait(kSettleMs);
    EXPECT_EQ(calls, 0);

    ASSERT_FALSE(platform::SystemRoot().setLinkUp(QStringLiteral("en5"), false));
    EXPECT_TRUE(QTest::qWaitFor([this] { return calls == 1; }, kWaitMs));
    ASSERT_FALSE(platform::SystemRoot().setAttached(QStringLiteral("en7"), false));
    EXPECT_TRUE(QTest::qWaitFor([this] { return calls == 2; }, kWaitMs));
    QTest::qWait(kSettleMs);
    EXPECT_EQ(calls, 2);
}

TEST_F(NetworkWatcherTest, NoCallAfterRelease)
{
    auto watcher = makeWatcher();
    ASSERT_TRUE(watcher);
    // The change is on its way when the watcher goes.
    ASSERT_FALSE(platform::SystemRoot().setLinkUp(QStringLiteral("en5"), false));
    watcher.reset();
    QTest::qWait(kSettleMs);
    EXPECT_EQ(calls, 0);

    // A watcher made afterwards on the same root hears the next change, alone.
    auto next = NetworkWatcher::create([] {});
    ASSERT_TRUE(next);
    ASSERT_FALSE(platform::SystemRoot().setLinkUp(QStringLiteral("en5"), true));
    QTest::qWait(kSettleMs);
    EXPECT_EQ(calls, 0);
}

TEST(NetworkWatcher, NoWatcherWhenTheSubscriptionCannotBeMade)
{
    TempRoot root;
    // A system root below a plain file can never be made.
    QFile blocker(root.path() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray saved = qgetenv("KESTRUNE_SYSTEM_ROOT");
    qputenv("KESTRUNE_SYSTEM_ROOT", (blocker.fileName() + QStringLiteral("/system")).toLocal8Bit());
    const auto watcher = NetworkWatcher::create([] {});
    qputenv("KESTRUNE_SYSTEM_ROOT", saved);
    EXPECT_FALSE(watcher);
}

TEST(NetworkWatcher, WatchesTheNetworkKeys)
{
    EXPECT_EQ(NetworkWatcher::watchedKeys(),
        (QStringList{"State:/Network/Interface", "Setup:/", "Setup:/Network/Global/IPv4"}));
    EXPECT_EQ(NetworkWatcher::watchedPatterns(),
        (QStringList{"State:/Network/Interface/[^/]+/Link", "State:/Network/Service/[^/]+/IPv4",
            "Setup:/Network/Service/.*", "Setup:/Network/Interface/.*"}));
}

} // namespace
