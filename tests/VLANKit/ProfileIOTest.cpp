/*
 * Checks how profile projects are read from and written to JSON files. It covers decoding every
 * field, carrying the keys this version does not read through decode, recording, saving and write,
 * rejecting bad input with the reader's exact message, and file-system cases: links, non-regular
 * files, names that are not UTF-8, oversized projects and failed writes. The helpers at the top
 * build fixture paths, move raw bytes, parse JSON and capture a decode error's message, so tests
 * can compare whole JSON objects or exact message text. One shared project text with unread keys
 * at every level drives the tests of what is kept.
 */
#include "VLANKit/ProfileIO.h"
#include "VLANKit/MachineIdentity.h"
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

// Joins the build-defined fixtures root, "/VLANKit/" and the name by plain string concatenation;
// nothing checks that the file exists.
QString fixture(const QString& name)
{
    return QStringLiteral(KESTRUNE_FIXTURES "/VLANKit/") + name;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array rather than a failure, so the comparison
    // that follows fails instead of this helper.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // In a void helper a failing ASSERT returns only from the helper, so the calling test goes on
    // and fails on its own later checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Returns the message of the VLANError that decode throws and checks that its kind is
// operationFailed. If decode succeeds it returns "(read)", which matches no expected message, so
// input that is wrongly accepted shows up as a mismatch. Exceptions of any other type propagate.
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

// The smallest profile the tests build on: a name and one enabled DHCP entry tagged 1010, with no
// note, host octet, assignments or unread keys, which each test adds as it needs.
Profile minimal()
{
    Profile profile;
    profile.name = QStringLiteral("Kestrune build");
    profile.entries = {ProfileEntry{1010, QStringLiteral("Control"), IPConfig::dhcp(), true}};
    return profile;
}

TEST(ProfileIO, ReadsEveryFieldAndPassesOverUnknownKeys)
{
    const Profile profile = ProfileIO::read(fixture("show-project.json"));
    // The curly quotes and the check mark show that non-ASCII text comes through decoding intact.
    EXPECT_EQ(profile.name, QStringLiteral("Venue “Main” ✓"));
    EXPECT_EQ(profile.note, QStringLiteral("Captured from FOH Mac"));
    EXPECT_EQ(profile.capturedFrom, QStringLiteral("en5"));
    EXPECT_EQ(profile.hostOctet, QStringLiteral("69"));
    EXPECT_EQ(profile.addressPrefix, QStringLiteral("192.168"));
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(profile.assignments);
    // The second assignment has no machine ID in the fixture, so it reads as nullopt rather than
    // an empty string.
    EXPECT_EQ(*profile.assignments,
        (QList<HostAssignment>{{"69", "FOH Mac", QStringLiteral("0123456789ab")},
            {"12", "Stage Left", std::nullopt}}));
    // Guards the indexing of entries[0] and entries[1] below.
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
    // Compares the parsed bytes on disk, not toJson, so what write actually puts in the file is
    // what gets checked.
    const QJsonObject written = QJsonDocument::fromJson(contents(path)).object();
    // The whole object: everything the fixture holds, the key this version does not read too.
    EXPECT_EQ(written, QJsonDocument::fromJson(contents(fixture("show-project.json"))).object());
    // Reading the written file and converting it back gives the same object, so toJson and write
    // agree on content.
    EXPECT_EQ(ProfileIO::toJson(ProfileIO::read(path)), written);
}

// A project another version or tool wrote: keys this version does not read at the top, in
// the entries and in the roster, beside its own. Stage Right holds host 071 and host 40.
const char* const projectWithUnreadKeys = R"({
  "schemaVersion": 3,
  "venue": {"hall": "Main", "rows": [1, 2]},
  "name": "Show",
  "note": "Edited by hand",
  "hostOctet": "12",
  "addressPrefix": "10.20",
  "assignments": [
    {"host": "12", "machine": "Stage Left", "machineID": "aaaaaaaaaaaa", "seat": "A1"},
    {"host": "071", "machine": "Stage Right", "machineID": "bbbbbbbbbbbb", "seat": "B2"},
    {"host": "40", "machine": "Stage Right", "machineID": "bbbbbbbbbbbb", "seat": "C3"}
  ],
  "entries": [
    {"tag": 10, "name": "Control", "enabled": true, "color": "red",
     "ip": {"mode": "Manual", "address": "10.20.10.12", "subnetMask": "255.255.255.0", "dns": [],
            "priority": 5}},
    {"tag": 20, "name": "Sound", "enabled": false, "color": "blue", "rank": null,
     "ip": {"mode": "DHCP", "dns": [], "clientID": "snd"}},
    {"tag": 10, "name": "Control again", "enabled": true, "color": "green",
     "ip": {"mode": "DHCP", "dns": []}}
  ]
})";

