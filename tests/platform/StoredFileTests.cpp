// preferences.json as another program leaves it: a commit after an edit from outside writes a
// file that reads as the one it read plus its own change; a file with no one meaning is refused
// naming it; an edit in place is seen; and a name keeps every character it holds.

#include "PlatformTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace platform;
using namespace platformtest;

namespace
{

QString prefsFile(const TempRoot& root)
{
    return root.file(QStringLiteral("preferences.json"));
}

// The sample machine with one VLAN on en0 named `name`, committed: the file stands in the
// form a commit writes.
void sampleWithOneVLAN(const QString& name = QStringLiteral("Stage"))
{
    const auto prefs = writableSession();
    ASSERT_TRUE(prefs);
    const auto vlan = vlanInterfaceCreate(prefs, capableInterface(QStringLiteral("en0")), 10);
    ASSERT_TRUE(vlan);
    ASSERT_TRUE(vlanInterfaceSetLocalizedDisplayName(vlan, name));
    ASSERT_TRUE(preferencesCommitChanges(prefs));
}

// Each VLAN as "bsd:tag:physical:name", in the session's order.
QStringList vlanLines(const PreferencesRef& prefs)
{
    QStringList lines;
    const auto vlans = vlanInterfaceCopyAll(prefs);
    for (const auto& v : *vlans) {
        lines << *networkInterfaceGetBSDName(v) + QLatin1Char(':')
                + vlanInterfaceGetTag(v).toString() + QLatin1Char(':')
                + networkInterfaceGetBSDName(vlanInterfaceGetPhysicalInterface(v))
                      .value_or(QString())
                + QLatin1Char(':') + networkInterfaceGetLocalizedDisplayName(v).value_or(QString());
    }
    return lines;
}

QByteArray inserted(QByteArray bytes, const QByteArray& before, const QByteArray& text)
{
    const qsizetype at = bytes.indexOf(before);
    return at < 0 ? QByteArray() : bytes.insert(at, text);
}

// A list holding an object, laid out so that its lines look like the end of the record and
// of the list around it.
const QByteArray kNestedList = "            \"X\": [\n        {\n            \"a\": 1\n        }\n"
                               "    ],\n";

struct OutsideEdit {
    const char* name;
    QByteArray (*edit)(const QByteArray& written);
};

class OutsideEdits : public ::testing::TestWithParam<OutsideEdit>
{
};

} // namespace

// The edit keeps the file valid and the VLAN as it was; an unrelated commit (a rename of the
// Location) must leave a file that reads the same VLAN, and the key it did not know.
TEST_P(OutsideEdits, AnUnrelatedCommitKeepsTheFileReadable)
{
    TempRoot root;
    sampleWithOneVLAN();
    const QByteArray edited = GetParam().edit(readFile(prefsFile(root)));
    ASSERT_FALSE(edited.isEmpty());
    ASSERT_FALSE(QJsonDocument::fromJson(edited).isNull());
    ASSERT_TRUE(writeFile(prefsFile(root), edited));
    const auto prefs = writableSession();
    ASSERT_TRUE(prefs) << errorString(error()).toStdString();
    const QStringList before = vlanLines(prefs);
    ASSERT_EQ(before, QStringList{"vlan0:10:en0:Stage"});

    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(prefs), QStringLiteral("Renamed")));
    ASSERT_TRUE(preferencesCommitChanges(prefs));

    QJsonParseError parseError{};
    const QJsonObject after
        = QJsonDocument::fromJson(readFile(prefsFile(root)), &parseError).object();
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << parseError.errorString().toStdString();
    const QJsonArray nested{QJsonObject{{QStringLiteral("a"), 1}}};
    EXPECT_EQ(after.value(QStringLiteral("VLANs"))[0][QStringLiteral("X")], nested);
    const auto again = preferencesCreate(QStringLiteral("again"));
    ASSERT_TRUE(again) << errorString(error()).toStdString();
    EXPECT_EQ(vlanLines(again), before);
    EXPECT_EQ(networkSetGetName(networkSetCopyCurrent(again)), QStringLiteral("Renamed"));
}

INSTANTIATE_TEST_SUITE_P(StoredFile, OutsideEdits,
    ::testing::Values(OutsideEdit{"ANestedListInARecord",
                          [](const QByteArray& written) {
                              return inserted(written, "            \"DisplayName\"", kNestedList);
                          }},
        // A key at the top that the reading straight from the bytes leaves to the full parse.
        OutsideEdit{"ANestedListAndAnUnknownTopLevelKey",
            [](const QByteArray& written) {
                return inserted(inserted(written, "            \"DisplayName\"", kNestedList),
                    "    \"Sets\"", "    \"Alpha\": 1,\n");
            }}),
    [](const auto& info) { return std::string(info.param.name); });

struct RepeatedKey {
    const char* name;
    const char* key;
    QByteArray (*edit)(const QByteArray& written);
};

class RepeatedTopLevelKeys : public ::testing::TestWithParam<RepeatedKey>
{
};

