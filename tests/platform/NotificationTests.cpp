// Change notifications of the dynamic store, within one process and across processes.

#include "PlatformTestSupport.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

using namespace platform;
using namespace platformtest;

namespace
{

// The watch the application's network watcher sets up.
const QStringList kWatchedKeys{QStringLiteral("State:/Network/Interface"),
    QStringLiteral("Setup:/"), QStringLiteral("Setup:/Network/Global/IPv4")};
// Patterns are regular expressions over key names. [^/]+ matches one path element, so only a Link
// key directly under an interface matches.
const QStringList kWatchedPatterns{QStringLiteral("State:/Network/Interface/[^/]+/Link"),
    QStringLiteral("State:/Network/Service/[^/]+/IPv4"),
    QStringLiteral("Setup:/Network/Service/.*"), QStringLiteral("Setup:/Network/Interface/.*")};

// Records each callback's key list as one entry in calls. The destructor removes the run loop
// source so nothing is delivered after the Watch is gone.
struct Watch {
    QList<QStringList> calls;
    DynamicStoreRef store;
    RunLoopSourceRef source;

    Watch(const QStringList& keys, const QStringList& patterns)
    {
        store = dynamicStoreCreate(
            QStringLiteral("watch"), [this](const QStringList& changed) { calls.append(changed); });
        EXPECT_TRUE(dynamicStoreSetNotificationKeys(store, keys, patterns));
        source = dynamicStoreCreateRunLoopSource(store, 0);
        runLoopAddSource(source);
    }
    ~Watch() { runLoopRemoveSource(source); }

    // Joins all calls into one list and loses where each call ended. Tests that count calls read
    // calls directly.
    QStringList allKeys() const
    {
        QStringList all;
        for (const QStringList& c : calls)
            all += c;
        return all;
    }
};

// Commits and applies a rename of the current set's first service, which changes one Setup service
// key.
void renameFirstService(const QString& name)
{
    const auto prefs = writableSession();
    ASSERT_TRUE(
        networkServiceSetName((*networkSetCopyServices(networkSetCopyCurrent(prefs)))[0], name));
    ASSERT_TRUE(commitAndApply(prefs));
}

} // namespace

TEST(Notifications, ACommitBecomesTheKeysThatChanged)
{
    TempRoot root;
    Watch watch(kWatchedKeys, kWatchedPatterns);
    renameFirstService(QStringLiteral("Wired"));
    ASSERT_TRUE(spinUntil([&] { return !watch.calls.isEmpty(); }));
    const QStringList keys = watch.allKeys();
    // Exactly one key may arrive, so the rename must not also report unrelated keys.
    ASSERT_EQ(keys.size(), 1) << keys.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(keys[0].startsWith(QStringLiteral("Setup:/Network/Service/")));
}

TEST(Notifications, OneChangeOfSeveralKeysIsOneCall)
{
    TempRoot root;
    Watch watch(kWatchedKeys, kWatchedPatterns);
    ASSERT_FALSE(SystemRoot().setAttached(QStringLiteral("en5"), false));
    ASSERT_TRUE(spinUntil([&] { return !watch.calls.isEmpty(); }));
    // The extra wait gives any second call time to arrive, so a count of one shows the keys came
    // batched in one call.
    spin(50);
    ASSERT_EQ(watch.calls.size(), 1);
    EXPECT_TRUE(watch.calls[0].contains(QStringLiteral("State:/Network/Interface")));
    EXPECT_TRUE(watch.calls[0].contains(QStringLiteral("State:/Network/Interface/en5/Link")));
}

TEST(Notifications, KeysOutsideTheWatchAreNotDelivered)
{
    TempRoot root;
    Watch watch(
        {QStringLiteral("State:/Network/Interface")}, {QStringLiteral("Setup:/Network/Global/.*")});
    renameFirstService(QStringLiteral("Wired"));
    // The Link key is not covered by this narrower watch, and the rename falls under Service
    // rather than Global.
    ASSERT_FALSE(SystemRoot().setLinkUp(QStringLiteral("en0"), false)); // Link key only
    spin(300);
    EXPECT_TRUE(watch.calls.isEmpty()) << watch.allKeys().join(QLatin1Char(' ')).toStdString();
    // Detaching changes the interface list key, which is watched exactly. So delivery works here,
    // and the earlier silence came from filtering.
    ASSERT_FALSE(SystemRoot().setAttached(QStringLiteral("en0"), false));
    EXPECT_TRUE(spinUntil([&] { return !watch.calls.isEmpty(); }));
}

TEST(Notifications, NothingArrivesAfterTheSourceIsRemoved)
{
    TempRoot root;
    Watch watch(kWatchedKeys, kWatchedPatterns);
    ASSERT_FALSE(SystemRoot().setLinkUp(QStringLiteral("en0"), false));
    // Removing the source before the loop spins must drop the change that is already queued.
    runLoopRemoveSource(watch.source); // the change above is still pending
    spin(300);
    EXPECT_TRUE(watch.calls.isEmpty());
}

TEST(Notifications, BadPatternsAreRefused)
{
    TempRoot root;
    const auto store = dynamicStoreCreate(QStringLiteral("w"));
    // An unbalanced group and an unclosed bracket are invalid patterns. Both setting a watch and a
    // one-off copy refuse them, and a null store is refused as well.
    EXPECT_FALSE(dynamicStoreSetNotificationKeys(store, {}, {QStringLiteral("State:/(")}));
    EXPECT_FALSE(dynamicStoreCopyMultiple(store, {}, {QStringLiteral("[")}));
    EXPECT_FALSE(dynamicStoreSetNotificationKeys(nullptr, {}, {}));
    EXPECT_EQ(dynamicStoreCreateRunLoopSource(nullptr), nullptr);
}

TEST(Notifications, ChangesFromTwoOtherProcessesArriveWithinASecond)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    Watch watch(kWatchedKeys, kWatchedPatterns);

    // Runs a program that changes the machine, then waits up to three seconds for the key. The key
    // must still have arrived within one second.
    const auto runAndTime = [&](const QString& program, const QStringList& args,
                                const QString& key) {
        QProcess process;
        process.start(program, args);
        ASSERT_TRUE(process.waitForFinished(10000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString()
                                         << process.readAllStandardOutput().toStdString();
        // The timer starts after the process exits, so start-up time does not count toward the
        // one-second limit.
        QElapsedTimer sinceExit;
        sinceExit.start();
        ASSERT_TRUE(spinUntil([&] { return watch.allKeys().contains(key); }, 3000))
            << key.toStdString() << " not seen; got " << watch.allKeys().join(' ').toStdString();
        EXPECT_LT(sinceExit.elapsed(), 1000);
    };
    runAndTime(QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-system"),
        {QStringLiteral("link"), QStringLiteral("en5"), QStringLiteral("down")},
        QStringLiteral("State:/Network/Interface/en5/Link"));
    runAndTime(QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-platform-helper"),
        {QStringLiteral("commit")}, QStringLiteral("Setup:/"));
}
