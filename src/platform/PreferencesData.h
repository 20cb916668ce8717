#pragma once
// Private: the network preferences as one session holds them (parsed once from
// preferences.json, indexed by ID), and their stored form:
//
//   { "Generation": 7,                      always first, so a committer reads it cheaply
//     "CurrentSet": "<SetID>",
//     "Sets": [ { "SetID", "Name", "Services": [ServiceID...], "ServiceOrder": [...] } ],
//     "Services": [ { "ServiceID", "Name", "Enabled",
//                     "Interface": { "DeviceName": "en0", "Type": "Ethernet" },  (absent: none)
//                     "InterfaceConfiguration": { "MTU", "MediaSubType", "MediaOptions", ... },
//                     "Protocols": [ { "Type": "IPv4", "Enabled", "Configuration": {...} } ] } ],
//     "VLANs": [ { "DeviceName": "vlan0", "Tag": 10, "PhysicalDevice": "en5",
//                  "DisplayName": "..." } ] }
//
// Keys this version does not know are kept, wherever they are.

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace platform::detail
{

// A JSON object a record holds: one made in this process, or the bytes of the file it was read
// from, parsed only when asked for, so that reading a large file builds no tree for the many
// objects nobody looks into. Copies share the file.
class StoredObject
{
public:
    StoredObject() = default;
    // Records take objects where they took QJsonObject: the conversion is meant to be implicit.
    StoredObject(QJsonObject object) // NOLINT(google-explicit-constructor)
        : m_object(std::move(object))
    {
    }
    // The object at `file[at, at + size)`, which must hold one.
    StoredObject(const QByteArray& file, qsizetype at, qsizetype size)
        : m_file(file)
        , m_at(at)
        , m_size(size)
    {
    }

    QJsonObject object() const;
    // As QJsonObject::toVariantMap() gives it, read straight from the bytes where it can be.
    QVariantMap toVariantMap() const;

private:
    QJsonObject m_object;
    QByteArray m_file; // null: the object is m_object
    qsizetype m_at = 0;
    qsizetype m_size = 0;
};

// Each record keeps the object it was read from (`raw`), so keys this version does not know
// survive a write, and an unchanged record is written back as it was read. `written` holds the
// record's bytes as its list in the file holds them, once a commit has made them; until then
// `stored` says where they stand in the file the record was read from. A change marks the
// record `dirty`, and the next commit makes them again: a commit serialises only what changed.

// Where a record's bytes stand in PreferencesData::stored; `at` < 0: nowhere.
struct StoredSpan {
    qsizetype at = -1;
    qsizetype size = 0;
    bool isValid() const { return at >= 0; }
};

struct ProtocolData {
    QString type;
    bool enabled = true;
    std::optional<StoredObject> configuration;
    StoredObject raw;
};

struct ServiceData {
    QString id;
    std::optional<QString> name;
    bool enabled = true;
    std::optional<QString> interfaceBSD; // absent: the service has no interface (a VPN)
    QString interfaceType;
    std::optional<StoredObject> interfaceConfiguration;
    QList<ProtocolData> protocols;
    StoredObject raw;
    QByteArray written;
    StoredSpan stored;
    bool dirty = false;
};

struct SetData {
    QString id;
    std::optional<QString> name;
    QStringList services; // the platform's order; may still name services taken out
    QSet<QString> members; // the services the set holds
    int stale = 0; // entries of `services` taken out since the list was last compacted
    // The held services' records, found for the session whose layout is `resolvedLayout`
    // (0: none); any change of the set drops them.
    mutable std::vector<std::pair<QString, const ServiceData*>> resolved;
    mutable quint64 resolvedLayout = 0;
    std::optional<QVariantList> serviceOrder; // kept as handed over; made JSON on writing
    // Services removed since the order was last compacted: the order no longer names them.
    QSet<QString> leftOrder;
    StoredObject raw;
    QByteArray written;
    StoredSpan stored;
    bool dirty = false;

    // Taking a service out only drops it from `members` and notes it for the order, so that a
    // run of removals does not shift the lists each time; the lists drop their stale entries
    // here.
    void takeOut(const QString& id);
    // Notes that a service removed from the preferences leaves the order.
    void dropFromOrder(const QString& id);
    void compact();
    void compactOrder();
    QStringList held() const;
};

struct VLANData {
    QString bsdName;
    int tag = 0;
    QString physical;
    std::optional<QString> displayName;
    StoredObject raw;
    QByteArray written;
    StoredSpan stored;
    bool dirty = false;
    bool removed = false; // out of the session; dropped from the list by compact()
};

// The newest generation a reader takes: the one after it must exist for the next commit.
// A commit or a reset that would go past it refuses instead, as nobody could read its file.
inline constexpr qint64 kLastGeneration = std::numeric_limits<qint64>::max() - 1;

struct PreferencesData {
    qint64 generation = 0;
    std::optional<QString> currentSetID;
    std::vector<SetData> sets;
    QHash<QString, ServiceData> services;
    QStringList serviceSequence; // stored order; may name removed services
    std::vector<VLANData> vlans; // may hold removed entries until compact()
    QHash<QString, int> vlanIndex; // BSD name -> position in `vlans`
    int removedVLANs = 0;
    QJsonObject raw;
    // The bytes of the file the records were read from, shared by every copy, when their
    // spans point into it (see preferencesFromStoredBytes()).
    QByteArray stored;

    SetData* set(const QString& id);
    const SetData* set(const QString& id) const;
    const VLANData* vlan(const QString& bsdName) const;
    VLANData* vlan(const QString& bsdName);
    void reindexVLANs();
    // Marks the VLAN removed without shifting the list, so a run of removals stays linear.
    void removeVLAN(const QString& bsdName);
    // Drops what removals left in the lists.
    void compact();
};

// Parses the stored form; throws ShapeError on wrong types.
PreferencesData preferencesFromJson(const QJsonObject& object);
// The preferences of the file `bytes`, which parse as `object`: preferencesFromJson(), and a
// file whose top-level object repeats a key is refused (ShapeError) as damaged. No record keeps
// a span of the file: a commit writes each record afresh from what was parsed, since only the
// reading straight from the bytes checks what the bytes of a record stand for.
PreferencesData preferencesFromFile(const QJsonObject& object, const QByteArray& bytes);
// Reads the stored form straight from a file's bytes when the file has the form
// preferencesToBytes() writes and holds nothing this reader is unsure of; the result is what
// preferencesFromFile() makes of it, and each record keeps the span of its bytes in the file,
// kept once as `stored`, so that a commit copies the records that did not change. Absent
// otherwise: the caller then parses the file in full, which also names what is wrong with it.
std::optional<PreferencesData> preferencesFromStoredBytes(const QByteArray& bytes);
// The stored form, with "Generation" first so that a writer can read it cheaply. Records with
// `written` bytes and no change since are copied, not serialised again.
QByteArray preferencesToBytes(const PreferencesData& data, qint64 generation);
// Makes the `written` bytes of every record that has none or has changed, so that this and
// later commits copy them; the records then count as unchanged. Call after compact().
void serialiseChangedRecords(PreferencesData& data);
// The generation at the head of a stored file, without parsing all of it; absent when the
// head is not in the form written above.
std::optional<qint64> generationFromHead(const QByteArray& head);

QJsonObject serviceToJson(const ServiceData& service);
QJsonObject setToJson(const SetData& set);
QJsonObject vlanToJson(const VLANData& vlan);

// A fresh ID in the platform's form (upper-case UUID without braces).
QString freshID();

} // namespace platform::detail
