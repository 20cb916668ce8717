// Files reached through symbolic links (a synced folder, a dotfiles setup): every write lands in
// the file the link leads to and the link stays; a commit through a link locks that file.

#include "PlatformTestSupport.h"
#include "TempRoot.h"

#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;
using namespace platformtest;

namespace
{

// Makes a symbolic link at `at` that holds exactly `text`, so a relative text stays relative and
// is resolved against the link's own folder when followed; returns false when symlink fails, as it
// does when something already exists at `at`.
bool makeLink(const QByteArray& text, const QString& at)
{
    return ::symlink(text.constData(), QFile::encodeName(at).constData()) == 0;
}

// What the link at `path` holds; empty when `path` is not a link.
QByteArray linkText(const QString& path)
{
    char buffer[4096];
    // readlink adds no terminating NUL, so the returned count gives the length; a failure (-1) or
    // a count of zero gives an empty result, which callers read as "not a link".
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n > 0 ? QByteArray(buffer, n) : QByteArray();
}

mode_t modeOf(const QString& path)
{
    struct stat st {
    };
    // stat follows links, so a link reports the mode of the file it leads to; only the permission
    // bits are kept, so a file set to 0640 compares equal to 0640, and a path that cannot be
    // stat'ed gives 0.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

QJsonObject jsonIn(const QString& path)
{
    // Contents that do not parse as a JSON object give an empty object, so a later value lookup
    // yields an undefined value and the check fails there.
    return QJsonDocument::fromJson(readFile(path)).object();
}

// Files a write left beside its target: temporary copies that were never renamed.
QStringList leftovers(const QString& folder)
{
    // Hidden is included so temporaries whose names start with a dot are counted too; an empty
    // list means every temporary copy was renamed into place or removed.
    return QDir(folder).entryList({QStringLiteral("*.tmp-*")}, QDir::Files | QDir::Hidden);
}

QString currentSetNameIn(const PreferencesRef& prefs)
{
    // A null session gives an empty string, so a session that failed to open shows up as a
    // mismatch in the caller's check.
    return prefs ? networkSetGetName(networkSetCopyCurrent(prefs)).value_or(QString()) : QString();
}

} // namespace

TEST(LinkedFiles, ADefaultsWriteLandsInTheFileTheLinkLeadsTo)
{
    struct Case {
        const char* name;
        // Made in the test's folder, which holds "defaults.json" (the path written) and a
        // folder "synced"; gives the file the write must land in.
        std::function<QString(const QString& folder)> setUp;
        bool existing; // the target held a key before
    };
    // Each case puts its target under "synced", apart from the link's folder, so a temporary left
    // beside the link and one left beside the target are looked for separately.
    const auto synced
        = [](const QString& folder) -> QString { return folder + QStringLiteral("/synced"); };
    const QList<Case> cases{
        {"absolute link",
            [&](const QString& folder) -> QString {
                // The link holds the full target path, so following it does not depend on which
                // folder the link sits in.
                const QString target = synced(folder) + QStringLiteral("/kestrune.json");
                makeLink(QFile::encodeName(target), folder + QStringLiteral("/defaults.json"));
                return target;
            },
            true},
        {"relative link, read from the link's own folder",
            [&](const QString& folder) -> QString {
                // The text is relative, so it must be resolved against the folder that holds
                // defaults.json, not against the process's working directory.
                makeLink("synced/kestrune.json", folder + QStringLiteral("/defaults.json"));
                return synced(folder) + QStringLiteral("/kestrune.json");
            },
            true},
        {"chain of links, the second relative to its own folder",
            [&](const QString& folder) -> QString {
                makeLink("synced/hop.json", folder + QStringLiteral("/defaults.json"));
                // This second link sits inside synced, so its "../" climbs back out of synced
                // before going down into deeper; both hops must be resolved, each from its own
                // folder.
                makeLink(
                    "../synced/deeper/kestrune.json", synced(folder) + QStringLiteral("/hop.json"));
                // The folder is made after the links, since a link may name a path that does not
                // exist yet.
                QDir().mkpath(synced(folder) + QStringLiteral("/deeper"));
                return synced(folder) + QStringLiteral("/deeper/kestrune.json");
            },
            true},
        {"link to a file not made yet, in a folder that exists",
            [&](const QString& folder) -> QString {
                // The file the link names does not exist, so the write must create it there
                // instead of putting a regular file in place of the link.
                makeLink("synced/new.json", folder + QStringLiteral("/defaults.json"));
                return synced(folder) + QStringLiteral("/new.json");
            },
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root for each case, so links and files from one case are not seen by the next.
        TempRoot root;
        const QString folder = QFileInfo(root.defaultsPath()).absolutePath();
        ASSERT_TRUE(QDir().mkpath(synced(folder)));
        const QString target = c.setUp(folder);
        const QByteArray link = linkText(root.defaultsPath());
        // Checks that setUp really made a link; if symlink had failed, a write to a plain
        // defaults.json would pass every later check.
        ASSERT_FALSE(link.isEmpty());
        if (c.existing) {
            // The target gets a key of its own and the mode 0640, so the checks below can tell a
            // write that merged into the file and kept its permissions from one that put a new
            // file in its place.
            writeFile(target, R"({"mine": "kept"})");
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
        }

        // The one write under test, made through the link's path; the UserDefaults object is
        // destroyed at the end of the statement.
        UserDefaults(root.defaultsPath()).set(QStringLiteral("Kestrune.appearance"), "dark");

        // The link must hold the very same text afterwards; a temporary renamed onto the link's
        // path would have replaced the link with a plain file.
        EXPECT_EQ(linkText(root.defaultsPath()), link);
        const QJsonObject written = jsonIn(target);
        EXPECT_EQ(written.value(QStringLiteral("Kestrune.appearance")).toString(), "dark");
        if (c.existing) {
            EXPECT_EQ(written.value(QStringLiteral("mine")).toString(), "kept");
            EXPECT_EQ(modeOf(target), 0640u);
        }
        // A new reader opened through the link must find the value, so reading follows the link
        // the same way writing does.
        EXPECT_EQ(UserDefaults(root.defaultsPath()).object(QStringLiteral("Kestrune.appearance")),
            "dark");
        // Both folders are checked, since a temporary copy could be made beside the link or beside
        // the target.
        EXPECT_EQ(leftovers(folder), QStringList());
        EXPECT_EQ(leftovers(QFileInfo(target).absolutePath()), QStringList());
    }
}

TEST(LinkedFiles, ALinkNamingItsTargetInBytesThatAreNotUTF8IsNotWrittenOver)
{
    TempRoot root;
    // The folder is kept as bytes so the target's name can be built from bytes that never pass
    // through QString.
    const QByteArray folder = QFile::encodeName(QFileInfo(root.defaultsPath()).absolutePath());
    const QByteArray target = folder + QByteArray("/caf\xe9.json"); // Latin-1, as older tools did
    {
        // The file is first made under a plain name, which Qt can open.
        QFile file(QFile::decodeName(folder) + QStringLiteral("/scratch"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"mine": "kept"})");
    }
    const QByteArray scratch = folder + QByteArray("/scratch");
    // ::rename takes raw bytes, so the file ends up with exactly the name built above.
    ASSERT_EQ(::rename(scratch.constData(), target.constData()), 0);
    // The link holds the raw bytes of the target's name.
    ASSERT_TRUE(makeLink(target, root.defaultsPath()));

    // Its result is not checked here; the test looks only at the link and the target's contents
    // afterwards.
    UserDefaults(root.defaultsPath()).set(QStringLiteral("k"), 1);

    // Nothing reaches that file by a name Qt can give: the write is refused, not sent to a
    // plain file that would cut the link off.
    EXPECT_EQ(linkText(root.defaultsPath()), target);
    // POSIX open with the raw bytes reaches the target without any name conversion by Qt.
    const int fd = ::open(target.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    char buffer[64];
    // The 16-byte original text fits the 64-byte buffer, so one read returns all of it.
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    EXPECT_EQ(QByteArray(buffer, int(n)), R"({"mine": "kept"})");
}

TEST(LinkedFiles, TwoProcessesNamingTheDefaultsByTheLinkAndByItsTargetKeepEachOthersKeys)
{
    TempRoot root;
    const QString target
        = QFileInfo(root.defaultsPath()).absolutePath() + QStringLiteral("/synced/kestrune.json");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
    ASSERT_TRUE(makeLink("synced/kestrune.json", root.defaultsPath()));
    // 60 keys from each of the two writers, so 120 keys must all survive.
    constexpr int kKeys = 60;
    std::vector<std::unique_ptr<QProcess>> writers;
    // One helper is given the link's path and the other the target's path, both through the
    // environment; they name the same file by two paths, so their locking has to meet on the one
    // file for neither to overwrite the other's keys.
    for (const QString& path : {root.defaultsPath(), target}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("KESTRUNE_DEFAULTS"), path);
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The "link." or "target." prefix keeps the two writers' keys apart, so a missing key can
        // only come from one writer overwriting the other.
        process->start(QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-platform-helper"),
            {QStringLiteral("defaults-writer"), path == target ? "target." : "link.",
                QString::number(kKeys)});
        writers.push_back(std::move(process));
    }
    for (const auto& process : writers) {
        // A generous two-minute wait, since both helpers contend for the same file 60 times each.
        ASSERT_TRUE(process->waitForFinished(120000));
        ASSERT_EQ(process->exitCode(), 0);
    }
    // The link must still be a link after both writers are done.
    EXPECT_FALSE(linkText(root.defaultsPath()).isEmpty());
    UserDefaults defaults(target);
    int lost = 0;
    for (const QString& prefix : {QStringLiteral("link."), QStringLiteral("target.")})
        for (int i = 0; i < kKeys; ++i)
            lost += defaults.object(prefix + QString::number(i)) != QVariant(i);
    EXPECT_EQ(lost, 0);
}

namespace
{

// The machine's preferences.json moved into a folder of its own and linked from the root.
class LinkedPreferences : public ::testing::Test
{
protected:
    // Makes the machine files, moves preferences.json into a sibling folder under another name,
    // network.json, and puts a relative link in its place, so the link's name and the target's
    // name differ.
    void SetUp() override
    {
        ASSERT_FALSE(SystemRoot().ensureMachine());
        ASSERT_TRUE(QDir().mkpath(elsewhere()));
        ASSERT_TRUE(QFile::rename(root.file(QStringLiteral("preferences.json")), target()));
        // The text is relative to the root folder; "../elsewhere" climbs out of it to the sibling.
        ASSERT_TRUE(makeLink("../elsewhere/network.json", link()));
    }

    // The path is built with "/.." rather than resolved, so it names a folder beside the root
    // folder, outside it.
    QString elsewhere() const { return root.path() + QStringLiteral("/../elsewhere"); }
    QString target() const { return elsewhere() + QStringLiteral("/network.json"); }
    QString link() const { return root.file(QStringLiteral("preferences.json")); }

    // A member, so SetUp and the test body work on the same root and its files last as long as the
    // fixture.
    TempRoot root;
};

} // namespace

TEST_F(LinkedPreferences, ACommitWritesTheFileTheLinkLeadsToAndKeepsTheLink)
{
    AuthorizationRef auth;
    // Asks for the right to write network preferences, so the session on the target's own name
    // below can commit.
    authorizationCreate({QStringLiteral("system.preferences.network")}, 0x13, &auth);
    // A session on the target itself, opened before the commit through the link.
    const auto direct = preferencesCreateWithAuthorization(QStringLiteral("d"), target(), auth);
    ASSERT_TRUE(direct);
    // This session opens the root's preferences.json, which is the link.
    const auto prefs = writableSession();
    ASSERT_TRUE(prefs);
    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(prefs), QStringLiteral("Synced")));
    ASSERT_TRUE(commitAndApply(prefs)) << errorString(error()).toStdString();