// Parse failures are non-fatal: the offending text is printed and document.object() gives an empty
// object, so the test goes on and fails at its comparison.
QJsonObject jsonObject(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

// What a project written back holds, read as a whole object from the file's bytes.
QJsonObject writtenBack(const Profile& profile)
{
    // The temporary folder lives only inside this function; the file is read back before it is
    // removed on return.
    QTemporaryDir dir;
    const QString path = dir.filePath("Show.json");
    ProfileIO::write(profile, path);
    return jsonObject(contents(path));
}

// A claim recorded in the project keeps every key the project holds that this version does
// not read; the claim on host 71 takes over what the file keeps beside host 071, the number
// it is, and Stage Right's claim on 40 goes as it always did.
TEST(ProfileIO, AClaimWrittenBackKeepsEveryKeyThisVersionDoesNotRead)
{
    const MachineIdentity stageRight{QStringLiteral("Stage Right"), QStringLiteral("bbbbbbbbbbbb")};
    // Reads the same text that serves as the expectation, so every unread key must survive decode,
    // recording and write.
    const Profile read = ProfileIO::decode(projectWithUnreadKeys);
    QJsonObject expected = jsonObject(projectWithUnreadKeys);
    // jsonObject only yields objects, so the array is wrapped under "a" and pulled out again.
    // Compared with the original, the 12 row is unchanged, the 071 row becomes "71" and keeps its
    // seat B2, and Stage Right's row for 40 is gone.
    expected["assignments"] = jsonObject(R"({"a": [
        {"host": "12", "machine": "Stage Left", "machineID": "aaaaaaaaaaaa", "seat": "A1"},
        {"host": "71", "machine": "Stage Right", "machineID": "bbbbbbbbbbbb", "seat": "B2"}
    ]})")["a"];
    // The claim is passed as " 71 " with spaces, yet the expected row reads "71", so recording is
    // expected to write the trimmed host in place of the file's "071".
    EXPECT_EQ(writtenBack(read.recording(stageRight, QStringLiteral(" 71 "))), expected);

    // Nothing recorded: the project comes back as it was read, as a whole.
    EXPECT_EQ(writtenBack(read), jsonObject(projectWithUnreadKeys));
}

// A project reached through a link is written where the link leads, keys and all; the link
// stays a link.
TEST(ProfileIO, AClaimThroughALinkWritesTheProjectItLeadsTo)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("Show.json");
    const QString link = dir.filePath("Shared.json");
    writeBytes(target, projectWithUnreadKeys);
    // Target and link sit in the same folder, and the test fails early if the platform cannot make
    // the link.
    ASSERT_TRUE(QFile::link(target, link));
    const MachineIdentity booth{QStringLiteral("Booth"), QStringLiteral("cccccccccccc")};
    // Booth holds no host in the file, so its claim on 80 adds a row and leaves the three existing
    // rows as they were.
    ProfileIO::write(ProfileIO::read(link).recording(booth, QStringLiteral("80")), link);
    // The path is still a link to the same target, so the write went through it rather than
    // putting a regular file in its place.
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    const QJsonObject written = jsonObject(contents(target));
    // Three rows from the file plus Booth's new one give four.
    EXPECT_EQ(written["assignments"].toArray().size(), 4);
    QJsonObject unchanged = written;
    // With the original roster put back, the rest of the written object must equal the original,
    // so every unread key at the top and in the entries survives.
    unchanged["assignments"] = jsonObject(projectWithUnreadKeys)["assignments"];
    EXPECT_EQ(unchanged, jsonObject(projectWithUnreadKeys));
}

