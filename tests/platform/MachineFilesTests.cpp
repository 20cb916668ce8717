// Seeding, bad files, authorization answers, machine facts, user defaults and the bundle.

#include "PlatformTestSupport.h"

#include "platform/Machine.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace platform;
using namespace platformtest;

namespace
{

// Collects each service's name in the order given. A service without a name becomes an empty
// string, so it still takes one place in the compared list.
QStringList names(const std::vector<NetworkServiceRef>& services)
{
    QStringList out;
    for (const auto& s : services)
        out << networkServiceGetName(s).value_or(QString());
    return out;
}

} // namespace

TEST(Seeding, AnEmptyRootGetsTheSampleMachine)
{
    TempRoot root;
    const auto prefs = preferencesCreate(QStringLiteral("t"));
    ASSERT_TRUE(prefs);
    const auto sets = *networkSetCopyAll(prefs);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(networkSetGetName(sets[0]), "Automatic");
    EXPECT_EQ(networkSetGetSetID(networkSetCopyCurrent(prefs)), networkSetGetSetID(sets[0]));
    EXPECT_EQ(names(*networkSetCopyServices(sets[0])),
        (QStringList{"Ethernet", "Wi-Fi", "DOCK", "USB 10/100/1000 LAN", "VPN"}));
    EXPECT_TRUE(vlanInterfaceCopyAll(prefs)->empty());
    QStringList adapters;
    const auto interfaces = SystemRoot().interfaces();
    for (const auto& f : *interfaces)
        adapters << f.bsdName + QLatin1Char(':') + f.type + QLatin1Char(':') + f.displayName;
    EXPECT_EQ(adapters,
        (QStringList{"en0:Ethernet:Ethernet", "en1:IEEE80211:Wi-Fi",
            "en5:Ethernet:USB 10/100/1000 LAN", "en7:Ethernet:USB 10/100/1000 LAN"}));
    // Static, so the pattern is compiled once. It is anchored at both ends and allows only
    // upper-case hex, so a lower-case or braced UUID fails.
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    // value_or(QString()) turns a missing UUID into an empty string, which the pattern rejects, so
    // a missing UUID fails the check instead of throwing.
    EXPECT_TRUE(uuid.match(platformUUID().value_or(QString())).hasMatch());
    EXPECT_EQ(localizedComputerName(), hostName());
}

TEST(Seeding, ResetBringsTheSampleBackAndMakesOldSessionsStale)
{
    TempRoot root;
    // The session is opened before the reset, so it holds the machine as it was before.
    const auto prefs = writableSession();
    // setFault and reset both give a false result on success. A commit fault is planted first, yet
    // the commit below must still report kStatusStale.
    ASSERT_FALSE(SystemRoot().setFault(FaultPoint::Commit, QStringLiteral("x")));
    ASSERT_FALSE(SystemRoot().reset());
    // The reset has rebuilt the hardware, so the first interface has a BSD name again.
    EXPECT_FALSE(SystemRoot().interfaces()->at(0).bsdName.isEmpty());
    // Renaming inside the old session still succeeds. Only the commit is refused.
    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(prefs), QStringLiteral("Old")));
    EXPECT_FALSE(preferencesCommitChanges(prefs));
    // kStatusStale, not some other failure, is the status the stale session must report.
    EXPECT_EQ(error(), kStatusStale);
}

// One malformed file written over a seeded machine. The name becomes the suffix of the test's
// name.
struct BadFileCase {
    const char* name;
    const char* file;
    const char* content;
    const char* message; // what the message must say after the file's path
};

class BadFiles : public ::testing::TestWithParam<BadFileCase>
{
};

