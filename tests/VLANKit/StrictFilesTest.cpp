// Every JSON file the platform and the projects read, with text another tool calls invalid
// in a string: each is refused with where and why, and nothing that read it wrong writes it
// back.

#include "VLANKit/AddressPlan.h"
#include "VLANKit/ProfileIO.h"
#include "VLANKit/VLANError.h"
#include "platform/PlatformFiles.h"
#include "platform/PreferencesData.h"
#include "platform/UserDefaults.h"

#include "../platform/PlatformTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

#include <sys/resource.h>

using namespace platform;
using platformtest::readFile;
using platformtest::writeFile;

namespace
{

// A string's text as a person or another program may type it; `at` is where in it the
// fault stands.
struct Fault {
    const char* name;
    QByteArray text;
    qsizetype at;
    const char* reason;
};

const Fault kFaults[] = {
    {"InvalidEscape", QByteArrayLiteral("C:\\Users\\qx"), 2, "invalid escape sequence"},
    {"RawTab", QByteArrayLiteral("Office\tLab"), 6, "raw control character in a string"},
};

// One kind of file: `write` puts the string in it and gives its path; `read` reads it as the
// system does and gives the refusal; `commit` makes an unrelated change that would write it
// back; `bytes` gives what the file holds, `kept` what is kept of it after the commit.
struct FileKind {
    const char* name;
    std::function<QString(const TempRoot&, const QByteArray& string)> write;
    std::function<QString(const QString& path)> read;
    std::function<void()> commit;
    std::function<QByteArray(const QString& path)> bytes = readFile;
    std::function<QByteArray(const QString& path)> kept = readFile;
};

QByteArray quoted(const QByteArray& text)
{
    return '"' + text + '"';
}

// `path` with a member holding `string` added at the front of its top-level object.
QString withNote(const QString& path, const QByteArray& string)
{
    QByteArray bytes = readFile(path);
    bytes.insert(bytes.indexOf('{') + 1, QByteArray("\"Note\": " + quoted(string) + ", "));
    writeFile(path, bytes);
    return path;
}

QString machineFile(const TempRoot& root, const QString& name)
{
    EXPECT_FALSE(SystemRoot().ensureMachine());
    return root.file(name);
}

QString sessionRefusal(const QString&)
{
    return preferencesCreate(QStringLiteral("t")) ? QString() : errorString(error());
}

QString showRefusal(const QString&)
{
    QString problem;
    return SystemRoot().showText(&problem) ? QString() : problem;
}

void attachmentChange()
{
    EXPECT_TRUE(SystemRoot().setAttached(QStringLiteral("en5"), false));
}

QString decodeRefusal(const std::function<void()>& decode)
{
    try {
        decode();
    } catch (const VLANError& e) {
        return e.localizedDescription();
    }
    return {};
}

Profile project()
{
    Profile profile;
    profile.name = QStringLiteral("Kestrune build");
    profile.entries = {ProfileEntry{1010, QStringLiteral("Control"), IPConfig::dhcp(), true}};
    return profile;
}

QString projectPath(const TempRoot& root)
{
    return QDir(root.path()).filePath(QStringLiteral("../project.json"));
}

QByteArray storedPlanBytes(const QString& = {})
{
    return UserDefaults(qEnvironmentVariable("KESTRUNE_DEFAULTS"))
        .object(AddressPlan::defaultsKey)
        .toByteArray();
}

const FileKind kKinds[] = {
    // In a record of the writer's form: the reading straight from the bytes is tried first.
    {"PreferencesAsWritten",
        [](const TempRoot& root, const QByteArray& string) {
            const QString path = machineFile(root, QStringLiteral("preferences.json"));
            QByteArray bytes = readFile(path);
            bytes.replace("\"Automatic\"", quoted(string));
            writeFile(path, bytes);
            EXPECT_FALSE(detail::preferencesFromStoredBytes(bytes));
            return path;
        },
        sessionRefusal, attachmentChange},
    // In another layout: the full parse alone reads it.
    {"PreferencesOtherLayout",
        [](const TempRoot& root, const QByteArray& string) {
            const QString path = machineFile(root, QStringLiteral("preferences.json"));
            writeFile(path, QJsonDocument::fromJson(readFile(path)).toJson(QJsonDocument::Compact));
            return withNote(path, string);
        },
        sessionRefusal, attachmentChange},
    {"Hardware",
        [](const TempRoot& root, const QByteArray& string) {
            return withNote(machineFile(root, QStringLiteral("hardware.json")), string);
        },
        showRefusal, attachmentChange},
    {"Defaults",
        [](const TempRoot& root, const QByteArray& string) {
            writeFile(root.defaultsPath(), "{\"Note\": " + quoted(string) + "}");
            return root.defaultsPath();
        },
        [](const QString& path) {
            const QVariant note = UserDefaults(path).object(QStringLiteral("Note"));
            return note.isValid() ? QString() : QStringLiteral("not read");
        },
        [] { UserDefaults::standard().set(QStringLiteral("Other"), 1); },
        // A defaults file that cannot be read is kept beside before a new one is written.
        readFile,
        [](const QString& path) {
            const QFileInfo info(path);
            const QStringList aside = info.dir().entryList(
                {info.fileName() + QStringLiteral(".broken-*")}, QDir::Files);
            return aside.size() == 1 ? readFile(info.dir().filePath(aside[0])) : QByteArray();
        }},
    {"Project",
        [](const TempRoot& root, const QByteArray& string) {
            QByteArray bytes = ProfileIO::encode(project());
            bytes.replace("\"Kestrune build\"", quoted(string));
            writeFile(projectPath(root), bytes);
            return projectPath(root);
        },
        [](const QString& path) { return decodeRefusal([&] { ProfileIO::read(path); }); }, [] {}},
    {"AddressPlan",
        [](const TempRoot& root, const QByteArray& string) {
            QByteArray bytes = AddressPlan::fromPrefix(QStringLiteral("10.1.2"), {}).encode();
            bytes.replace("\"host\":\"\"", QByteArray("\"host\":" + quoted(string)));
            UserDefaults(root.defaultsPath()).set(AddressPlan::defaultsKey, bytes);
            return root.defaultsPath();
        },
        [](const QString& path) {
            UserDefaults defaults(path);
            EXPECT_EQ(AddressPlan::load(defaults), AddressPlan());
            return decodeRefusal([] { AddressPlan::decode(storedPlanBytes()); });
        },
        [] {}, storedPlanBytes, storedPlanBytes},
};

class StrictFiles : public ::testing::TestWithParam<std::tuple<FileKind, Fault>>
{
};

} // namespace