// A save over the project writes its own keys as it captured them (a note, a host octet, no
// address prefix, the entries of the Mac) and keeps the rest: the top's keys, each entry's
// (its "ip" object's too) by its tag (the first 10 of the save takes the first 10 of the file's), the roster's.
TEST(ProfileIO, ASaveOverAProjectKeepsTheKeysItDoesNotWrite)
{
    const MachineIdentity stageLeft{QStringLiteral("Stage Left"), QStringLiteral("aaaaaaaaaaaa")};
    Profile captured;
    captured.name = QStringLiteral("Show");
    captured.note = QStringLiteral("Captured from Automatic by Kestrune");
    captured.hostOctet = QStringLiteral("12");
    captured.entries = {{20, QStringLiteral("Sound"), IPConfig::dhcp(), true},
        {10, QStringLiteral("Control"), IPConfig::dhcp(), true},
        {30, QStringLiteral("Video"), IPConfig::dhcp(), true},
        {10, QStringLiteral("Control again"), IPConfig::dhcp(), false}};
    // The file the save goes over; its unread keys are what saving has to carry onto the captured
    // entries.
    const Profile existing = ProfileIO::decode(projectWithUnreadKeys);
    QJsonObject expected = jsonObject(projectWithUnreadKeys);
    // The captured note replaces the file's note. addressPrefix is removed because the captured
    // profile sets none, while schemaVersion and venue stay.
    expected["note"] = QStringLiteral("Captured from Automatic by Kestrune");
    expected.remove("addressPrefix");
    // The entries follow the captured order, 20, 10, 30, 10. Sound keeps "blue", "rank": null and
    // its ip's "clientID". The first 10 gets the file's first 10, so "red" and "priority": 5 move
    // into a DHCP ip with no address. The second 10 gets "green". Tag 30 is new and has no kept
    // keys.
    expected["entries"] = jsonObject(R"({"entries": [
        {"tag": 20, "name": "Sound", "enabled": true, "color": "blue", "rank": null,
         "ip": {"mode": "DHCP", "dns": [], "clientID": "snd"}},
        {"tag": 10, "name": "Control", "enabled": true, "color": "red",
         "ip": {"mode": "DHCP", "dns": [], "priority": 5}},
        {"tag": 30, "name": "Video", "enabled": true, "ip": {"mode": "DHCP", "dns": []}},
        {"tag": 10, "name": "Control again", "enabled": false, "color": "green",
         "ip": {"mode": "DHCP", "dns": []}}
    ]})")["entries"];
    // An empty claim leaves the roster exactly as the file holds it, including the unnormalized
    // "071".
    EXPECT_EQ(writtenBack(captured.saving(existing, stageLeft, QString())), expected);

    // Stage Left claims the host it holds again: its entry is made anew, keeps its seat, and
    // the roster comes in roster order.
    QJsonObject claimed = expected;
    const QJsonArray roster = expected["assignments"].toArray();
    // The rows come out as 12, 40, 071, moving the 40 row ahead of the 071 row, unlike the file's
    // order that the unclaimed save above keeps.
    claimed["assignments"] = QJsonArray{roster[0], roster[2], roster[1]};
    EXPECT_EQ(writtenBack(captured.saving(existing, stageLeft, QStringLiteral("12"))), claimed);

    // A new file has nothing to keep.
    QJsonObject fresh = jsonObject(ProfileIO::encode(captured));
    EXPECT_EQ(writtenBack(captured.saving(std::nullopt, stageLeft, QString())), fresh);
}