    // The commit must leave the link holding its text, not a plain file.
    EXPECT_EQ(linkText(link()), "../elsewhere/network.json");
    // Reading by the target's name and by the default path both see the committed name.
    EXPECT_EQ(currentSetNameIn(preferencesCreate(QStringLiteral("r"), target())), "Synced");
    EXPECT_EQ(currentSetNameIn(preferencesCreate(QStringLiteral("r"))), "Synced");
    EXPECT_EQ(leftovers(elsewhere()), QStringList());
    // One file, one generation: the session on the other name of it is stale now.
    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(direct), QStringLiteral("Lost")));
    // The commit by the other name must fail as stale and write nothing.
    EXPECT_FALSE(preferencesCommitChanges(direct));
    EXPECT_EQ(error(), kStatusStale);
    EXPECT_EQ(currentSetNameIn(preferencesCreate(QStringLiteral("r"), target())), "Synced");
}

TEST_F(LinkedPreferences, ACommitThroughTheLinkWaitsForTheLockOfTheTargetsFolder)
{
    // Held as a session on the target itself holds it while it commits.
    const int fd = ::open(QFile::encodeName(elsewhere() + QStringLiteral("/.lock")).constData(),
        O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // An exclusive flock on ".lock" in the target's folder, not in the root; a committer going
    // through the link must lock where the file really lives to be held back here.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    QProcess committer;
    committer.start(
        QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-platform-helper"), {QStringLiteral("commit")});
    ASSERT_TRUE(committer.waitForStarted());
    // For half a second the helper must still be running; finishing in that time means it
    // committed while the lock was held.
    EXPECT_FALSE(committer.waitForFinished(500)) << "committed past the lock";
    ::flock(fd, LOCK_UN);
    ::close(fd);
    // Once the lock is released the commit must go through within ten seconds.
    ASSERT_TRUE(committer.waitForFinished(10000));
    EXPECT_EQ(committer.exitCode(), 0);
    EXPECT_EQ(linkText(link()), "../elsewhere/network.json");
    // "Moved" is the name the helper's commit leaves in the file, read here by the target's name.
    EXPECT_EQ(currentSetNameIn(preferencesCreate(QStringLiteral("r"), target())), "Moved");
}

TEST_F(LinkedPreferences, TheToolWritesEveryMachineFileWhereItsLinkLeads)
{
    // Moves hardware.json and state.json beside network.json and links each from the root, so all
    // three machine files are links.
    for (const char* name : {"hardware.json", "state.json"}) {
        const QString file = root.file(QString::fromLatin1(name));
        ASSERT_TRUE(
            QFile::rename(file, elsewhere() + QLatin1Char('/') + QString::fromLatin1(name)));
        ASSERT_TRUE(makeLink(QByteArray("../elsewhere/") + name, file));
    }
    const QString state = elsewhere() + QStringLiteral("/state.json");
    // Snapshot of state.json's bytes before either command, for the check after "link".
    const QByteArray before = readFile(state);
    // A change of the hardware writes hardware.json and derives state.json; a reset replaces
    // all three together.
    for (const QStringList& command : {QStringList{"link", "en7", "up"}, QStringList{"reset"}}) {
        SCOPED_TRACE(command.join(u' ').toStdString());
        // Runs the command-line tool on the root and captures its exit status and error output.
        const ToolRun run = tool(command);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(linkText(link()), "../elsewhere/network.json");
        // After each command every machine file must still be a link with its original text.
        for (const char* name : {"hardware.json", "state.json"})
            EXPECT_EQ(
                linkText(root.file(QString::fromLatin1(name))), QByteArray("../elsewhere/") + name)
                << name;
        EXPECT_EQ(leftovers(elsewhere()), QStringList());
        const auto interfaces = SystemRoot().interfaces();
        ASSERT_TRUE(interfaces);
        for (const HardwareInterfaceFacts& f : *interfaces) {
            if (f.bsdName == QStringLiteral("en7")) {
                // The expected state is true after "link en7 up" and false after "reset", so the
                // reset must leave en7's link down again.
                EXPECT_EQ(f.linkUp, command.first() == QStringLiteral("link"));
            }
        }
        if (command.first() == QStringLiteral("link")) {
            // Only the hardware change is checked for a changed state.json, since state.json is
            // derived from hardware.json.
            EXPECT_NE(readFile(state), before);
        }
    }
    // After the reset the current set is back to its initial name, read through the link.
    EXPECT_EQ(currentSetNameIn(preferencesCreate(QStringLiteral("r"))), "Automatic");
}

TEST_F(LinkedPreferences, AWatchOnTheRootHearsAWriteWhereTheLinkLeads)
{
    // A session on the file the link leads to, by that name: nothing in the root changes when
    // it commits (asking for the right probes the root, so that comes first).
    AuthorizationRef auth;
    authorizationCreate({QStringLiteral("system.preferences.network")}, 0x13, &auth);
    const auto direct = preferencesCreateWithAuthorization(QStringLiteral("d"), target(), auth);
    ASSERT_TRUE(direct);
    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(direct), QStringLiteral("Synced")));
    // Each call of the callback appends one batch of changed keys.
    QList<QStringList> calls;
    const DynamicStoreRef store = dynamicStoreCreate(
        QStringLiteral("watch"), [&](const QStringList& changed) { calls.append(changed); });
    // The pattern matches every key that starts with "Setup:".
    ASSERT_TRUE(dynamicStoreSetNotificationKeys(store, {}, {QStringLiteral("Setup:.*")}));
    const RunLoopSourceRef source = dynamicStoreCreateRunLoopSource(store, 0);
    runLoopAddSource(source);
    // Spinning first lets any notification already pending be delivered, so an empty list really
    // is the baseline before the commit.
    spin(100);
    ASSERT_TRUE(calls.isEmpty());
    ASSERT_TRUE(preferencesCommitChanges(direct));
    // The commit went through the target's name only, yet the watch on the root must hear it.
    EXPECT_TRUE(spinUntil([&] { return !calls.isEmpty(); }));
    runLoopRemoveSource(source);
}
