#include "VLANKit/ProfileIO.h"
#include "VLANKit/VLANError.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

QString fixture(const QString& name)
{
    return QStringLiteral(KESTRUNE_FIXTURES "/VLANKit/") + name;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QString readError(const QByteArray& data)
{
    try {
        ProfileIO::decode(data);
    } catch (const VLANError& error) {
        EXPECT_EQ(error.kind(), VLANError::Kind::operationFailed);
        return error.localizedDescription();
    }
    return QStringLiteral("(read)");
}

Profile minimal()
{
    Profile profile;
    profile.name = QStringLiteral("Kestrune build");
    profile.entries = {ProfileEntry{1010, QStringLiteral("Control"), IPConfig::dhcp(), true}};
    return profile;
}

TEST(ProfileIO, ReadsEveryFieldAndIgnoresUnknownKeys)
{
    const Profile profile = ProfileIO::read(fixture("show-project.json"));
    EXPECT_EQ(profile.name, QStringLiteral("Venue “Main” ✓"));
    EXPECT_EQ(profile.note, QStringLiteral("Captured from FOH Mac"));
    EXPECT_EQ(profile.capturedFrom, QStringLiteral("en5"));
    EXPECT_EQ(profile.hostOctet, QStringLiteral("69"));
    EXPECT_EQ(profile.addressPrefix, QStringLiteral("192.168"));
    ASSERT_TRUE(profile.assignments);
    EXPECT_EQ(*profile.assignments,
        (QList<HostAssignment>{{"69", "FOH Mac", QStringLiteral("0123456789ab")},
            {"12", "Stage Left", std::nullopt}}));
    ASSERT_EQ(profile.entries.size(), 2);
    EXPECT_EQ(profile.entries[0].tag, 1010);
    EXPECT_EQ(profile.entries[0].ip,
        (IPConfig{
            IPMode::manual, "192.168.10.69", "255.255.255.0", "192.168.10.1", {"192.168.10.1"}}));
    EXPECT_TRUE(profile.entries[0].enabled);
    EXPECT_EQ(profile.entries[1].name, "Audio / Dante");
    EXPECT_EQ(profile.entries[1].ip, IPConfig::dhcp());
    EXPECT_FALSE(profile.entries[1].enabled);
}

TEST(ProfileIO, WrittenFileReadsBackEqualAsAWholeObject)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("copy.json");
    const Profile original = ProfileIO::read(fixture("show-project.json"));
    ProfileIO::write(original, path);
    const QJsonObject written = QJsonDocument::fromJson(contents(path)).object();
    // The whole object: everything the fixture holds except the unknown key.
    QJsonObject expected = QJsonDocument::fromJson(contents(fixture("show-project.json"))).object();
    QJsonArray entries = expected["entries"].toArray();
    QJsonObject second = entries[1].toObject();
    second.remove("futureKey");
    entries[1] = second;
    expected["entries"] = entries;
    EXPECT_EQ(written, expected);
    EXPECT_EQ(ProfileIO::toJson(ProfileIO::read(path)), written);
}

TEST(ProfileIO, LeavesOutAbsentOptionalKeysAndSortsThem)
{
    Profile profile = minimal();
    profile.entries[0].ip = IPConfig{IPMode::manual, "10.0.0.2", "255.0.0.0", std::nullopt, {}};
    const QByteArray text = ProfileIO::encode(profile);
    EXPECT_EQ(QString::fromUtf8(text),
        QStringLiteral("{\n"
                       "    \"entries\": [\n"
                       "        {\n"
                       "            \"enabled\": true,\n"
                       "            \"ip\": {\n"
                       "                \"address\": \"10.0.0.2\",\n"
                       "                \"dns\": [\n"
                       "                ],\n"
                       "                \"mode\": \"Manual\",\n"
                       "                \"subnetMask\": \"255.0.0.0\"\n"
                       "            },\n"
                       "            \"name\": \"Control\",\n"
                       "            \"tag\": 1010\n"
                       "        }\n"
                       "    ],\n"
                       "    \"name\": \"Kestrune build\"\n"
                       "}\n"));
}