TEST_P(BadFiles, FailToOpenNamingTheFileAndLeaveItAlone)
{
    TempRoot root;
    // The machine is seeded first, so the case's file is the only bad one.
    ASSERT_FALSE(SystemRoot().ensureMachine());
    const BadFileCase& c = GetParam();
    const QString path = root.file(QString::fromLatin1(c.file));
    writeFile(path, c.content);
    // For example "<root>/preferences.json: Sets is not a list". startsWith lets the reader add
    // more after this text.
    const QString expected = path + QStringLiteral(": ") + QString::fromUtf8(c.message);

    // Three entry points read the machine: plain preferences, a writable session and showText.
    // Each must refuse it with the same message.
    EXPECT_EQ(preferencesCreate(QStringLiteral("t")), nullptr);
    EXPECT_TRUE(errorString(error()).startsWith(expected)) << errorString(error()).toStdString();
    EXPECT_FALSE(writableSession());
    QString problem;
    EXPECT_FALSE(SystemRoot().showText(&problem));
    EXPECT_TRUE(problem.startsWith(expected)) << problem.toStdString();
    // The file must be byte-for-byte unchanged, so a failed open never rewrites or reseeds a
    // damaged file.
    EXPECT_EQ(readFile(path), QByteArray(c.content));
}

// Each case breaks one rule: JSON syntax, the top-level type, a member's type (list, flag or
// number), an empty file (which counts as invalid JSON), or an Authorization value that is neither
// a keyword nor a number.
INSTANTIATE_TEST_SUITE_P(Platform, BadFiles,
    ::testing::Values(
        BadFileCase{"PrefsNotJSON", "preferences.json", "{\"Sets\": [", "not valid JSON"},
        BadFileCase{"PrefsNotObject", "preferences.json", "[1, 2]", "not a JSON object"},
        BadFileCase{"PrefsSetsNotList", "preferences.json", "{\"Sets\": 5}", "Sets is not a list"},
        BadFileCase{"PrefsFlagAsText", "preferences.json",
            "{\"Services\": [{\"ServiceID\": \"A\", \"Enabled\": \"yes\"}]}",
            "Services[0].Enabled is not a flag"},
        BadFileCase{"PrefsTagAsText", "preferences.json",
            "{\"VLANs\": [{\"DeviceName\": \"vlan0\", \"Tag\": \"10\", "
            "\"PhysicalDevice\": \"en0\"}]}",
            "VLANs[0].Tag is not a number"},
        BadFileCase{"PrefsEmpty", "preferences.json", "", "not valid JSON"},
        BadFileCase{"HardwareNotJSON", "hardware.json", "garbage", "not valid JSON"},
        BadFileCase{"HardwareFlagAsNumber", "hardware.json",
            "{\"Interfaces\": [{\"DeviceName\": \"en0\", \"Attached\": 1}]}",
            "Interfaces[0].Attached is not a flag"},
        BadFileCase{"HardwareAuthorization", "hardware.json", "{\"Authorization\": \"maybe\"}",
            "Authorization is not allow, deny, cancel or a number"}),
    [](const auto& info) { return std::string(info.param.name); });

// preferences.json is removed from a seeded root while hardware.json stays. Such a half machine is
// reported as missing rather than seeded again, so neither file is created or overwritten.
TEST(Seeding, ARootWithPartOfAMachineIsNotSeeded)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    ASSERT_TRUE(QFile::remove(root.file(QStringLiteral("preferences.json"))));
    const QByteArray hardware = readFile(root.file(QStringLiteral("hardware.json")));
    EXPECT_EQ(preferencesCreate(QStringLiteral("t")), nullptr);
    EXPECT_TRUE(errorString(error()).contains(QStringLiteral("preferences.json: is missing")));
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("preferences.json"))));
    EXPECT_EQ(readFile(root.file(QStringLiteral("hardware.json"))), hardware);
}

// state.json is handled unlike the other files: deleted or damaged, it is rebuilt on the next
// lookup instead of being reported.
TEST(Seeding, AMissingOrDamagedStateIsDerivedAgain)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    ASSERT_TRUE(QFile::remove(root.file(QStringLiteral("state.json"))));
    // A nonzero index means en0 was found. The test treats 0 as not found.
    EXPECT_NE(interfaceNameToIndex(QStringLiteral("en0")), 0u);
    writeFile(root.file(QStringLiteral("state.json")), "{damaged");
    EXPECT_NE(interfaceNameToIndex(QStringLiteral("en0")), 0u);
    // The rebuilt file holds the interface state key, so it was written again, not just skipped
    // over.
    EXPECT_TRUE(
        readFile(root.file(QStringLiteral("state.json"))).contains("State:/Network/Interface"));
}

