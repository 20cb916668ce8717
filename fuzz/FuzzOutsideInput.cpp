// Arbitrary bytes against the readers of outside input. The first byte chooses the reader:
//   0  a project file (ProfileIO), which must also read back what it writes;
//   1  the stored address plan as the loader decodes it, and as a stored value it loads;
//   (a project or a plan that is not strict JSON text must be refused);
//   2  a whole user-defaults file, from which the address plan is loaded;
//   3  preferences.json, which the reading straight from the bytes, when it takes the file,
//      must read as the full JSON parse does; and whichever of the two reads it, what a commit
//      then writes must read back in full as what was read, with the commit's change. Bytes
//      that are not strict JSON text must be refused by both readings.
// Any exception other than VLANError, any crash or sanitizer report is a finding.

#include "VLANKit/AddressPlan.h"
#include "VLANKit/ProfileIO.h"
#include "VLANKit/VLANError.h"
#include "platform/PlatformFiles.h"
#include "platform/PreferencesData.h"
#include "platform/StrictJson.h"
#include "platform/UserDefaults.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace
{

void profileFile(const QByteArray& data)
{
    Profile profile;
    try {
        profile = ProfileIO::decode(data);
    } catch (const VLANError&) {
        return;
    }
    if (platform::jsonSyntaxError(data))
        std::abort(); // read as another text than the one written
    const QJsonObject written = ProfileIO::toJson(profile);
    const QJsonObject again = ProfileIO::toJson(ProfileIO::decode(ProfileIO::encode(profile)));
    if (written != again)
        std::abort(); // what is written must read back equal
    (void)profile.id();
    (void)profile.roster();
    (void)profile.suggestedHost();
    (void)profile.detectedHostOctet();
    if (profile.hostOctet)
        (void)profile.rehosted(*profile.hostOctet);
}

const QString& scratchFile()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("defaults.json"));
    return path;
}

void storedPlan(const QByteArray& data)
{
    try {
        const AddressPlan plan = AddressPlan::decode(data);
        if (platform::jsonSyntaxError(data))
            std::abort(); // read as another text than the one written
        if (AddressPlan::decode(plan.encode()) != plan)
            std::abort(); // a saved plan must load back equal
        (void)plan.example(1010);
        (void)plan.address(4094);
    } catch (const VLANError&) {
    }
    QFile::remove(scratchFile());
    platform::UserDefaults defaults(scratchFile());
    defaults.set(AddressPlan::defaultsKey, data);
    (void)AddressPlan::load(defaults);
}

void defaultsFile(const QByteArray& data)
{
    QFile file(scratchFile());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(data);
    file.close();
    platform::UserDefaults defaults(scratchFile());
    (void)AddressPlan::load(defaults);
}

using namespace platform::detail;

// What a commit writes of `data`, as read and with every record made afresh from its fields.
QByteArray writtenAfresh(PreferencesData data)
{
    for (SetData& s : data.sets)
        s.dirty = true;
    for (ServiceData& s : data.services)
        s.dirty = true;
    for (VLANData& v : data.vlans)
        v.dirty = true;
    return preferencesToBytes(data, 1);
}

bool sameConfiguration(const std::optional<StoredObject>& a, const std::optional<StoredObject>& b)
{
    return a.has_value() == b.has_value()
        && (!a || (a->object() == b->object() && a->toVariantMap() == b->toVariantMap()));
}

// A commit of `read` that renames the first set, as a session makes it: what it writes must
// read back in full, and hold what `read` holds.
void commitReadsBack(PreferencesData read)
{
    if (!read.sets.empty()) {
        read.sets.front().name = QStringLiteral("Renamed");
        read.sets.front().dirty = true;
    }
    read.compact();
    serialiseChangedRecords(read);
    const QByteArray bytes = preferencesToBytes(read, read.generation + 1);
    QString error;
    const std::optional<QJsonObject> object = parseJsonObject(bytes, QString(), &error);
    if (!object)
        std::abort(); // the commit wrote a file nobody can read
    PreferencesData again;
    try {
        again = preferencesFromFile(*object, bytes);
    } catch (const ShapeError&) {
        std::abort();
    }
    if (again.generation != read.generation + 1 || writtenAfresh(again) != writtenAfresh(read))
        std::abort(); // the commit wrote something else than what was read
}

void preferencesFile(const QByteArray& data)
{
    const bool strict = !platform::jsonSyntaxError(data);
    std::optional<PreferencesData> full;
    QString error;
    if (const std::optional<QJsonObject> object = parseJsonObject(data, QString(), &error)) {
        try {
            full = preferencesFromFile(*object, data);
        } catch (const ShapeError&) {
        }
    }
    if (full && !strict)
        std::abort(); // the full reading took bytes that are not JSON
    if (full)
        commitReadsBack(*full);
    const std::optional<PreferencesData> quick = preferencesFromStoredBytes(data);
    if (!quick)
        return;
    if (!strict)
        std::abort(); // the straight reading took bytes that are not JSON
    if (!full)
        std::abort(); // taken straight, refused by the full reading
    commitReadsBack(*quick);
    // As read, the one copies each record's bytes and the other writes it afresh: the same
    // bytes only for records in the writer's form. Written afresh, they must be the same.
    if (writtenAfresh(*quick) != writtenAfresh(*full))
        std::abort();
    for (const ServiceData& s : std::as_const(full->services)) {
        const ServiceData& q = quick->services[s.id];
        if (!sameConfiguration(q.interfaceConfiguration, s.interfaceConfiguration)
            || q.protocols.size() != s.protocols.size())
            std::abort();
        for (qsizetype i = 0; i < s.protocols.size(); ++i) {
            if (!sameConfiguration(q.protocols[i].configuration, s.protocols[i].configuration))
                std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray data(reinterpret_cast<const char*>(bytes) + 1, qsizetype(size - 1));
    switch (bytes[0] % 4) {
    case 0:
        profileFile(data);
        break;
    case 1:
        storedPlan(data);
        break;
    case 2:
        defaultsFile(data);
        break;
    default:
        preferencesFile(data);
        break;
    }
    return 0;
}
