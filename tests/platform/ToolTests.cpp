// The kestrune-system administration command.

#include "PlatformTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <gtest/gtest.h>

using namespace platform;

using platformtest::tool;
using platformtest::ToolRun;

TEST(Tool, ShowOnAFreshRootPrintsTheSampleMachine)
{
    TempRoot root;
    // No ensureMachine call precedes this run, so the sample adapters, services and interface list
    // checked below must come from the tool's own handling of a fresh root.
    const ToolRun run = tool({QStringLiteral("show")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // The adapter lines are matched with their exact column padding, so any change to the width of
    // the name or type columns fails these checks even if the content is right.
    for (const char* expected : {"Adapters:", "en0     Ethernet   \"Ethernet\"",
             "en1     IEEE80211  \"Wi-Fi\"", "en7     Ethernet   \"USB 10/100/1000 LAN\"",
             "attached, link down", "* Automatic (current)", "3. DOCK", "4. USB 10/100/1000 LAN",
             "5. VPN", "(no interface)", "VLANs:\n  (none)",
             "interfaces: en0 (up) en1 (up) en5 (up) en7 (down)"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(expected))) << expected;
    // A successful show must leave stderr completely empty, not just free of errors.
    EXPECT_TRUE(run.err.isEmpty());
}

// One tool invocation and a predicate evaluated afterwards through the library in this test
// process; name becomes the generated test suffix.
struct CommandCase {
    const char* name;
    QStringList args;
    std::function<bool()> holds;
};

class ToolCommands : public ::testing::TestWithParam<CommandCase>
{
};

TEST_P(ToolCommands, ChangeTheMachine)
{
    TempRoot root;
    // Here ensureMachine, like setAttached, setMachineFacts and addInterface below, reports
    // success with a false result, so every setup step asserts false.
    ASSERT_FALSE(SystemRoot().ensureMachine());
    const ToolRun run = tool(GetParam().args);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // holds runs after the tool process has exited, so it sees only what the tool left behind in
    // the root's files.
    EXPECT_TRUE(GetParam().holds());
}

namespace
{

// Returns a default-constructed facts value when no adapter has that BSD name, so a predicate
// about a missing adapter reads default fields instead of failing.
HardwareInterfaceFacts facts(const QString& bsd)
{
    const auto interfaces = SystemRoot().interfaces();
    for (const auto& f : *interfaces)
        if (f.bsdName == bsd)
            return f;
    return {};
}

} // namespace

// Detach is checked twice: the adapter reads as not attached, and interfaceNameToIndex no longer
// resolves it (0). FaultCommit and FaultApplyCleared show that a fault set by the tool outlives
// the tool and affects later sessions in this process.
INSTANTIATE_TEST_SUITE_P(Platform, ToolCommands,
    ::testing::Values(
        CommandCase{"Detach", {"detach", "en5"},
            [] { return !facts("en5").attached && interfaceNameToIndex("en5") == 0; }},
        CommandCase{"Attach", {"attach", "en7"}, [] { return facts("en7").attached; }},
        CommandCase{"LinkDown", {"link", "en0", "down"}, [] { return !facts("en0").linkUp; }},
        CommandCase{"LinkUp", {"link", "en7", "up"}, [] { return facts("en7").linkUp; }},
        CommandCase{"AuthDeny", {"auth", "deny"},
            [] { return SystemRoot().authorizationAnswer() == errAuthorizationDenied; }},
        CommandCase{"AuthStatus", {"auth", "-60008"},
            [] { return SystemRoot().authorizationAnswer() == -60008; }},
        CommandCase{"FaultCommit", {"fault", "commit", "Disk", "full"},
            [] {
                // The trailing arguments "Disk" and "full" are joined with a space into the
                // message that errorString must return for the injected commit failure.
                const auto prefs = platformtest::writableSession();
                return !preferencesCommitChanges(prefs)
                    && errorString(error()) == QStringLiteral("Disk full");
            }},
        CommandCase{"FaultApplyCleared", {"fault", "apply", "none"},
            [] { return preferencesApplyChanges(platformtest::writableSession()); }},
        CommandCase{"Reset", {"reset"}, [] { return facts("en0").linkUp; }}),
    [](const auto& info) { return std::string(info.param.name); });

// message only has to appear somewhere in the single stderr line.
struct ToolErrorCase {
    const char* name;
    QStringList args;
    const char* message;
};

class ToolErrors : public ::testing::TestWithParam<ToolErrorCase>
{
};

TEST_P(ToolErrors, AreOneLineAndAFailingStatus)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    const ToolRun run = tool(GetParam().args);
    // Every error case must fail, print nothing on stdout and put exactly one newline on stderr.
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(GetParam().message))) << run.err.toStdString();
}

