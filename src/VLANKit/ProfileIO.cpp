/*
 * Turns a Profile into JSON and back, and moves it between bytes and files of at most
 * kLargestProject bytes. Reading keeps every key outside the fixed key lists as unread keys: at
 * the top, in each entry, in each entry's "ip" object (stored under "ip" among the entry's unread
 * keys) and in each roster entry. Writing starts from those kept keys with the known ones removed
 * and then inserts the profile's own values, so a known key always comes from the model. read ends
 * in decode and fromJson. write runs encode, which builds on toJson, and checks the name and the
 * size before the file is touched.
 */
#include "VLANKit/ProfileIO.h"

#include "VLANKit/JsonRead.h"
#include "VLANKit/TextRules.h"
#include "VLANKit/VLANError.h"
#include "platform/PathEncoding.h"
#include "platform/RegularFile.h"
#include "platform/StrictJson.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace
{

// The keys each object of a project has in this version: on reading every other key is kept
// unread, and on writing these are the project's own, whatever the kept keys held.
const QStringList& profileKeys()
{
    static const QStringList keys{QStringLiteral("addressPrefix"), QStringLiteral("assignments"),
        QStringLiteral("capturedFrom"), QStringLiteral("entries"), QStringLiteral("hostOctet"),
        QStringLiteral("name"), QStringLiteral("note")};
    return keys;
}

const QStringList& entryKeys()
{
    static const QStringList keys{QStringLiteral("enabled"), QStringLiteral("ip"),
        QStringLiteral("name"), QStringLiteral("tag")};
    return keys;
}

const QStringList& ipKeys()
{
    static const QStringList keys{QStringLiteral("address"), QStringLiteral("dns"),
        QStringLiteral("mode"), QStringLiteral("router"), QStringLiteral("subnetMask")};
    return keys;
}

const QStringList& assignmentKeys()
{
    static const QStringList keys{
        QStringLiteral("host"), QStringLiteral("machine"), QStringLiteral("machineID")};
    return keys;
}

// Takes the object by value, so the caller's object keeps its keys. A listed key that the object
// lacks is passed over.
QJsonObject without(QJsonObject object, const QStringList& keys)
{
    for (const QString& key : keys)
        object.remove(key);
    return object;
}

// An unset optional leaves the key out of the file rather than writing a null or an empty string.
// fromJson reads these same keys as optional.
void insertIfSet(QJsonObject& object, const QString& key, const std::optional<QString>& value)
{
    if (value)
        object.insert(key, *value);
}

QJsonObject entryToJson(const ProfileEntry& entry)
{
    // Removing entryKeys also drops any kept "ip" object here. Its unread keys are merged back
    // below into the entry's own "ip" object.
    QJsonObject object = without(entry.unreadKeys, entryKeys());
    object.insert(QStringLiteral("tag"), entry.tag);
    object.insert(QStringLiteral("name"), entry.name);
    // The unread keys of the entry's "ip" object are kept under "ip" among the entry's own.
    QJsonObject ip = without(entry.unreadKeys.value(QStringLiteral("ip")).toObject(), ipKeys());
    const QJsonObject ownIP = entry.ip.toJson();
    // Own values are inserted after the kept ones, so a key in both takes its value from entry.ip.
    // For example, a kept key "extra" ends up in one "ip" object next to "mode" and the other
    // known keys.
    for (auto key = ownIP.begin(); key != ownIP.end(); ++key)
        ip.insert(key.key(), key.value());
    object.insert(QStringLiteral("ip"), ip);
    object.insert(QStringLiteral("enabled"), entry.enabled);
    return object;
}

QJsonObject assignmentToJson(const HostAssignment& assignment)
{
    QJsonObject object = without(assignment.unreadKeys, assignmentKeys());
    object.insert(QStringLiteral("host"), assignment.host);
    object.insert(QStringLiteral("machine"), assignment.machine);
    insertIfSet(object, QStringLiteral("machineID"), assignment.machineID);
    return object;
}

ProfileEntry entryFromJson(const QJsonObject& object, const QString& path)
{
    const JsonRead::Reader in(object, path);
    ProfileEntry entry;
    entry.tag = in.integer(QStringLiteral("tag"));
    entry.name = in.string(QStringLiteral("name"));
    entry.ip
        = IPConfig::fromJson(in.object(QStringLiteral("ip")), in.keyPath(QStringLiteral("ip")));
    entry.enabled = in.boolean(QStringLiteral("enabled"));
    // The known keys are stripped, "ip" among them. The ip object's unread keys are added back
    // under "ip" only when there are any, so an entry whose ip holds nothing unknown carries no
    // "ip" in its unread keys.
    entry.unreadKeys = without(object, entryKeys());
    const QJsonObject unreadIP = without(in.object(QStringLiteral("ip")), ipKeys());
    if (!unreadIP.isEmpty())
        entry.unreadKeys.insert(QStringLiteral("ip"), unreadIP);
    return entry;
}

HostAssignment assignmentFromJson(const QJsonObject& object, const QString& path)
{
    const JsonRead::Reader in(object, path);
    // The host is kept as it was written, not canonicalized. The unread keys are the whole object
    // minus host, machine and machineID.
    return HostAssignment{in.string(QStringLiteral("host")), in.string(QStringLiteral("machine")),
        in.optionalString(QStringLiteral("machineID")), without(object, assignmentKeys())};
}

QString fileName(const QString& path)
{
    // Error messages name the file alone, without its folder.
    return QFileInfo(path).fileName();
}

} // namespace

