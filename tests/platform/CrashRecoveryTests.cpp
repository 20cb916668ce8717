// What a killed process leaves in a system root or beside the user defaults, and what the
// next start makes of it.

#include "PlatformTestSupport.h"
#include "TempRoot.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;
using namespace platformtest;

// ensureMachine writes hardware.json, preferences.json and state.json. Deleting the last two
// reproduces a kill after the first file was written. The next session must seed the other two
// again, leaving hardware.json byte for byte as it was and giving en0 a nonzero index.
TEST(CrashRecovery, ASeedStoppedAfterTheHardwareIsFinished)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    const QByteArray hardware = readFile(root.file(QStringLiteral("hardware.json")));
    // What a kill between the first and the second file of the seeding leaves.
    ASSERT_TRUE(QFile::remove(root.file(QStringLiteral("preferences.json"))));
    ASSERT_TRUE(QFile::remove(root.file(QStringLiteral("state.json"))));

    const auto session = preferencesCreate(QStringLiteral("t"));
    ASSERT_TRUE(session) << errorString(error()).toStdString();
    EXPECT_EQ(networkSetCopyServices(networkSetCopyCurrent(session))->size(), 5u);
    EXPECT_EQ(readFile(root.file(QStringLiteral("hardware.json"))), hardware);
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("state.json"))));
    EXPECT_NE(interfaceNameToIndex(QStringLiteral("en0")), 0u);
}

// Even with state.json gone, a preferences.json that does not parse makes create fail with an
// error that names the file. The damaged bytes are left as they were.
TEST(CrashRecovery, DamagedPreferencesAreRefusedNotSeededOver)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    ASSERT_TRUE(QFile::remove(root.file(QStringLiteral("state.json"))));
    writeFile(root.file(QStringLiteral("preferences.json")), "{damaged");
    EXPECT_EQ(preferencesCreate(QStringLiteral("t")), nullptr);
    EXPECT_TRUE(errorString(error()).contains(QStringLiteral("preferences.json: not valid JSON")));
    EXPECT_EQ(readFile(root.file(QStringLiteral("preferences.json"))), QByteArray("{damaged"));
}

// Temporary files matching the writers' naming, and a probe file, are planted next to an unrelated
// notes.txt and a half-written defaults file. After opening a session and making one defaults
// write, all leftovers are gone, notes.txt stays, and the new key reads back.
TEST(CrashRecovery, LeftoversOfAKilledWriterGoAtTheNextOpen)
{
    TempRoot root;
    QDir().mkpath(root.path());
    const QStringList leftovers{QStringLiteral("preferences.json.tmp-4242-0-x1"),
        QStringLiteral("hardware.json.tmp-4242-1-x2"), QStringLiteral("state.json.tmp-4242-2-x3"),
        QStringLiteral(".probe-4242-0")};
    for (const QString& name : leftovers)
        writeFile(root.file(name), "half");
    writeFile(root.file(QStringLiteral("notes.txt")), "mine");
    const QString defaultsLeftover = root.defaultsPath() + QStringLiteral(".tmp-4242-3-x4");
    writeFile(defaultsLeftover, "{\"half");

    ASSERT_TRUE(preferencesCreate(QStringLiteral("t"))) << errorString(error()).toStdString();
    UserDefaults(root.defaultsPath()).set(QStringLiteral("k"), 1);

    for (const QString& name : leftovers)
        EXPECT_FALSE(QFile::exists(root.file(name))) << name.toStdString();
    EXPECT_FALSE(QFile::exists(defaultsLeftover));
    EXPECT_TRUE(QFile::exists(root.file(QStringLiteral("notes.txt"))));
    EXPECT_EQ(UserDefaults(root.defaultsPath()).object(QStringLiteral("k")), QVariant(1));
}

// .lock is replaced by a symbolic link to a path outside the root. Opening a session still works,
// but the commit, which needs the lock, must fail with a lock error and must not create the
// target.
TEST(CrashRecovery, LockAndProbeDoNotFollowSymbolicLinks)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    const QString target = root.path() + QStringLiteral("/../planted");
    ASSERT_TRUE(QFile::remove(root.file(QStringLiteral(".lock"))));
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                  QFile::encodeName(root.file(QStringLiteral(".lock"))).constData()),
        0);
    // A commit needs the lock: it fails rather than create or lock the planted file.
    const auto prefs = writableSession();
    ASSERT_TRUE(prefs);
    EXPECT_FALSE(preferencesCommitChanges(prefs));
    EXPECT_TRUE(errorString(error()).contains(QStringLiteral("cannot be locked")));
    EXPECT_FALSE(QFile::exists(target));
}