// A link state other than up or down is reported as an unknown command, not as a bad state.
INSTANTIATE_TEST_SUITE_P(Platform, ToolErrors,
    ::testing::Values(ToolErrorCase{"UnknownAdapter", {"detach", "en9"}, "there is no adapter en9"},
        ToolErrorCase{"BadLinkState", {"link", "en5", "sideways"}, "unknown command"},
        ToolErrorCase{"BadAnswer", {"auth", "perhaps"}, "allow, deny, cancel or a status"},
        ToolErrorCase{"UnknownCommand", {"frobnicate"}, "unknown command"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tool, AnUnreadableRootIsOneLineNamingTheFile)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    // hardware.json is overwritten with text that is not JSON, after ensureMachine has already
    // created it.
    ASSERT_TRUE(platformtest::writeFile(root.file(QStringLiteral("hardware.json")), "{oops"));
    // Both a read-only command and a changing one must report the damaged file by its full path in
    // one line.
    for (const QStringList& args : {QStringList{"show"}, QStringList{"link", "en5", "down"}}) {
        const ToolRun run = tool(args);
        EXPECT_NE(run.status, 0);
        EXPECT_EQ(run.err.count(QLatin1Char('\n')), 1);
        EXPECT_TRUE(run.err.contains(
            root.file(QStringLiteral("hardware.json")) + QStringLiteral(": not valid JSON")))
            << run.err.toStdString();
    }
}

TEST(Tool, ShowWritesControlCharactersOfNamesEscaped)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    // The name holds ESC and BEL sequences, a CR LF pair, a backslash and U+0085, a control
    // character outside ASCII.
    const QString hostile = QStringLiteral("Stage\x1b]0;owned\x07\x1b[2J\r\nforged \\ line\u0085");
    {
        const auto prefs = platformtest::writableSession();
        const auto vlan
            = vlanInterfaceCreate(prefs, platformtest::capableInterface(QStringLiteral("en0")), 10);
        ASSERT_TRUE(vlan);
        ASSERT_TRUE(vlanInterfaceSetLocalizedDisplayName(vlan, hostile));
        ASSERT_TRUE(platformtest::commitAndApply(prefs));
    }
    // The same text is also given as the first machine fact, so show prints it twice, which is why
    // the escaped form is counted as 2 below.
    ASSERT_FALSE(SystemRoot().setMachineFacts({hostile, QStringLiteral("host"), {}}));
    const ToolRun run = tool({QStringLiteral("show")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    for (const QChar c : run.out) {
        // Control means below 0x20 or in the Cc category, which also covers DEL and U+0085; only
        // the tool's own newlines may remain.
        const bool control = c.unicode() < 0x20 || c.category() == QChar::Other_Control;
        EXPECT_TRUE(!control || c == u'\n') << "control character " << int(c.unicode());
    }
    const QString escaped
        = QStringLiteral("Stage\\x1b]0;owned\\x07\\x1b[2J\\x0d\\x0aforged \\\\ line\\u{85}");
    EXPECT_EQ(run.out.count(escaped), 2) << run.out.toStdString();
}

TEST(Tool, DetachOnDamagedPreferencesFailsAndChangesNothing)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    const QString prefsPath = root.file(QStringLiteral("preferences.json"));
    // Sets holds a number where a list is required, so preferences.json is readable JSON but of
    // the wrong shape.
    ASSERT_TRUE(platformtest::writeFile(prefsPath, "{\"Sets\": 5}"));
    const QString hardwarePath = root.file(QStringLiteral("hardware.json"));
    const QByteArray before = platformtest::readFile(hardwarePath);
    // Requiring a non-empty snapshot keeps the later comparison from passing on two empty reads.
    ASSERT_FALSE(before.isEmpty());

    const ToolRun run = tool({QStringLiteral("detach"), QStringLiteral("en5")});
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.err.contains(prefsPath + QStringLiteral(": Sets is not a list")))
        << run.err.toStdString();
    const QByteArray after = platformtest::readFile(hardwarePath);
    ASSERT_FALSE(after.isEmpty());
    // hardware.json must be byte-identical, so the detach must reject the bad preferences before
    // it writes any hardware state.
    EXPECT_EQ(after, before);
}