namespace ProfileIO
{

QJsonObject toJson(const Profile& profile)
{
    // The kept top-level keys go in first. Then each known key is set, or left out when it is an
    // unset optional.
    QJsonObject object = without(profile.unreadKeys, profileKeys());
    object.insert(QStringLiteral("name"), profile.name);
    insertIfSet(object, QStringLiteral("note"), profile.note);
    insertIfSet(object, QStringLiteral("capturedFrom"), profile.capturedFrom);
    insertIfSet(object, QStringLiteral("hostOctet"), profile.hostOctet);
    insertIfSet(object, QStringLiteral("addressPrefix"), profile.addressPrefix);
    // An unset roster writes no "assignments" key, while an empty one writes an empty array, so
    // the two are written differently.
    if (profile.assignments) {
        QJsonArray roster;
        for (const HostAssignment& assignment : *profile.assignments)
            roster.append(assignmentToJson(assignment));
        object.insert(QStringLiteral("assignments"), roster);
    }
    // "entries" is always written, as an empty array when the profile has none.
    QJsonArray entries;
    for (const ProfileEntry& entry : profile.entries)
        entries.append(entryToJson(entry));
    object.insert(QStringLiteral("entries"), entries);
    return object;
}

Profile fromJson(const QJsonObject& object)
{
    // The empty path marks the top level. Each roster and entry element below is read with its own
    // index path, so a problem can be reported at that element.
    const JsonRead::Reader in(object, {});
    Profile profile;
    profile.name = in.string(QStringLiteral("name"));
    profile.note = in.optionalString(QStringLiteral("note"));
    profile.capturedFrom = in.optionalString(QStringLiteral("capturedFrom"));
    profile.hostOctet = in.optionalString(QStringLiteral("hostOctet"));
    profile.addressPrefix = in.optionalString(QStringLiteral("addressPrefix"));
    // Only when the reader yields an array is a roster set; otherwise assignments stays unset.
    if (const auto roster = in.optionalArray(QStringLiteral("assignments"))) {
        QList<HostAssignment> assignments;
        for (qsizetype i = 0; i < roster->size(); ++i) {
            const QString path = JsonRead::indexPath(QStringLiteral("assignments"), i);
            assignments.append(assignmentFromJson(
                JsonRead::objectAt(*roster, i, QStringLiteral("assignments")), path));
        }
        profile.assignments = std::move(assignments);
    }
    const QJsonArray entries = in.array(QStringLiteral("entries"));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString path = JsonRead::indexPath(QStringLiteral("entries"), i);
        profile.entries.append(
            entryFromJson(JsonRead::objectAt(entries, i, QStringLiteral("entries")), path));
    }
    // Taken from the whole object last, after every known key has been read.
    profile.unreadKeys = without(object, profileKeys());
    return profile;
}

