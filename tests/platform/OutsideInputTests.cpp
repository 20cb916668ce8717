// Hostile input through the readers of the system files: numbers at and beyond their
// limits, files that are not regular files, and a root path that is not UTF-8.

#include "PlatformTestSupport.h"
#include "TempRoot.h"

#include "platform/EnvironmentPaths.h"
#include "platform/RegularFile.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform;
using namespace platformtest;

namespace
{

// When member is empty or lacks a leading brace, fileFor decides the document's shape from file.
struct NumberCase {
    const char* name;
    const char* file;
    const char* member; // JSON text of the member that holds the number; %1 is the number
    const char* number;
    const char* message; // what the message must say after the file's path
};

// The number text is inserted raw, so huge, negative and fractional JSON numbers reach the reader
// exactly as written.
QByteArray vlanWithTag(const char* tag)
{
    return QByteArray("{\"VLANs\": [{\"DeviceName\": \"vlan0\", \"PhysicalDevice\": \"en0\", "
                      "\"Tag\": ")
        + tag + "}]}";
}

QByteArray interfaceWith(const QByteArray& member)
{
    return "{\"Interfaces\": [{\"DeviceName\": \"en0\", " + member + "}]}";
}

// A member starting with "{" is used as the whole document. Otherwise preferences cases use the
// VLAN template, and hardware cases wrap the member in an en0 interface. For MTUHuge this gives
// "{\"Interfaces\": [{\"DeviceName\": \"en0\", \"MTU\": {\"Current\": 1e300}}]}".
QByteArray fileFor(const NumberCase& c)
{
    const QByteArray member = QByteArray(c.member).replace("%1", c.number);
    if (QByteArray(c.file) == "preferences.json")
        return member.startsWith("{") ? member : vlanWithTag(c.number);
    return member.startsWith("{") ? member : interfaceWith(member);
}

class HostileNumbers : public ::testing::TestWithParam<NumberCase>
{
};

} // namespace

// Each out-of-range or fractional number must block opening, name its key path, and leave the
// file's bytes as written.
TEST_P(HostileNumbers, AreRefusedNamingTheKey)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    const NumberCase& c = GetParam();
    const QString path = root.file(QString::fromLatin1(c.file));
    const QByteArray content = fileFor(c);
    writeFile(path, content);
    const QString expected = path + QStringLiteral(": ") + QString::fromUtf8(c.message);

    EXPECT_EQ(preferencesCreate(QStringLiteral("t")), nullptr);
    EXPECT_TRUE(errorString(error()).startsWith(expected)) << errorString(error()).toStdString();
    EXPECT_EQ(readFile(path), content);
}