namespace
{

// What could steer a terminal or reorder a line; a line break is the tool's own.
bool steers(const QString& text)
{
    // Iterating code points keeps a valid surrogate pair as one character, while a lone surrogate
    // stays a surrogate code point and is caught by Other_Surrogate.
    for (const char32_t c : text.toUcs4()) {
        const auto category = QChar::category(c);
        // Besides controls and line or paragraph separators, this rejects every bidi embedding,
        // override and isolate control and the three directional marks, any of which can reorder
        // displayed text.
        if ((category == QChar::Other_Control && c != u'\n') || category == QChar::Other_Surrogate
            || category == QChar::Separator_Line || category == QChar::Separator_Paragraph
            || QChar::direction(c) == QChar::DirRLO || QChar::direction(c) == QChar::DirLRO
            || QChar::direction(c) == QChar::DirRLE || QChar::direction(c) == QChar::DirLRE
            || QChar::direction(c) == QChar::DirPDF || QChar::direction(c) == QChar::DirLRI
            || QChar::direction(c) == QChar::DirRLI || QChar::direction(c) == QChar::DirFSI
            || QChar::direction(c) == QChar::DirPDI || c == 0x200E || c == 0x200F || c == 0x061C)
            return true;
    }
    return false;
}

} // namespace

TEST(Tool, NamesFromTheFilesReachNeitherStreamRaw)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    HardwareInterfaceFacts hostile = platformtest::ethernet(QStringLiteral("en7\x1b[31mRED\x07"));
    // The display name adds an override, an isolate, a mark, a line separator, a valid pair for
    // U+E0001 and a lone high surrogate 0xD800.
    hostile.displayName = QStringLiteral("Dock \u202Eevil\u2066\u200F\u2028") + QChar(0xDB40)
        + QChar(0xDC01) + QChar(0xD800);
    ASSERT_FALSE(SystemRoot().addInterface(hostile));
    const QString name = QStringLiteral("en7\\x1b[31mRED\\x07");
    const QString displayName
        = QStringLiteral("Dock \\u{202e}evil\\u{2066}\\u{200f}\\u{2028}\U000E0001\\u{d800}");
    const struct {
        QStringList args;
        bool fails;
        QString escaped; // on the stream the command writes
    } cases[] = {
        {{"attach", "nosuch"}, true, name},
        {{"link", "nosuch", "up"}, true, name},
        {{"show"}, false, displayName},
        {{"show"}, false, QStringLiteral("  ") + name},
    };
    for (const auto& c : cases) {
        const ToolRun run = tool(c.args);
        // Only failure versus success is compared, not a particular status.
        EXPECT_EQ(run.status != 0, c.fails) << run.err.toStdString();
        EXPECT_FALSE(steers(run.out)) << run.out.toStdString();
        EXPECT_FALSE(steers(run.err)) << run.err.toStdString();
        EXPECT_TRUE((c.fails ? run.err : run.out).contains(c.escaped))
            << c.args.join(' ').toStdString() << '\n'
            << QString(run.out + run.err).toStdString();
    }
}

