// Preferences sessions: isolation, staging, commit and apply with their failures.

#include "PlatformTestSupport.h"

#include "platform/NetworkPreferences.h"
#include "platform/SystemRoot.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace platform;
using namespace platformtest;

namespace
{

// Name of the session's current set as that session sees it, so a change that is staged but not
// committed shows here only through the session that staged it.
std::optional<QString> currentSetName(const PreferencesRef& prefs)
{
    return networkSetGetName(networkSetCopyCurrent(prefs));
}

} // namespace

// A rename staged in `first` is seen only by `first`. `second`, opened before it, and `third`,
// opened after it, still read the old name, and preferences.json is unchanged byte for byte
// because nothing was committed.
TEST(Sessions, StagedChangesStayInTheirSessionAndDropWithIt)
{
    TempRoot root;
    const auto first = writableSession();
    const auto second = preferencesCreate(QStringLiteral("reader"));
    ASSERT_TRUE(first && second);
    const QByteArray before = readFile(root.file(QStringLiteral("preferences.json")));

    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(first), QStringLiteral("Office")));
    EXPECT_EQ(currentSetName(first), QStringLiteral("Office")); // later reads see it
    EXPECT_EQ(currentSetName(second), QStringLiteral("Automatic"));

    const auto third = preferencesCreate(QStringLiteral("reader"));
    EXPECT_EQ(currentSetName(third), QStringLiteral("Automatic"));
    EXPECT_EQ(readFile(root.file(QStringLiteral("preferences.json"))), before);
}

// Commit writes the file and apply reaches the system, and a reader opened afterwards sees the
// committed name.
TEST(Sessions, CommitAndApplyReachTheSystem)
{
    TempRoot root;
    const auto prefs = writableSession();
    ASSERT_TRUE(prefs);
    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(prefs), QStringLiteral("Office")));
    ASSERT_TRUE(commitAndApply(prefs));
    EXPECT_EQ(currentSetName(preferencesCreate(QStringLiteral("r"))), QStringLiteral("Office"));
    // The same session can go on committing: its snapshot follows its own commits.
    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(prefs), QStringLiteral("Home")));
    // This succeeds rather than being refused as stale, unlike the Stale case below, where another
    // session committed in between.
    EXPECT_TRUE(preferencesCommitChanges(prefs));
}

// The ways a commit is made to fail here: another session committed first, the commit step is
// given an injected fault, or the session was opened without the right to write.
enum class Failure { Stale, CommitFault, ReadOnly };

// One row of the table below: the failure to arrange, the status error() must report, and the
// message expected with it.
struct CommitFailureCase {
    const char* name;
    Failure failure;
    int code;
    const char* text; // empty: the standard text of the code
};

class CommitFailures : public ::testing::TestWithParam<CommitFailureCase>
{
};

// Each row stages a rename and expects the commit to return false with the row's code and message,
// leaving the file's bytes as they were just before the commit.
TEST_P(CommitFailures, RefuseAndWriteNothing)
{
    TempRoot root;
    const CommitFailureCase& c = GetParam();
    // A session from preferencesCreate is expected to be refused with kStatusAccessError; the
    // other two cases need a session that could write.
    PreferencesRef prefs = c.failure == Failure::ReadOnly ? preferencesCreate(QStringLiteral("r"))
                                                          : writableSession();
    ASSERT_TRUE(prefs);
    // `other` is opened after `prefs` and commits first, so `prefs` now holds a snapshot older
    // than the file.
    if (c.failure == Failure::Stale) {
        const auto other = writableSession();
        ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(other), QStringLiteral("Theirs")));
        ASSERT_TRUE(preferencesCommitChanges(other));
    }
    if (c.failure == Failure::CommitFault) {
        // SystemRoot calls report success with a false result here, as makeBlankMachine does
        // elsewhere; the fault's text is what errorString must return.
        ASSERT_FALSE(SystemRoot().setFault(FaultPoint::Commit, QStringLiteral("Disk is full")));
    }
    // Taken after the Stale case's own commit, so only the failing commit is checked for writing
    // nothing.
    const QByteArray before = readFile(root.file(QStringLiteral("preferences.json")));

    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(prefs), QStringLiteral("Mine")));
    EXPECT_FALSE(preferencesCommitChanges(prefs));
    EXPECT_EQ(error(), c.code);
    // An empty text accepts any non-empty message for the code.
    if (*c.text) {
        EXPECT_EQ(errorString(error()), QString::fromUtf8(c.text));
    } else
        EXPECT_FALSE(errorString(error()).isEmpty());
    EXPECT_EQ(readFile(root.file(QStringLiteral("preferences.json"))), before);
}