// answer is what the machine is set to reply. status is what authorizationCopyRights must then
// return.
struct AuthCase {
    const char* name;
    int answer;
    int status;
};

class Authorization : public ::testing::TestWithParam<AuthCase>
{
};

TEST_P(Authorization, AnswersFromTheMachine)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().setAuthorizationAnswer(GetParam().answer));
    AuthorizationRef auth;
    // Creating the authorization succeeds whatever answer is planted. The answer only shows when
    // rights are copied.
    ASSERT_EQ(authorizationCreate({}, kAuthorizationFlagDefaults, &auth), 0);
    ASSERT_TRUE(auth);
    EXPECT_EQ(authorizationCopyRights(auth, {QStringLiteral("system.preferences.network")}, 0x13),
        GetParam().status);
    // Comparing two bools lets one line cover both outcomes: a session when allowed, nullptr on
    // every refusal.
    EXPECT_EQ(preferencesCreateWithAuthorization(QStringLiteral("w"), {}, auth) != nullptr,
        GetParam().status == 0);
    EXPECT_EQ(authorizationFree(auth, 0), 0);
    // After authorizationFree the same ref opens nothing, even in the Allow case.
    EXPECT_EQ(preferencesCreateWithAuthorization(QStringLiteral("w"), {}, auth), nullptr);
}

// -60007 is a status other than deny and cancel. It must come back unchanged rather than be turned
// into a denial.
INSTANTIATE_TEST_SUITE_P(Platform, Authorization,
    ::testing::Values(AuthCase{"Allow", 0, 0},
        AuthCase{"Deny", errAuthorizationDenied, errAuthorizationDenied},
        AuthCase{"Cancel", errAuthorizationCanceled, errAuthorizationCanceled},
        AuthCase{"OtherStatus", -60007, -60007}),
    [](const auto& info) { return std::string(info.param.name); });

// A root that cannot be created makes copying rights return errAuthorizationDenied instead of some
// other error.
TEST(AuthorizationRoot, ARootThatCannotBeWrittenIsADenial)
{
    TempRoot root;
    // Not even a superuser can create files under /proc.
    qputenv("KESTRUNE_SYSTEM_ROOT", "/proc/kestrune-no-such-root");
    AuthorizationRef auth;
    ASSERT_EQ(authorizationCreate({}, 0, &auth), 0);
    EXPECT_EQ(authorizationCopyRights(auth, {QStringLiteral("system.preferences.network")}, 0x13),
        errAuthorizationDenied);
}

// Keywords map to their status codes, and a numeric string parses to its value. Unknown text gives
// a false result, and printing a number gives its decimal text.
TEST(AuthorizationAnswers, ParseAndPrint)
{
    EXPECT_EQ(parseAuthorizationAnswer(QStringLiteral("allow")), 0);
    EXPECT_EQ(parseAuthorizationAnswer(QStringLiteral("deny")), errAuthorizationDenied);
    EXPECT_EQ(parseAuthorizationAnswer(QStringLiteral("cancel")), errAuthorizationCanceled);
    EXPECT_EQ(parseAuthorizationAnswer(QStringLiteral("-60008")), -60008);
    EXPECT_FALSE(parseAuthorizationAnswer(QStringLiteral("perhaps")));
    EXPECT_EQ(authorizationAnswerText(-60007), QStringLiteral("-60007"));
}

