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

    // Another writer of the running system sets keys of its state, all in one write.
    void setStateKeys(const QStringList& keys)
    {
        QFile file(root.file(QStringLiteral("state.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject state = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        for (const QString& key : keys)
            state.insert(key, QJsonObject{{QStringLiteral("Written"), ++writes}});
        QSaveFile save(file.fileName());
        ASSERT_TRUE(save.open(QIODevice::WriteOnly));
        save.write(QJsonDocument(state).toJson());
        ASSERT_TRUE(save.commit());
    }

    void addUnwatchedStateKey() { setStateKeys({QStringLiteral("State:/Network/Global/DNS")}); }

    TempRoot root;
    int calls = 0;
    int writes = 0;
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

// What the Current tab shows follows a link and a service's address, and nothing else of the
// running state: other keys, even beside the watched ones, call nobody.
TEST_F(NetworkWatcherTest, CallsForALinkOrAServiceAddressAndNoOtherStateKey)
{
    const auto watcher = makeWatcher();
    ASSERT_TRUE(watcher);
    setStateKeys({QStringLiteral("State:/Network/Global/DNS"),
        QStringLiteral("State:/Network/Service/S9/DNS"),
        QStringLiteral("State:/Network/Interface/en9/AirPort"),
        QStringLiteral("State:/Network/Global/IPv4")});
    QTest::qWait(kSettleMs);
    EXPECT_EQ(calls, 0);

    const QStringList watched{QStringLiteral("State:/Network/Interface/en9/Link"),
        QStringLiteral("State:/Network/Service/S9/IPv4")};
    for (const QString& key : watched) {
        const int before = calls;
        setStateKeys({key});
        EXPECT_TRUE(QTest::qWaitFor([&] { return calls > before; }, kWaitMs)) << key.toStdString();
    }
}

} // namespace