INSTANTIATE_TEST_SUITE_P(Platform, CommitFailures,
    ::testing::Values(CommitFailureCase{"Stale", Failure::Stale, kStatusStale, ""},
        CommitFailureCase{"InjectedFault", Failure::CommitFault, kStatusFailed, "Disk is full"},
        CommitFailureCase{"ReadOnly", Failure::ReadOnly, kStatusAccessError, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// An apply that fails after a good commit leaves state.json as it was and the commit in the file.
// Once the fault is cleared, the same session applies without committing again.
TEST(Sessions, ApplyFaultAfterCommitKeepsTheCommittedPreferences)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().setFault(FaultPoint::Apply, QStringLiteral("configd is away")));
    const auto prefs = writableSession();
    const QByteArray state = readFile(root.file(QStringLiteral("state.json")));
    ASSERT_TRUE(networkServiceSetEnabled(
        (*networkSetCopyServices(networkSetCopyCurrent(prefs)))[0], false));
    ASSERT_TRUE(preferencesCommitChanges(prefs));
    EXPECT_FALSE(preferencesApplyChanges(prefs));
    EXPECT_EQ(error(), kStatusFailed);
    EXPECT_EQ(errorString(error()), QStringLiteral("configd is away"));
    EXPECT_EQ(readFile(root.file(QStringLiteral("state.json"))), state);
    const auto reread = preferencesCreate(QStringLiteral("r"));
    // A new session reads the file, so this shows the disabled service was committed even though
    // apply failed.
    EXPECT_FALSE(
        networkServiceGetEnabled((*networkSetCopyServices(networkSetCopyCurrent(reread)))[0]));

    ASSERT_FALSE(SystemRoot().setFault(FaultPoint::Apply, std::nullopt));
    EXPECT_TRUE(preferencesApplyChanges(prefs));
}

// A session that can write needs an authorization holding the right: one created with no rights,
// and none at all, both give nullptr.
TEST(Sessions, WritableSessionNeedsTheRight)
{
    TempRoot root;
    AuthorizationRef unasked;
    ASSERT_EQ(authorizationCreate({}, 0, &unasked), 0);
    EXPECT_EQ(preferencesCreateWithAuthorization(QStringLiteral("w"), {}, unasked), nullptr);
    EXPECT_EQ(preferencesCreateWithAuthorization(QStringLiteral("w"), {}, nullptr), nullptr);
}

TEST(Sessions, SessionOnAFileOfItsOwnLeavesTheSystemAlone)
{
    TempRoot root;
    const QString own = root.path() + QStringLiteral("/../own.json");
    // Seed the system, then start the file as a copy of its preferences.
    ASSERT_TRUE(preferencesCreate(QStringLiteral("seed")));
    ASSERT_TRUE(QFile::copy(root.file(QStringLiteral("preferences.json")), own));
    const QByteArray system = readFile(root.file(QStringLiteral("preferences.json")));
    AuthorizationRef auth;
    authorizationCreate({QStringLiteral("system.preferences.network")}, 0x13, &auth);
    const auto prefs = preferencesCreateWithAuthorization(QStringLiteral("w"), own, auth);
    ASSERT_TRUE(prefs);
    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(prefs), QStringLiteral("Elsewhere")));
    ASSERT_TRUE(commitAndApply(prefs));
    EXPECT_EQ(
        currentSetName(preferencesCreate(QStringLiteral("r"), own)), QStringLiteral("Elsewhere"));
    EXPECT_EQ(readFile(root.file(QStringLiteral("preferences.json"))), system);
}

// With no file at the path, a writing session starts with no sets at all. The test makes one
// current and commits, and a reader of that path then finds it.
TEST(Sessions, AFileOfItsOwnThatDoesNotExistStartsEmpty)
{
    TempRoot root;
    const QString own = root.path() + QStringLiteral("/../new.json");
    AuthorizationRef auth;
    authorizationCreate({QStringLiteral("system.preferences.network")}, 0x13, &auth);
    const auto prefs = preferencesCreateWithAuthorization(QStringLiteral("w"), own, auth);
    ASSERT_TRUE(prefs);
    EXPECT_TRUE(networkSetCopyAll(prefs)->empty());
    const auto set = networkSetCreate(prefs);
    ASSERT_TRUE(networkSetSetName(set, QStringLiteral("Only")));
    ASSERT_TRUE(networkSetSetCurrent(set));
    ASSERT_TRUE(preferencesCommitChanges(prefs));
    EXPECT_EQ(currentSetName(preferencesCreate(QStringLiteral("r"), own)), QStringLiteral("Only"));
}