QByteArray encode(const Profile& profile)
{
    // QJsonDocument writes object keys in sorted order.
    const QJsonDocument document(toJson(profile));
    QByteArray text = document.toJson(QJsonDocument::Indented);
    // A long list another tool keeps in the project, written one element a line, can take
    // several times the room it took in the file, more than a project may be read with: then
    // the project is written without indentation, which any reader takes as well.
    if (text.size() > kLargestProject)
        text = document.toJson(QJsonDocument::Compact);
    return text;
}

Profile decode(const QByteArray& data)
{
    platform::JsonSyntaxError error;
    const QJsonDocument document = platform::parseJson(data, &error);
    // A non-empty reason is what marks a syntax error. The message carries the offset the parser
    // reports.
    if (!error.reason.isEmpty()) {
        throw VLANError::operationFailed(QStringLiteral("The project isn't valid JSON: ")
            % error.reason % QStringLiteral(" at offset ") % QString::number(error.offset) % u'.');
    }
    // Valid JSON whose top level is an array or a scalar is refused here, before any key is read.
    if (!document.isObject()) {
        throw VLANError::operationFailed(
            QStringLiteral("The project isn't a JSON object at its top level."));
    }
    return fromJson(document.object());
}

// The checks run in order: first the path's name, then the encoded size, and only then is the file
// replaced. A project refused by either check never touches the file.
void write(const Profile& profile, const QString& path)
{
    // The file chosen has a name that is not UTF-8: writing under the name Qt gives it would
    // leave that file as it was and make a second one.
    if (const std::optional<QString> reason = platform::undecodableNameReason(path))
        throw VLANError::operationFailed(QStringLiteral("The file “")
            % TextRules::quotedInSentence(fileName(path)) % QStringLiteral("” couldn't be saved: ")
            % *reason % u'.');
    // encode has already fallen back to compact text, so the size check below refuses only a
    // project that is too large even without indentation. The message reads "16 MB", since
    // kLargestProject / (1024 * 1024) is 16.
    const QByteArray data = encode(profile);
    // A file this version could not open again would cost every machine sharing the project.
    if (data.size() > kLargestProject)
        throw VLANError::operationFailed(QStringLiteral("The file “")
            % TextRules::quotedInSentence(fileName(path))
            % QStringLiteral("” couldn't be saved: the project would be larger than ")
            % QString::number(kLargestProject / (1024 * 1024))
            % QStringLiteral(" MB, more than any project holds."));
    // A project reached through a link (a synced folder) is written where the link leads.
    if (const std::optional<QString> reason = platform::replaceRegularFile(path, data)) {
        throw VLANError::operationFailed(QStringLiteral("The file “")
            % TextRules::quotedInSentence(fileName(path)) % QStringLiteral("” couldn't be saved: ")
            % TextRules::quotedInSentence(*reason) % u'.');
    }
}

Profile read(const QString& path)
{
    using Outcome = platform::RegularFileRead::Outcome;
    // The limit is passed to the reader, so a file larger than any project comes back as tooLarge.
    const platform::RegularFileRead file = platform::readRegularFile(path, kLargestProject);
    switch (file.outcome) {
    case Outcome::read:
        return decode(file.bytes);
    case Outcome::tooLarge:
        throw VLANError::operationFailed(QStringLiteral("The file “")
            % TextRules::quotedInSentence(fileName(path))
            % QStringLiteral("” couldn't be opened: it is larger than ")
            % QString::number(kLargestProject / (1024 * 1024))
            % QStringLiteral(" MB, more than any project holds."));
    case Outcome::cannotRead:
        throw VLANError::operationFailed(QStringLiteral("The file “")
            % TextRules::quotedInSentence(fileName(path)) % QStringLiteral("” couldn't be read: ")
            % TextRules::quotedInSentence(file.reason) % u'.');
    // Any other outcome from the reader is reported as a file that couldn't be opened, with the
    // reader's reason.
    default:
        throw VLANError::operationFailed(QStringLiteral("The file “")
            % TextRules::quotedInSentence(fileName(path)) % QStringLiteral("” couldn't be opened: ")
            % TextRules::quotedInSentence(file.reason) % u'.');
    }
}

} // namespace ProfileIO