TEST_P(StrictFiles, AreRefusedWhereTheFaultStandsAndNeverWrittenBack)
{
    const auto& [kind, fault] = GetParam();
    TempRoot root;
    const QString path = kind.write(root, fault.text);
    const QByteArray before = kind.bytes(path);
    const qsizetype at = before.indexOf(fault.text) + fault.at;
    ASSERT_GE(at, fault.at);

    const QString refusal = kind.read(path);
    if (kind.name != std::string("Defaults")) {
        EXPECT_TRUE(refusal.contains(QString::fromLatin1(fault.reason)
            + QStringLiteral(" at offset ") + QString::number(at)))
            << refusal.toStdString();
    }
    EXPECT_FALSE(refusal.isEmpty());
    kind.commit();
    EXPECT_EQ(kind.kept(path), before);
}

INSTANTIATE_TEST_SUITE_P(Files, StrictFiles,
    ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kFaults)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// The running state is derived from the other two files alone: one that is not JSON is not
// read as some other text but derived again.
TEST(StrictFiles, AStateFileThatIsNotJSONIsDerivedAgain)
{
    TempRoot root;
    const QString path = machineFile(root, QStringLiteral("state.json"));
    const QByteArray derived = readFile(path);
    withNote(path, kFaults[0].text);
    QString problem;
    ASSERT_TRUE(SystemRoot().showText(&problem)) << problem.toStdString();
    EXPECT_EQ(readFile(path), derived);
}