// A list of numbers another tool keeps in the project, 10 MB as it wrote it, would take
// twice that written one element a line: the project is still written in full, and small
// enough to be read again.
TEST(ProfileIO, AProjectHoldingALargeValueIsWrittenSmallEnoughToReadAgain)
{
    QByteArray text = R"({"name": "Big", "entries": [], "samples": [)";
    // Each number from 1,000,000 to 2,299,999 has seven digits plus a comma, so about 8 bytes ×
    // 1.3 million ≈ 10.4 MB of text, which the ASSERT below confirms is over 10 MB.
    constexpr qsizetype count = 1'300'000;
    for (qsizetype i = 0; i < count; ++i)
        text.append((i == 0 ? "" : ",") + QByteArray::number(1'000'000 + i));
    text.append("]}");
    ASSERT_GT(text.size(), 10'000'000);
    QTemporaryDir dir;
    const QString path = dir.filePath("Big.json");
    ProfileIO::write(ProfileIO::decode(text), path);
    // The written file must fit within kLargestProject even though the indented form would not, so
    // write has to fall back to a denser layout for this project.
    EXPECT_LE(QFileInfo(path).size(), ProfileIO::kLargestProject);
    EXPECT_EQ(ProfileIO::read(path).name, QStringLiteral("Big"));
    const QJsonObject written = jsonObject(contents(path));
    EXPECT_EQ(written["samples"].toArray().size(), count);
    // Every sample value comes back as well as the count, so the dense layout loses nothing.
    EXPECT_EQ(written, jsonObject(text));
}

// Kept keys never stand in for the project's own: an absent note stays absent, and the name,
// an entry's tag and a claim's host are the project's whatever the kept keys say.
TEST(ProfileIO, TheProjectsOwnKeysAreWrittenOverWhatIsKept)
{
    Profile profile = minimal();
    // Unread keys that collide with the profile's own keys (note, name) must lose to them, while
    // venue, which the profile does not have, is kept.
    profile.unreadKeys = QJsonObject{{"note", "kept"}, {"name", "kept"}, {"venue", "Main"}};
    // The kept "tag": 5 must not override the entry's 1010, while "color" is kept.
    profile.entries[0].unreadKeys = QJsonObject{{"tag", 5}, {"color", "red"}};
    profile.assignments = QList<HostAssignment>{
        {"12", "Stage Left", std::nullopt, QJsonObject{{"machineID", "x"}, {"seat", "A1"}}}};
    // The expected value has no unread keys and still compares equal, so HostAssignment equality
    // is expected to look only at the claim fields and not at what is kept.
    EXPECT_EQ(profile.assignments->first(), (HostAssignment{"12", "Stage Left", std::nullopt}))
        << "what is kept makes no claim another";
    // The note is absent because minimal sets none, even though the kept keys hold one. machineID
    // "x" is dropped because the assignment has no ID. The seat survives.
    EXPECT_EQ(ProfileIO::toJson(profile), jsonObject(R"({
      "name": "Kestrune build", "venue": "Main",
      "assignments": [{"host": "12", "machine": "Stage Left", "seat": "A1"}],
      "entries": [{"tag": 1010, "name": "Control", "enabled": true, "color": "red",
                   "ip": {"mode": "DHCP", "dns": []}}]
    })"));
}