TEST(ProfileIO, EmptyOptionalValuesAreWrittenAsSuch)
{
    Profile profile = minimal();
    profile.note = QString();
    profile.assignments = QList<HostAssignment>{{"5", "A", std::nullopt}, {"6", "B", QString()}};
    const QJsonObject json = ProfileIO::toJson(profile);
    EXPECT_EQ(json["note"], QJsonValue(""));
    EXPECT_FALSE(json["assignments"][0].toObject().contains("machineID"));
    EXPECT_EQ(json["assignments"][1]["machineID"], QJsonValue(""));
    const Profile back = ProfileIO::decode(ProfileIO::encode(profile));
    EXPECT_EQ(back.assignments, profile.assignments);
    EXPECT_EQ(back.note, QString());

    profile.assignments = QList<HostAssignment>();
    EXPECT_EQ(ProfileIO::toJson(profile)["assignments"], QJsonArray());
    EXPECT_EQ(ProfileIO::decode(ProfileIO::encode(profile)).assignments, QList<HostAssignment>());
}

TEST(ProfileIO, NullOptionalKeysReadAsAbsent)
{
    const Profile profile = ProfileIO::decode(
        R"({"name":"P","note":null,"assignments":null,"hostOctet":null,"entries":[]})");
    EXPECT_EQ(profile.note, std::nullopt);
    EXPECT_EQ(profile.assignments, std::nullopt);
    EXPECT_EQ(profile.hostOctet, std::nullopt);
    EXPECT_TRUE(profile.entries.isEmpty());
}