namespace
{

struct DamagedBeforeReset {
    const char* name;
    // Each of these commits renames the current set, so the session has committed that many times
    // before the file is damaged.
    int commitsBefore; // by the session that must be stale afterwards
    const char* contents; // of preferences.json when reset runs
};

class ResetOverDamage : public ::testing::TestWithParam<DamagedBeforeReset>
{
};

} // namespace

// Whatever the old file holds, even an older generation than the session's, a session opened
// before a reset cannot commit over it.
TEST_P(ResetOverDamage, LeavesEverySessionOpenedBeforeStale)
{
    TempRoot root;
    // The session is opened before any commit or damage and kept across the reset.
    const auto prefs = platformtest::writableSession();
    ASSERT_TRUE(prefs);
    for (int i = 0; i < GetParam().commitsBefore; ++i) {
        ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(prefs), QString::number(i)));
        ASSERT_TRUE(preferencesCommitChanges(prefs));
    }
    const QString prefsPath = root.file(QStringLiteral("preferences.json"));
    // The file is replaced directly, bypassing the session, so the reset starts from whatever the
    // case supplies.
    ASSERT_TRUE(platformtest::writeFile(prefsPath, GetParam().contents));

    const ToolRun run = tool({QStringLiteral("reset")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(prefs), QStringLiteral("Mine")));
    // The pre-reset session must be refused with kStatusStale even when the file it last saw was
    // damaged or named an older generation.
    EXPECT_FALSE(preferencesCommitChanges(prefs));
    EXPECT_EQ(error(), kStatusStale);
    // A fresh session reads the default set name, so the reset rewrote the preferences despite the
    // damage.
    EXPECT_EQ(networkSetGetName(networkSetCopyCurrent(platformtest::writableSession())),
        QStringLiteral("Automatic"));
}

INSTANTIATE_TEST_SUITE_P(Platform, ResetOverDamage,
    ::testing::Values(DamagedBeforeReset{"NotJSON", 0, "{broken"},
        DamagedBeforeReset{"Empty", 0, ""},
        DamagedBeforeReset{"WrongShape", 0, "{\"Generation\": 0, \"Sets\": 5}"},
        DamagedBeforeReset{"AnOlderGeneration", 2,
            "{\"Generation\": 2, \"Sets\": [], \"Services\": [], \"VLANs\": []}"}),
    [](const auto& info) { return std::string(info.param.name); });

// A running state that is a folder cannot be replaced: the reset refuses before it writes any
// file, and says so.
TEST(Tool, ResetThatCannotReplaceEveryFileChangesNone)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    // Detaching en5 and renaming the set make hardware and preferences differ from what a reset
    // would write, so any partial write would show in the comparison.
    ASSERT_FALSE(SystemRoot().setAttached(QStringLiteral("en5"), false));
    const auto session = platformtest::writableSession();
    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(session), QStringLiteral("Mine")));
    ASSERT_TRUE(preferencesCommitChanges(session));
    const QString statePath = root.file(QStringLiteral("state.json"));
    ASSERT_TRUE(QFile::remove(statePath));
    // state.json is replaced by a directory of the same name, which the reset cannot overwrite.
    ASSERT_TRUE(QDir().mkdir(statePath));
    QHash<QString, QByteArray> before;
    // Raw bytes of both files are captured so the check after the failing reset is exact.
    for (const char* name : {"hardware.json", "preferences.json"})
        before.insert(root.file(QString::fromUtf8(name)),
            platformtest::readFile(root.file(QString::fromUtf8(name))));

    const ToolRun run = tool({QStringLiteral("reset")});
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.err.contains(statePath)) << run.err.toStdString();
    // The error must name the blocking path and say outright that no file was changed.
    EXPECT_TRUE(run.err.contains(QStringLiteral("no file was changed"))) << run.err.toStdString();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(platformtest::readFile(it.key()), it.value()) << it.key().toStdString();
    // The directory itself must survive; the reset may not remove it to make room.
    EXPECT_TRUE(QFileInfo(statePath).isDir());
}