// A project that would be larger than any project read is not written, and the file stays.
TEST(ProfileIO, AProjectTooLargeToReadAgainIsNotWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Show.json");
    writeBytes(path, "old");
    Profile profile = minimal();
    // A single string of kLargestProject characters already reaches the limit, so the quotes and
    // the profile's other keys push the encoded project over it.
    profile.unreadKeys = QJsonObject{{"blob", QString(ProfileIO::kLargestProject, u'x')}};
    try {
        ProfileIO::write(profile, path);
        ADD_FAILURE() << "written";
    } catch (const VLANError& error) {
        EXPECT_EQ(error.localizedDescription(),
            QStringLiteral("The file “Show.json” couldn't be saved: the project would be larger "
                           "than 16 MB, more than any project holds."));
    }
    // The old bytes are untouched and no temporary file is left beside them, so the size check
    // comes before anything is written.
    EXPECT_EQ(contents(path), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Show.json"});
}

TEST(ProfileIO, LeavesOutAbsentOptionalKeysAndSortsThem)
{
    Profile profile = minimal();
    // The fourth field is nullopt and the DNS list is empty, which shows below how an absent value
    // and an empty one are each written.
    profile.entries[0].ip = IPConfig{IPMode::manual, "10.0.0.2", "255.0.0.0", std::nullopt, {}};
    const QByteArray text = ProfileIO::encode(profile);
    // Keys are sorted at every level, absent optional keys (note, assignments, the nullopt field)
    // have no key at all, the empty DNS list still appears, indentation is four spaces and the
    // text ends with a newline.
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
    // An empty note is a present value, distinct from nullopt, so it is written as "".
    profile.note = QString();
    // nullopt and an empty machine ID must stay apart: the first omits the key and the second
    // writes "".
    profile.assignments = QList<HostAssignment>{{"5", "A", std::nullopt}, {"6", "B", QString()}};
    const QJsonObject json = ProfileIO::toJson(profile);
    EXPECT_EQ(json["note"], QJsonValue(""));
    EXPECT_FALSE(json["assignments"][0].toObject().contains("machineID"));
    EXPECT_EQ(json["assignments"][1]["machineID"], QJsonValue(""));
    // Both distinctions survive a full encode and decode round trip.
    const Profile back = ProfileIO::decode(ProfileIO::encode(profile));
    EXPECT_EQ(back.assignments, profile.assignments);
    EXPECT_EQ(back.note, QString());

    // An empty roster is still present: it is written as [] and reads back as an empty list, not
    // as nullopt.
    profile.assignments = QList<HostAssignment>();
    EXPECT_EQ(ProfileIO::toJson(profile)["assignments"], QJsonArray());
    EXPECT_EQ(ProfileIO::decode(ProfileIO::encode(profile)).assignments, QList<HostAssignment>());
}

TEST(ProfileIO, NullOptionalKeysReadAsAbsent)
{
    // Explicit nulls on optional keys read as if the keys were absent, not as type errors.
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
    // Wraps entry text in a minimal valid project, so each case below fails only on the entry.
    const auto withEntry = [](const QString& e) {
        return (QStringLiteral(R"({"name":"P","entries":[)") + e + QStringLiteral("]}")).toUtf8();
    };
    struct Case {
        QByteArray data;
        QString message;
    };
    // Parse errors report Qt's offset: the second case is 13 characters long and ends mid-object,
    // hence offset 13. For the required name, null counts as missing. Nested keys are named by
    // path with indexes, such as entries[1].tag.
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
    // Prints the failing input next to a mismatch, so the failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(readError(c.data), c.message) << c.data.toStdString();
}

TEST(ProfileIO, ReadsWholeNumbersWrittenWithAFraction)
{
    // Paired with the refused 1.5: a fraction that is zero is still a whole number, so 1010.0
    // reads as 1010.
    const Profile profile = ProfileIO::decode(
        R"({"name":"P","entries":[{"tag":1010.0,"name":"A","enabled":true,"ip":{"mode":"DHCP","dns":[]}}]})");
    EXPECT_EQ(profile.entries[0].tag, 1010);
}

TEST(ProfileIO, TakesValuesAsTheyStand)
{
    // Empty names, tag 0, the modes Unknown and Off, a non-numeric host and an empty machine are
    // all accepted as written, so validation covers only types and presence.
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
        // The message names the file by its last component only and ends with the system's error
        // text.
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
    // The raw paths are built from encoded bytes and created with fopen and mkdir, so the bytes
    // that are not UTF-8 reach the disk without passing through a QString.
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
    // Decoding replaces the invalid bytes with U+FFFD, so these QStrings no longer name the files
    // on disk; read and write must refuse them rather than use some other name.
    const QString named = QFile::decodeName(rawFile);
    const QString inFolder = QFile::decodeName(rawInFolder);
    // Confirms that decoding lost information; otherwise the cases below would test nothing.
    ASSERT_TRUE(named.contains(QChar::ReplacementCharacter));
    const QString rename = QStringLiteral(" (rename it with a name in UTF-8).");
    const QString fileName = QStringLiteral("its name is not valid UTF-8") + rename;
    const QString folderName = QStringLiteral("the name of the folder “set-\uFFFD” on its way is "
                                              "not valid UTF-8")
        + rename;
    // Each name is tried for both read and write, and the message names either the file or the
    // folder on its way whose name is not UTF-8.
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
    // A name whose U+FFFD is real text must not be mistaken for a decoding loss.
    ProfileIO::write(minimal(), replacement);
    EXPECT_EQ(ProfileIO::read(replacement).name, "Kestrune build");
}

TEST(ProfileIO, FilesThatAreNotProjectsAreRefusedBeforeReading)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.json");
    // A named pipe, one of the non-regular files that must be refused.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = dir.filePath("huge.json");
    {
        // Sparse: as large as it says without taking the disk.
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // A sparse file one byte over the limit; the large-value test allows exactly
        // kLargestProject, so this is the smallest size refused.
        ASSERT_TRUE(file.resize(ProfileIO::kLargestProject + 1));
    }
    // A pipe read would wait for a writer and /dev/zero never ends, so the refusals have to come
    // from checking the file's type and size before any reading.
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
    // Reading a folder must fail with VLANError rather than return an empty or partial project.
    EXPECT_THROW(ProfileIO::read(dir.path()), VLANError);
}