TEST(ProfileIO, BadInputFailsWithTheReadersMessage)
{
    const QString entry = R"({"tag":10,"name":"A","enabled":true,"ip":{"mode":"DHCP","dns":[]}})";
    const auto withEntry = [](const QString& e) {
        return (QStringLiteral(R"({"name":"P","entries":[)") + e + QStringLiteral("]}")).toUtf8();
    };
    struct Case {
        QByteArray data;
        QString message;
    };
    const Case cases[] = {
        {"", "The project isn't valid JSON: illegal value at offset 0."},
        {"{\"name\": \"P\",", "The project isn't valid JSON: unterminated object at offset 13."},
        {"[1, 2]", "The project isn't a JSON object at its top level."},
        {R"({"entries":[]})", "No value for the key “name”."},
        {R"({"name":"P"})", "No value for the key “entries”."},
        {R"({"name":null,"entries":[]})", "No value for the key “name”."},
        {R"({"name":7,"entries":[]})", "The value for the key “name” is not a string."},
        {R"({"name":"P","entries":{}})", "The value for the key “entries” is not an array."},
        {R"({"name":"P","note":false,"entries":[]})",
            "The value for the key “note” is not a string."},
        {withEntry("5"), "The value for the key “entries[0]” is not an object."},
        {withEntry(R"({"name":"A","enabled":true,"ip":{"mode":"DHCP","dns":[]}})"),
            "No value for the key “entries[0].tag”."},
        {withEntry(
             entry + R"(,{"tag":"20","name":"B","enabled":true,"ip":{"mode":"DHCP","dns":[]}})"),
            "The value for the key “entries[1].tag” is not an integer."},
        {withEntry(R"({"tag":1.5,"name":"A","enabled":true,"ip":{"mode":"DHCP","dns":[]}})"),
            "The value for the key “entries[0].tag” is not an integer."},
        {withEntry(R"({"tag":1e30,"name":"A","enabled":true,"ip":{"mode":"DHCP","dns":[]}})"),
            "The value for the key “entries[0].tag” is not an integer."},
        {withEntry(R"({"tag":-1e300,"name":"A","enabled":true,"ip":{"mode":"DHCP","dns":[]}})"),
            "The value for the key “entries[0].tag” is not an integer."},
        // Beyond 2^53 a number with an exponent no longer says which whole number it is.
        {withEntry(R"({"tag":9.3e18,"name":"A","enabled":true,"ip":{"mode":"DHCP","dns":[]}})"),
            "The value for the key “entries[0].tag” is not an integer."},
        {withEntry(R"({"tag":1,"name":"A","enabled":1,"ip":{"mode":"DHCP","dns":[]}})"),
            "The value for the key “entries[0].enabled” is not true or false."},
        {withEntry(R"({"tag":1,"name":"A","enabled":true,"ip":{"mode":"Static","dns":[]}})"),
            "The value for the key “entries[0].ip.mode” is not one of DHCP, Manual, LinkLocal, "
            "Off, "
            "Unknown."},
        {withEntry(R"({"tag":1,"name":"A","enabled":true,"ip":{"mode":"DHCP"}})"),
            "No value for the key “entries[0].ip.dns”."},
        {R"({"name":"P","entries":[],"assignments":[{"host":"1"}]})",
            "No value for the key “assignments[0].machine”."},
        {R"({"name":"P","entries":[],"assignments":[{"host":1,"machine":"M"}]})",
            "The value for the key “assignments[0].host” is not a string."},
        {R"({"name":"P","entries":[],"assignments":"x"})",
            "The value for the key “assignments” is not an array."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readError(c.data), c.message) << c.data.toStdString();
}

TEST(ProfileIO, ReadsWholeNumbersWrittenWithAFraction)
{
    const Profile profile = ProfileIO::decode(
        R"({"name":"P","entries":[{"tag":1010.0,"name":"A","enabled":true,"ip":{"mode":"DHCP","dns":[]}}]})");
    EXPECT_EQ(profile.entries[0].tag, 1010);
}

TEST(ProfileIO, TakesValuesAsTheyStand)
{
    const Profile profile = ProfileIO::decode(
        R"({"name":"","entries":[{"tag":0,"name":"","enabled":false,"ip":{"mode":"Unknown","dns":[]}},)"
        R"({"tag":0,"name":"","enabled":true,"ip":{"mode":"Off","dns":[]}}],)"
        R"("assignments":[{"host":"x","machine":""}]})");
    EXPECT_EQ(profile.entries.size(), 2);
    EXPECT_EQ(profile.entries[0].ip.mode, IPMode::unknown);
    EXPECT_EQ(profile.roster()[0].host, "x");
}

TEST(ProfileIO, MissingFileFailsNamingIt)
{
    QTemporaryDir dir;
    try {
        ProfileIO::read(dir.filePath("absent.json"));
        FAIL();
    } catch (const VLANError& error) {
        EXPECT_EQ(error.localizedDescription(),
            QStringLiteral(
                "The file “absent.json” couldn't be opened: No such file or directory."));
    }
}

TEST(ProfileIO, ANameThatIsNotUTF8IsRefusedSayingSo)
{
    // On the disk: "show-\xff.json" and the folder "set-\xfe" holding "show.json". Qt names
    // them with U+FFFD, as a file dialog or the command line hands them over.
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    const auto writeRaw = [](const QByteArray& path) {
        std::FILE* file = std::fopen(path.constData(), "wb");
        ASSERT_NE(file, nullptr);
        const QByteArray bytes = ProfileIO::encode(minimal());
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
        std::fclose(file);
    };
    const QByteArray rawFile = folder + "/show-\xff.json";
    const QByteArray rawFolder = folder + "/set-\xfe";
    const QByteArray rawInFolder = rawFolder + "/show.json";
    writeRaw(rawFile);
    ASSERT_EQ(::mkdir(rawFolder.constData(), 0700), 0);
    writeRaw(rawInFolder);
    const QString named = QFile::decodeName(rawFile);
    const QString inFolder = QFile::decodeName(rawInFolder);
    ASSERT_TRUE(named.contains(QChar::ReplacementCharacter));
    const QString rename = QStringLiteral(" (rename it with a name in UTF-8).");
    const QString fileName = QStringLiteral("its name is not valid UTF-8") + rename;
    const QString folderName = QStringLiteral("the name of the folder “set-\uFFFD” on its way is "
                                              "not valid UTF-8")
        + rename;
    const struct {
        QString path;
        bool write;
        QString message;
    } cases[] = {
        {named, false,
            QStringLiteral("The file “show-\uFFFD.json” couldn't be opened: ") + fileName},
        {inFolder, false, QStringLiteral("The file “show.json” couldn't be opened: ") + folderName},
        {named, true, QStringLiteral("The file “show-\uFFFD.json” couldn't be saved: ") + fileName},
        {inFolder, true, QStringLiteral("The file “show.json” couldn't be saved: ") + folderName},
    };
    for (const auto& c : cases) {
        try {
            if (c.write)
                ProfileIO::write(minimal(), c.path);
            else
                ProfileIO::read(c.path);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const VLANError& error) {
            EXPECT_EQ(error.localizedDescription(), c.message);
        }
    }
    // Nothing was written beside the files whose names are not UTF-8.
    EXPECT_FALSE(QFileInfo::exists(named));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(inFolder).path()));
    // Qt leaves out names that are not UTF-8 when it removes a folder.
    ::unlink(rawFile.constData());
    ::unlink(rawInFolder.constData());
    ::rmdir(rawFolder.constData());
    // A name that truly holds U+FFFD is UTF-8: it is written and read as any other.
    const QString replacement = dir.filePath(QStringLiteral("show-\uFFFD-real.json"));
    ProfileIO::write(minimal(), replacement);
    EXPECT_EQ(ProfileIO::read(replacement).name, "Kestrune build");
}