// 9223372036854775807 is the largest signed 64-bit value and is still refused, and
// 18446744073709551616 is 2^64. Tags and MTUs beyond 32 bits are out of range. DHCP tags and
// Authorization numbers report a type message instead.
INSTANTIATE_TEST_SUITE_P(Platform, HostileNumbers,
    ::testing::Values(NumberCase{"GenerationHuge", "preferences.json", "{\"Generation\": %1}",
                          "1e300", "Generation is out of range"},
        NumberCase{"GenerationLast", "preferences.json", "{\"Generation\": %1}",
            "9223372036854775807", "Generation is out of range"},
        NumberCase{"GenerationBeyond64Bits", "preferences.json", "{\"Generation\": %1}",
            "18446744073709551616", "Generation is out of range"},
        NumberCase{"GenerationNegative", "preferences.json", "{\"Generation\": %1}", "-1",
            "Generation is out of range"},
        NumberCase{"GenerationFraction", "preferences.json", "{\"Generation\": %1}", "2.5",
            "Generation is not a whole number"},
        NumberCase{"TagHuge", "preferences.json", "", "1e300", "VLANs[0].Tag is out of range"},
        NumberCase{
            "TagNegativeHuge", "preferences.json", "", "-1e300", "VLANs[0].Tag is out of range"},
        NumberCase{"Tag3e9", "preferences.json", "", "3e9", "VLANs[0].Tag is out of range"},
        NumberCase{
            "TagFraction", "preferences.json", "", "10.5", "VLANs[0].Tag is not a whole number"},
        NumberCase{"MTUHuge", "hardware.json", "\"MTU\": {\"Current\": %1}", "1e300",
            "Interfaces[0].MTU.Current is out of range"},
        NumberCase{"MTU3e9", "hardware.json", "\"MTU\": {\"Maximum\": %1}", "3e9",
            "Interfaces[0].MTU.Maximum is out of range"},
        NumberCase{"MTUBeyondInt", "hardware.json", "\"MTU\": {\"Minimum\": %1}", "-3000000000",
            "Interfaces[0].MTU.Minimum is out of range"},
        NumberCase{"DHCPTagHuge", "hardware.json", "\"DHCP\": {\"Tags\": [%1]}", "1e300",
            "Interfaces[0].DHCP.Tags[0] is not a tag"},
        NumberCase{"DHCPTag3e9", "hardware.json", "\"DHCP\": {\"Tags\": [%1]}", "3e9",
            "Interfaces[0].DHCP.Tags[0] is not a tag"},
        NumberCase{"AuthorizationHuge", "hardware.json", "{\"Authorization\": %1}", "1e300",
            "Authorization is not a status"},
        NumberCase{"Authorization3e9", "hardware.json", "{\"Authorization\": %1}", "3e9",
            "Authorization is not a status"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostileNumbers, AGenerationBeyondDoublePrecisionStillCommits)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    const QString path = root.file(QStringLiteral("preferences.json"));
    QByteArray prefs = readFile(path);
    // The replace below relies on the seeded file writing Generation 1 with exactly this spacing
    // and comma.
    const QByteArray head = "\"Generation\": 1,";
    ASSERT_TRUE(prefs.contains(head));
    // 2^53 + 1: a double would read it as 2^53.
    prefs.replace(head, "\"Generation\": 9007199254740993,");
    writeFile(path, prefs);
    // Each commit raises Generation by one. Two commits must reach 9007199254740995, which needs
    // exact integer arithmetic because a double cannot hold odd values at this size.
    for (int commit = 0; commit < 2; ++commit) {
        const auto session = writableSession();
        ASSERT_TRUE(session);
        ASSERT_TRUE(preferencesCommitChanges(session)) << errorString(error()).toStdString();
    }
    EXPECT_TRUE(readFile(path).contains("\"Generation\": 9007199254740995,"));
}

// Opening a FIFO for reading waits for a writer. The reader must check the file type first and
// refuse the FIFO with a fixed message.
TEST(OutsideFiles, AFIFOAsASystemFileIsRefusedWithoutBlocking)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    const QString path = root.file(QStringLiteral("hardware.json"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QString problem;
    EXPECT_FALSE(SystemRoot().showText(&problem));
    EXPECT_EQ(problem, path + QStringLiteral(": cannot be read (it is not a regular file)"));
}

TEST(OutsideFiles, ReadingStopsAtTheLimit)
{
    // /dev/zero never ends, so getting notRegular shows the type check happens before any read.
    const RegularFileRead device = readRegularFile(QStringLiteral("/dev/zero"), 1024);
    EXPECT_EQ(device.outcome, RegularFileRead::Outcome::notRegular);
    TempRoot root;
    const QString path = root.file(QStringLiteral("big"));
    QDir().mkpath(root.path());
    writeFile(path, QByteArray(4096, 'x'));
    // A limit one byte below the size gives tooLarge, while a limit equal to the size passes. So
    // the limit is inclusive.
    EXPECT_EQ(readRegularFile(path, 4095).outcome, RegularFileRead::Outcome::tooLarge);
    const RegularFileRead whole = readRegularFile(path, 4096);
    ASSERT_TRUE(whole.ok());
    EXPECT_EQ(whole.bytes.size(), 4096);
}

TEST(OutsideFiles, ARootPathThatIsNotUTF8IsRefused)
{
    TempRoot root;
    // The parent of the temporary root is listed before and after, so any directory created beside
    // it would show up.
    const QByteArray parent = QFile::encodeName(QDir(root.path()).absoluteFilePath(".."));
    qputenv("KESTRUNE_SYSTEM_ROOT", parent + "/system-\xff\xfe");
    const QStringList before = QDir(QFile::decodeName(parent)).entryList(QDir::AllEntries);

    // A root path holding bytes ff fe is refused by opening, by showText and by reset, whose
    // present result carries the problem.
    EXPECT_EQ(preferencesCreate(QStringLiteral("t")), nullptr);
    EXPECT_TRUE(errorString(error()).contains(QStringLiteral("not valid UTF-8")))
        << errorString(error()).toStdString();
    QString problem;
    EXPECT_FALSE(SystemRoot().showText(&problem));
    EXPECT_TRUE(problem.contains(QStringLiteral("not valid UTF-8")));
    EXPECT_TRUE(SystemRoot().reset().has_value());
    EXPECT_EQ(QDir(QFile::decodeName(parent)).entryList(QDir::AllEntries), before);
}

TEST(OutsideFiles, PathsFromTheEnvironmentThatAreNotUTF8AreRefusedNamingTheVariable)
{
    TempRoot root;
    const QByteArray parent = QFile::encodeName(QDir(root.path()).absoluteFilePath(".."));
    // For each variable, a non-UTF-8 path is set and the variable that would take precedence is
    // unset. Then the same message must come from the specific check, from the combined check and,
    // for the root, from showText.
    const struct {
        const char* variable;
        const char* unset; // the variable that would name the path before it
        bool defaults; // else the system root
        const char* message;
    } cases[] = {
        {"KESTRUNE_DEFAULTS", nullptr, true,
            "KESTRUNE_DEFAULTS is not valid UTF-8; name the defaults file with a path in UTF-8."},
        {"XDG_CONFIG_HOME", "KESTRUNE_DEFAULTS", true,
            "XDG_CONFIG_HOME is not valid UTF-8, so the defaults file cannot be named from it; "
            "set KESTRUNE_DEFAULTS to a path in UTF-8."},
        {"XDG_DATA_HOME", "KESTRUNE_SYSTEM_ROOT", false,
            "XDG_DATA_HOME is not valid UTF-8, so the system root cannot be named from it; set "
            "KESTRUNE_SYSTEM_ROOT to a path in UTF-8."},
    };
    const QStringList before = QDir(QFile::decodeName(parent)).entryList(QDir::AllEntries);
    for (const auto& c : cases) {
        const QByteArray oldValue = qgetenv(c.variable);
        const QByteArray oldUnset = c.unset ? qgetenv(c.unset) : QByteArray();
        qputenv(c.variable, parent + "/named-\xff");
        if (c.unset)
            qunsetenv(c.unset);
        const std::optional<QString> problem
            = c.defaults ? defaultsPathProblem() : systemRootPathProblem();
        EXPECT_EQ(problem, QString::fromUtf8(c.message)) << c.variable;
        EXPECT_EQ(environmentPathsProblem(), problem) << c.variable;
        if (c.defaults) {
            // Setting a default while its path cannot be named must not create any file. The
            // listing at the end checks this.
            UserDefaults::standard().set(QStringLiteral("Kestrune.appearance"), "dark");
        } else {
            QString shown;
            EXPECT_FALSE(SystemRoot().showText(&shown));
            EXPECT_EQ(shown, problem);
        }
        qputenv(c.variable, oldValue);
        if (c.unset)
            qputenv(c.unset, oldUnset);
        // Once the variables are restored the problem is gone, so the check reads the current
        // environment on each call.
        EXPECT_FALSE(environmentPathsProblem()) << c.variable;
    }
    // Neither defaults nor a machine went to a file of another name.
    EXPECT_EQ(QDir(QFile::decodeName(parent)).entryList(QDir::AllEntries), before);
}

TEST(OutsideFiles, APlantedLinkDoesNotPassOnItsTargetsMode)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    // A fixed umask makes the mode of a newly created state.json predictable. The /dev/zero case
    // expects 0644 under it.
    const mode_t oldMask = ::umask(022);
    const QString state = root.file(QStringLiteral("state.json"));
    // The target lies outside the root and has mode 0666, so a mode copied from it would be
    // visible.
    const QString target = root.path() + QStringLiteral("/../open-to-all");
    writeFile(target, "{}");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0666), 0);
    struct Case {
        QString linkTo; // empty: a regular state.json of mode 0600
        mode_t mode; // what the written state.json has
        bool keptLink; // a link to a regular file is written through and stays
    };
    // A link to a device is replaced by a new regular file. A link to a regular file is written
    // through and keeps its target's 0666. A plain 0600 file keeps 0600.
    for (const Case& c : {Case{QStringLiteral("/dev/zero"), 0644, false}, Case{target, 0666, true},
             Case{QString(), 0600, false}}) {
        ASSERT_TRUE(QFile::remove(state));
        if (c.linkTo.isEmpty()) {
            writeFile(state, "{}");
            ASSERT_EQ(::chmod(QFile::encodeName(state).constData(), 0600), 0);
        } else {
            ASSERT_TRUE(QFile::link(c.linkTo, state));
        }
        // Any change of the hardware derives state.json again.
        ASSERT_FALSE(SystemRoot().setLinkUp(QStringLiteral("en7"), true));
        struct stat st {
        };
        ASSERT_EQ(::lstat(QFile::encodeName(state).constData(), &st), 0);
        EXPECT_EQ(S_ISLNK(st.st_mode), c.keptLink) << c.linkTo.toStdString();
        ASSERT_EQ(::stat(QFile::encodeName(state).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode)) << c.linkTo.toStdString();
        // The file written keeps its own mode, never one a device passes on.
        EXPECT_EQ(st.st_mode & 07777, c.mode) << c.linkTo.toStdString();
    }
    // The target's content changed, which shows the write went through the link.
    EXPECT_NE(readFile(target), "{}");
    ::umask(oldMask);
}