TEST(ProfileIO, AProjectReachedThroughALinkIsWrittenWhereTheLinkLeads)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("drive")));
    const QString target = dir.filePath("drive/show.json");
    writeBytes(target, "old");
    // An unusual mode, so the test can check that the write keeps the target's permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const QString link = dir.filePath("show.json");
    // The link holds a relative target, which resolves against the link's own folder, so the check
    // below compares absolute paths.
    ASSERT_TRUE(QFile::link(QStringLiteral("drive/show.json"), link));
    ProfileIO::write(minimal(), link);
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(ProfileIO::read(target).name, "Kestrune build");
    struct stat st {
    };
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    // The target keeps 0640 after the write.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // No temporary file is left beside the target in the link's destination folder.
    EXPECT_EQ(QDir(dir.filePath("drive")).entryList(QDir::Files), QStringList{"show.json"});
}

TEST(ProfileIO, FailedWriteLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("show.json");
    writeBytes(path, "old");
    // A folder where the file should be: nothing can replace it.
    const QString blocked = dir.filePath("folder.json");
    // The return value is unchecked; if mkdir fails, the write can still fail on the missing
    // parent and the test shows nothing of it.
    QDir().mkdir(blocked);
    EXPECT_THROW(ProfileIO::write(minimal(), blocked), VLANError);
    // A path whose parent folder does not exist must also fail.
    EXPECT_THROW(ProfileIO::write(minimal(), dir.filePath("missing/show.json")), VLANError);
    // Neither failed write touched the neighbouring file.
    EXPECT_EQ(contents(path), "old");
    ProfileIO::write(minimal(), path);
    EXPECT_EQ(ProfileIO::read(path).name, "Kestrune build");
    // The Files filter hides folder.json, so this shows that neither the failures nor the later
    // write left temporary files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"show.json"});
}

} // namespace