TEST(UserDefaultsFile, ValuesKeepTheirTypesAndKeysStayOpaque)
{
    TempRoot root;
    // A map shaped like a tagged value, with a type key and a value that is not base64. It must
    // read back as the same plain map.
    const QVariantMap tricky{{QStringLiteral("__kestrune_type"), QStringLiteral("data")},
        {QStringLiteral("value"), QStringLiteral("not base64")}};
    // Keys with dots, slashes, brackets, spaces and non-ASCII text must be kept exactly as given.
    // 3.0 checks that a whole real stays a double.
    const QList<std::pair<QString, QVariant>> values{
        {QStringLiteral("Kestrune.text"), QStringLiteral("a/b [c]")},
        {QStringLiteral("Lab/Floor 2: Ω"), 42}, {QStringLiteral("real"), 2.5},
        {QStringLiteral("whole real"), 3.0}, {QStringLiteral("flag"), true},
        {QStringLiteral("list"), QVariantList{1, QStringLiteral("x"), false}},
        {QStringLiteral("dictionary"), QVariantMap{{QStringLiteral("a.b"), 1}}},
        {QStringLiteral("lookalike"), tricky},
        {QStringLiteral("data"), QByteArray("\x00\x01\xff", 3)}};
    for (const auto& [key, value] : values)
        UserDefaults::standard().set(key, value);
    // A second instance on the same path reads only what reached the file, so every value must
    // survive being written out.
    UserDefaults reopened(root.defaultsPath());
    for (const auto& [key, value] : values) {
        const QVariant read = reopened.object(key);
        EXPECT_EQ(read, value) << key.toStdString();
        // Only these types have their type id checked. For ints, lists and maps, QVariant equality
        // alone is required.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::QByteArray
            || value.typeId() == QMetaType::Bool || value.typeId() == QMetaType::QString) {
            EXPECT_EQ(read.typeId(), value.typeId()) << key.toStdString();
        }
    }
    // A removal made through the reopened instance must be seen through standard.
    reopened.remove(QStringLiteral("flag"));
    EXPECT_FALSE(UserDefaults::standard().object(QStringLiteral("flag")).isValid());
    // A key never set reads as an invalid QVariant, the same as a removed one.
    EXPECT_FALSE(UserDefaults::standard().object(QStringLiteral("never set")).isValid());
}

TEST(UserDefaultsFile, ABrokenFileIsSetAsideNotLost)
{
    TempRoot root;
    // An unparsable defaults file is in place before the first write.
    writeFile(root.defaultsPath(), "{broken");
    UserDefaults::standard().set(QStringLiteral("k"), 1);
    EXPECT_EQ(UserDefaults::standard().object(QStringLiteral("k")).toInt(), 1);
    const QDir folder = QFileInfo(root.defaultsPath()).absoluteDir();
    // The glob allows any suffix after "broken", but exactly one such file must exist, and it must
    // hold the old bytes.
    const QStringList aside = folder.entryList({QStringLiteral("defaults.json.broken*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readFile(folder.filePath(aside[0])), QByteArray("{broken"));
}

TEST(UserDefaultsFile, ALinkToNothingIsSetAsideLikeABrokenFile)
{
    TempRoot root;
    // In a folder that is not there (a synced folder not mounted): no file can be made where
    // the link leads.
    const QString gone = QFileInfo(root.defaultsPath()).absolutePath()
        + QStringLiteral("/unmounted/defaults.json");
    // A dangling symlink now stands at the defaults path.
    ASSERT_TRUE(QFile::link(gone, root.defaultsPath()));
    UserDefaults::standard().set(QStringLiteral("k"), 1);
    EXPECT_EQ(UserDefaults::standard().object(QStringLiteral("k")).toInt(), 1);
    const QDir folder = QFileInfo(root.defaultsPath()).absoluteDir();
    const QStringList aside = folder.entryList(
        {QStringLiteral("defaults.json.broken*")}, QDir::AllEntries | QDir::System);
    ASSERT_EQ(aside.size(), 1);
    // The link itself was moved aside and still points where it did.
    EXPECT_EQ(QFileInfo(folder.filePath(aside[0])).symLinkTarget(), gone);
    // The defaults path is no longer a link, so the new value went to a fresh file and not through
    // the link.
    EXPECT_FALSE(QFileInfo(root.defaultsPath()).isSymLink());
}

TEST(Bundle, FactsComeFromInfoBesideTheExecutable)
{
    // The bundle path must equal the binary directory given at compile time.
    EXPECT_EQ(bundlePath(), QStringLiteral(KESTRUNE_BIN_DIR));
    EXPECT_EQ(bundleIdentifier(), QStringLiteral("org.kestrune.Kestrune"));
    EXPECT_TRUE(bundleShortVersion().has_value());
    // Nothing is checked here; logging only has to run without failing.
    logMessage(QStringLiteral("test"), QStringLiteral("platform tests ran"));
}