// A name may start with U+FEFF, which Qt's parser alone drops as if it were a byte order mark.
TEST(StrictFiles, ProjectsAndTheAddressPlanKeepALeadingByteOrderMark)
{
    const QString mark(QChar(0xFEFF));
    QByteArray bytes = ProfileIO::encode(project());
    bytes.replace("\"Kestrune build\"", "\"\xEF\xBB\xBFKestrune build\"");
    bytes.replace("\"Control\"",
        "\"\xEF\xBB\xBF\xEF\xBB\xBF"
        "Control\"");
    const Profile read = ProfileIO::decode(bytes);
    EXPECT_EQ(read.name, mark + QStringLiteral("Kestrune build"));
    ASSERT_EQ(read.entries.size(), 1);
    EXPECT_EQ(read.entries[0].name, mark + mark + QStringLiteral("Control"));

    AddressPlan plan = AddressPlan::fromPrefix(QStringLiteral("10.1.2"), {});
    plan.subnetMask = mark + QStringLiteral("255.255.255.0");
    QByteArray stored = plan.encode();
    // Written raw, as another program writes it, rather than as Qt's escape.
    stored.replace("\\ufeff", "\xEF\xBB\xBF");
    ASSERT_TRUE(stored.contains("\xEF\xBB\xBF"));
    EXPECT_EQ(AddressPlan::decode(stored).subnetMask, plan.subnetMask);
}

namespace
{

// A file of `size` bytes that starts as JSON, made in no time: the rest is a hole.
void writeSparse(const QString& path, const QByteArray& head, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(head);
    ASSERT_TRUE(file.resize(size));
}

long peakKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Huge {
    const char* name;
    const char* file; // in the root; empty: the defaults file, "project": a project
    qint64 ceiling;
    std::function<QString(const QString& path)> read;
};

const Huge kHuge[] = {
    {"Preferences", "preferences.json", detail::kLargestPreferencesFile, sessionRefusal},
    {"Hardware", "hardware.json", detail::kLargestHardwareFile, showRefusal},
    {"Defaults", "", detail::kLargestDefaultsFile,
        [](const QString& path) {
            UserDefaults::standard().set(QStringLiteral("Other"), 1);
            return UserDefaults(path).object(QStringLiteral("Other")) == 1
                ? QStringLiteral("kept aside")
                : QString();
        }},
    {"Project", "project", ProfileIO::kLargestProject,
        [](const QString& path) { return decodeRefusal([&] { ProfileIO::read(path); }); }},
};

class HugeFiles : public ::testing::TestWithParam<Huge>
{
};

} // namespace

TEST_P(HugeFiles, AreRefusedAtOnceNamingTheCeiling)
{
    const Huge& huge = GetParam();
    TempRoot root;
    EXPECT_FALSE(SystemRoot().ensureMachine());
    const QString name = QString::fromLatin1(huge.file);
    const QString path = name.isEmpty()     ? root.defaultsPath()
        : name == QStringLiteral("project") ? projectPath(root)
                                            : root.file(name);
    const qint64 size = 200 * 1000 * 1000;
    ASSERT_GT(size, huge.ceiling);
    writeSparse(path, "{\"Note\": \"", size);
    const long peakBefore = peakKilobytes();
    QElapsedTimer timer;
    timer.start();

    const QString refusal = huge.read(path);
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_LT(peakKilobytes() - peakBefore, 32 * 1024);
    EXPECT_FALSE(refusal.isEmpty());
    if (name != QStringLiteral("project") && !name.isEmpty()) {
        EXPECT_TRUE(refusal.contains(path)) << refusal.toStdString();
        EXPECT_TRUE(refusal.contains(QString::number(huge.ceiling))) << refusal.toStdString();
    }
    // Nothing is written over it; a defaults file is set aside whole.
    const QFileInfo info(path);
    const QStringList aside = info.dir().entryList({info.fileName() + QStringLiteral(".broken-*")});
    const QString kept = name.isEmpty() && aside.size() == 1 ? info.dir().filePath(aside[0]) : path;
    EXPECT_EQ(QFileInfo(kept).size(), size);
}

INSTANTIATE_TEST_SUITE_P(Files, HugeFiles, ::testing::ValuesIn(kHuge),
    [](const auto& info) { return std::string(info.param.name); });