// Which of the two the writer meant cannot be known: the file is refused, named, and left as
// it is, rather than read one way by one reader and another way by another.
TEST_P(RepeatedTopLevelKeys, AreRefusedNamingTheFile)
{
    TempRoot root;
    sampleWithOneVLAN();
    const QByteArray edited = GetParam().edit(readFile(prefsFile(root)));
    ASSERT_FALSE(edited.isEmpty());
    ASSERT_TRUE(writeFile(prefsFile(root), edited));

    EXPECT_FALSE(writableSession());
    EXPECT_EQ(errorString(error()),
        prefsFile(root) + QStringLiteral(": the key ") + QString::fromUtf8(GetParam().key)
            + QStringLiteral(" appears twice"));
    QString problem;
    EXPECT_FALSE(SystemRoot().showText(&problem));
    EXPECT_TRUE(problem.startsWith(prefsFile(root))) << problem.toStdString();
    EXPECT_EQ(readFile(prefsFile(root)), edited);
}

INSTANTIATE_TEST_SUITE_P(StoredFile, RepeatedTopLevelKeys,
    ::testing::Values(RepeatedKey{"Generation", "Generation",
                          [](const QByteArray& written) {
                              return inserted(written, "    \"Sets\"", "    \"Generation\": 9,\n");
                          }},
        RepeatedKey{"VLANs", "VLANs",
            [](const QByteArray& written) {
                QByteArray other = written.mid(written.indexOf("    \"VLANs\""));
                other.chop(3); // the closing brace and the line's end
                other.replace("\"Tag\": 10", "\"Tag\": 20");
                return inserted(written, "    \"Sets\"", other + ",\n");
            }},
        RepeatedKey{"AnEscapedTwin", "CurrentSet",
            [](const QByteArray& written) {
                return inserted(written, "    \"Sets\"", "    \"Current\\u0053et\": null,\n");
            }}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program rewrites the file in place, same length, and sets the modification time
// back: a later session of this process must still see what it holds now.
TEST(StoredFile, AnEditInPlaceThatKeepsSizeAndTimeIsSeen)
{
    TempRoot root;
    sampleWithOneVLAN();
    ASSERT_TRUE(preferencesCreate(QStringLiteral("cached"))); // the file is read and kept
    const QByteArray path = QFile::encodeName(prefsFile(root));
    struct stat before {
    };
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    QByteArray bytes = readFile(prefsFile(root));
    const qsizetype size = bytes.size();
    ASSERT_TRUE(bytes.contains("\"Generation\": 2,"));
    bytes.replace("\"Generation\": 2,", "\"Generation\": 3,");
    bytes.replace("\"Stage\"", "\"Stair\"");
    ASSERT_EQ(bytes.size(), size);
    // The change time is as coarse as the kernel's clock: a moment later it differs.
    QThread::msleep(50);
    QFile file(prefsFile(root));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes), size);
    file.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    struct stat after {
    };
    ASSERT_EQ(::stat(path.constData(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    const auto prefs = writableSession();
    ASSERT_TRUE(prefs);
    EXPECT_EQ(vlanLines(prefs), QStringList{"vlan0:10:en0:Stair"});
    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(prefs), QStringLiteral("Renamed")));
    EXPECT_TRUE(preferencesCommitChanges(prefs)) << errorString(error()).toStdString();
}

// U+FEFF is a character of a name like any other, at its start too, where a UTF-8 decoder and
// Qt's JSON parser take it for a byte order mark.
TEST(StoredFile, ANameKeepsAByteOrderMarkItStartsWith)
{
    TempRoot root;
    const QString name = QChar(0xFEFF) + QStringLiteral("Stage \"A\"");
    const QString plain = QChar(0xFEFF) + QStringLiteral("Stage");
    sampleWithOneVLAN(QStringLiteral("Placeholder"));
    // Written by another program as raw bytes, once with an escape after it, once without.
    QByteArray bytes = readFile(prefsFile(root));
    ASSERT_TRUE(bytes.contains("\"Placeholder\""));
    bytes.replace("\"Placeholder\"", "\"\xEF\xBB\xBFStage \\\"A\\\"\"");
    ASSERT_TRUE(writeFile(prefsFile(root), bytes));
    {
        const auto prefs = writableSession();
        ASSERT_TRUE(prefs);
        EXPECT_EQ(vlanLines(prefs), QStringList{QStringLiteral("vlan0:10:en0:") + name});
        // A change to the VLAN that leaves its name alone writes the name as it was.
        const auto vlan = vlanInterfaceCopyAll(prefs)->front();
        ASSERT_TRUE(vlanInterfaceSetPhysicalInterfaceAndTag(
            vlan, capableInterface(QStringLiteral("en5")), 10));
        ASSERT_TRUE(preferencesCommitChanges(prefs));
    }
    {
        const auto prefs = writableSession();
        ASSERT_TRUE(prefs);
        EXPECT_EQ(vlanLines(prefs), QStringList{QStringLiteral("vlan0:10:en5:") + name});
        // Set through a session and committed: the writer stores it raw.
        ASSERT_TRUE(
            vlanInterfaceSetLocalizedDisplayName(vlanInterfaceCopyAll(prefs)->front(), plain));
        ASSERT_TRUE(preferencesCommitChanges(prefs));
    }
    bytes = readFile(prefsFile(root));
    EXPECT_TRUE(bytes.contains("\"\xEF\xBB\xBFStage\""));
    ASSERT_TRUE(writeFile(prefsFile(root), bytes + " ")); // a new file: read afresh
    const auto prefs = preferencesCreate(QStringLiteral("again"));
    ASSERT_TRUE(prefs);
    EXPECT_EQ(vlanLines(prefs), QStringList{QStringLiteral("vlan0:10:en5:") + plain});
}