TEST(ProfileIO, FilesThatAreNotProjectsAreRefusedBeforeReading)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath("huge.json");
    {
        // Sparse: as large as it says without taking the disk.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(ProfileIO::kLargestProject + 1));
    }
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {fifo, "The file “pipe.json” couldn't be opened: it is not a regular file."},
        {QStringLiteral("/dev/zero"),
            "The file “zero” couldn't be opened: it is not a regular file."},
        {huge,
            "The file “huge.json” couldn't be opened: it is larger than 16 MB, more than any "
            "project holds."},
    };
    for (const auto& c : cases) {
        try {
            ProfileIO::read(c.path);
            ADD_FAILURE() << c.path.toStdString();
        } catch (const VLANError& error) {
            EXPECT_EQ(error.localizedDescription(), c.message);
        }
    }
}

TEST(ProfileIO, FolderInPlaceOfAFileFailsToRead)
{
    QTemporaryDir dir;
    EXPECT_THROW(ProfileIO::read(dir.path()), VLANError);
}

TEST(ProfileIO, AProjectReachedThroughALinkIsWrittenWhereTheLinkLeads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("drive")));
    const QString target = dir.filePath("drive/show.json");
    writeBytes(target, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QString link = dir.filePath("show.json");
    ASSERT_TRUE(QFile::link(QStringLiteral("drive/show.json"), link));
    ProfileIO::write(minimal(), link);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(ProfileIO::read(target).name, "Kestrune build");
    struct stat st {
    };
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(QDir(dir.filePath("drive")).entryList(QDir::Files), QStringList{"show.json"});
}

TEST(ProfileIO, FailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("show.json");
    writeBytes(path, "old");
    // A folder where the file should be: nothing can replace it.
    const QString blocked = dir.filePath("folder.json");
    QDir().mkdir(blocked);
    EXPECT_THROW(ProfileIO::write(minimal(), blocked), VLANError);
    EXPECT_THROW(ProfileIO::write(minimal(), dir.filePath("missing/show.json")), VLANError);
    EXPECT_EQ(contents(path), "old");
    ProfileIO::write(minimal(), path);
    EXPECT_EQ(ProfileIO::read(path).name, "Kestrune build");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"show.json"});
}

} // namespace
