/*
 * Reads and writes the network preferences' stored JSON form. The `*FromJson` readers turn each
 * list element into a record that keeps its raw object, and they throw ShapeError naming the
 * element when its shape is wrong. Sets and VLANs are removed lazily: `takeOut`, `dropFromOrder`
 * and `removeVLAN` only mark entries, and `compact()` later drops what they marked. On the way
 * out, `serialiseChangedRecords` caches the indented bytes of each changed record in `written`.
 * `preferencesToBytes` then copies each record's cached or stored bytes and splices them into a
 * frame written by QJsonDocument, with the generation placed first so that `generationFromHead`
 * can read it without a full parse.
 */
#include "PreferencesData.h"

#include "PlatformFiles.h"
#include "StoredForm.h"

#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform::detail
{

namespace
{

// The stored-form keys as QStrings, built once so that the readers and writers do not convert a
// Latin-1 literal on every lookup.
const QString kGeneration = QString::fromLatin1(storedform::kGeneration);
const QString kCurrentSet = QString::fromLatin1(storedform::kCurrentSet);
const QString kSets = QString::fromLatin1(storedform::kSets);
const QString kServices = QString::fromLatin1(storedform::kServices);
const QString kVLANs = QString::fromLatin1(storedform::kVLANs);
const QString kSetID = QString::fromLatin1(storedform::kSetID);
const QString kName = QString::fromLatin1(storedform::kName);
const QString kServiceOrder = QString::fromLatin1(storedform::kServiceOrder);
const QString kServiceID = QString::fromLatin1(storedform::kServiceID);
const QString kEnabled = QString::fromLatin1(storedform::kEnabled);
const QString kInterface = QString::fromLatin1(storedform::kInterface);
const QString kDeviceName = QString::fromLatin1(storedform::kDeviceName);
const QString kType = QString::fromLatin1(storedform::kType);
const QString kInterfaceConfiguration = QString::fromLatin1(storedform::kInterfaceConfiguration);
const QString kProtocols = QString::fromLatin1(storedform::kProtocols);
const QString kConfiguration = QString::fromLatin1(storedform::kConfiguration);
const QString kTag = QString::fromLatin1(storedform::kTag);
const QString kPhysicalDevice = QString::fromLatin1(storedform::kPhysicalDevice);
const QString kDisplayName = QString::fromLatin1(storedform::kDisplayName);

// Names a list element for ShapeError messages: `indexed("Services", 2)` gives "Services[2]".
QString indexed(const QString& list, int i)
{
    return list + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
}

// The name of a member of `where` for messages; none while records are read unnamed.
QString memberOf(const QString& where, const QString& key)
{
    return where.isEmpty() ? QString() : where + QLatin1Char('.') + key;
}

// An empty list name stays empty, so a record read unnamed also reads its nested elements unnamed.
QString indexedIn(const QString& list, int i)
{
    return list.isEmpty() ? QString() : indexed(list, i);
}

// Reads a record without naming it: making the names that only a message needs costs more
// than reading. A record that fails is read again with its name `list[i]`, which fails the
// same way with the message naming it.
template <typename Read> auto readUnnamed(Read read, const QString& list, int i)
{
    try {
        return read(QString());
    } catch (const ShapeError&) {
        // The named read is expected to throw again; that new error, which names the element, is
        // the one that propagates. If the named read somehow succeeds, its result is discarded and
        // the original unnamed error is rethrown by `throw;`.
        read(indexed(list, i));
        throw;
    }
}

// An absent Enabled counts as true, as given to `flag`; an absent Configuration leaves
// `configuration` empty.
ProtocolData protocolFromJson(const QJsonObject& o, const QString& where)
{
    ProtocolData p;
    p.raw = o;
    p.type = needText(o, kType, where);
    p.enabled = flag(o, kEnabled, where, true);
    p.configuration = optObject(o, kConfiguration, where);
    return p;
}

// An Interface object, when present, must carry a DeviceName; its Type may be absent and then
// reads as an empty string.
ServiceData serviceFromJson(const QJsonObject& o, const QString& where)
{
    ServiceData s;
    s.raw = o;
    s.id = needText(o, kServiceID, where);
    s.name = optText(o, kName, where);
    s.enabled = flag(o, kEnabled, where, true);
    if (const auto iface = optObject(o, kInterface, where)) {
        const QString at = memberOf(where, kInterface);
        s.interfaceBSD = needText(*iface, kDeviceName, at);
        s.interfaceType = optText(*iface, kType, at).value_or(QString());
    }
    s.interfaceConfiguration = optObject(o, kInterfaceConfiguration, where);
    const QJsonArray protocols = array(o, kProtocols, where);
    const QString listWhere = memberOf(where, kProtocols);
    s.protocols.reserve(protocols.size());
    for (int i = 0; i < protocols.size(); ++i)
        s.protocols.append(
            protocolFromJson(objectAt(protocols, i, listWhere), indexedIn(listWhere, i)));
    return s;
}

SetData setFromJson(const QJsonObject& o, const QString& where)
{
    SetData set;
    set.raw = o;
    set.id = needText(o, kSetID, where);
    set.name = optText(o, kName, where);
    const QJsonArray services = array(o, kServices, where);
    const QString listWhere = where + QLatin1Char('.') + kServices;
    set.services.reserve(services.size());
    // A Services list that names an ID twice keeps only the first occurrence: ["A","B","A"] gives
    // `services` ["A","B"], and `members` mirrors the kept entries.
    for (int i = 0; i < services.size(); ++i) {
        const QString id = textAt(services, i, listWhere);
        if (!set.members.contains(id)) {
            set.services.append(id);
            set.members.insert(id);
        }
    }
    const auto order = o.constFind(kServiceOrder);
    // An absent or null ServiceOrder leaves `serviceOrder` empty; any other non-array value is
    // refused. The elements are kept as variants whatever their JSON type.
    if (order != o.constEnd() && !order->isNull()) {
        if (!order->isArray())
            throw ShapeError{
                where + QLatin1Char('.') + kServiceOrder + QStringLiteral(" is not a list")};
        set.serviceOrder = order->toArray().toVariantList();
    }
    return set;
}

VLANData vlanFromJson(const QJsonObject& o, const QString& where)
{
    VLANData v;
    v.raw = o;
    v.bsdName = needText(o, kDeviceName, where);
    const qint64 tag = needWhole(o, kTag, where);
    // Tag must lie within 0 to 65535 inclusive before it is narrowed to int.
    if (tag < 0 || tag > 65535)
        throw ShapeError{where + QStringLiteral(".Tag is out of range")};
    v.tag = int(tag);
    v.physical = needText(o, kPhysicalDevice, where);
    v.displayName = optText(o, kDisplayName, where);
    return v;
}

} // namespace

// A linear scan that returns the first set with the ID. The pointer is valid only until `sets`
// reallocates.
SetData* PreferencesData::set(const QString& id)
{
    for (SetData& s : sets)
        if (s.id == id)
            return &s;
    return nullptr;
}

const SetData* PreferencesData::set(const QString& id) const
{
    for (const SetData& s : sets)
        if (s.id == id)
            return &s;
    return nullptr;
}

// VLANs marked removed are no longer in `vlanIndex`, so they are not found here even though they
// stay in `vlans` until compact().
const VLANData* PreferencesData::vlan(const QString& bsdName) const
{
    const auto it = vlanIndex.constFind(bsdName);
    return it == vlanIndex.constEnd() ? nullptr : &vlans[size_t(*it)];
}

VLANData* PreferencesData::vlan(const QString& bsdName)
{
    const auto it = vlanIndex.constFind(bsdName);
    return it == vlanIndex.constEnd() ? nullptr : &vlans[size_t(*it)];
}

// `stale` grows only when the ID really was a member, but the order is noted either way. The ID
// stays in `services` until compact() or is filtered out by held().
void SetData::takeOut(const QString& id)
{
    if (members.remove(id))
        ++stale;
    dropFromOrder(id);
}

// A set without a ServiceOrder has nothing to note.
void SetData::dropFromOrder(const QString& id)
{
    if (serviceOrder)
        leftOrder.insert(id);
}

// Only string entries named in `leftOrder` are removed; entries of other types stay. The set is
// marked dirty only if something was actually removed, so its bytes are remade only then.
void SetData::compactOrder()
{
    if (leftOrder.isEmpty())
        return;
    if (serviceOrder) {
        const qsizetype before = serviceOrder->size();
        serviceOrder->removeIf([this](const QVariant& entry) {
            return entry.typeId() == QMetaType::QString && leftOrder.contains(entry.toString());
        });
        if (serviceOrder->size() != before)
            dirty = true;
    }
    leftOrder.clear();
}

// Nothing to do when no service was taken out since the last compaction.
void SetData::compact()
{
    compactOrder();
    if (stale == 0)
        return;
    services.removeIf([this](const QString& id) { return !members.contains(id); });
    stale = 0;
}

// With no stale entries, the list is returned as it is. Otherwise members are kept in platform
// order: `services` [A,B,C] with B taken out gives [A,C].
QStringList SetData::held() const
{
    if (stale == 0)
        return services;
    QStringList list;
    list.reserve(members.size());
    for (const QString& id : services) {
        if (members.contains(id))
            list.append(id);
    }
    return list;
}

// An unknown name is a no-op. The entry stays in place, flagged, so the positions stored for the
// other VLANs in `vlanIndex` remain correct.
void PreferencesData::removeVLAN(const QString& bsdName)
{
    const auto it = vlanIndex.constFind(bsdName);
    if (it == vlanIndex.constEnd())
        return;
    vlans[size_t(*it)].removed = true;
    vlanIndex.erase(it);
    ++removedVLANs;
}

// The sequence is scanned only when its length differs from the table's. VLAN positions shift when
// removed entries are erased, so the index is rebuilt afterwards.
void PreferencesData::compact()
{
    for (SetData& s : sets)
        s.compact();
    if (serviceSequence.size() != services.size())
        serviceSequence.removeIf([this](const QString& id) { return !services.contains(id); });
    if (removedVLANs == 0)
        return;
    std::erase_if(vlans, [](const VLANData& v) { return v.removed; });
    removedVLANs = 0;
    reindexVLANs();
}

// With two VLANs of the same BSD name, the later insert overwrites the earlier one, leaving the
// index smaller than `vlans`; preferencesFromJson relies on this to detect repeats.
void PreferencesData::reindexVLANs()
{
    vlanIndex.clear();
    vlanIndex.reserve(int(vlans.size()));
    for (size_t i = 0; i < vlans.size(); ++i)
        vlanIndex.insert(vlans[i].bsdName, int(i));
}

// An absent Generation reads as 0. Sets are read with their names, while services and VLANs are
// read unnamed through readUnnamed, since those lists can be long.
PreferencesData preferencesFromJson(const QJsonObject& object)
{
    PreferencesData data;
    data.raw = object;
    data.generation = optWhole(object, kGeneration, {}).value_or(0);
    // The next commit writes the generation after this one: it must exist.
    if (data.generation < 0 || data.generation > kLastGeneration)
        throw ShapeError{kGeneration + QStringLiteral(" is out of range")};
    data.currentSetID = optText(object, kCurrentSet, {});
    const QJsonArray sets = array(object, kSets, {});
    for (int i = 0; i < sets.size(); ++i)
        data.sets.push_back(setFromJson(objectAt(sets, i, kSets), indexed(kSets, i)));
    const QJsonArray services = array(object, kServices, {});
    data.services.reserve(services.size());
    data.serviceSequence.reserve(services.size());
    for (int i = 0; i < services.size(); ++i) {
        const QJsonObject o = objectAt(services, i, kServices);
        ServiceData s = readUnnamed(
            [&o](const QString& where) { return serviceFromJson(o, where); }, kServices, i);
        // A repeated ServiceID is refused, naming the later element.
        if (data.services.contains(s.id))
            throw ShapeError{
                indexed(kServices, i) + QStringLiteral(" repeats the ServiceID ") + s.id};
        // QHash keeps no order, so `serviceSequence` records the file order that
        // preferencesToBytes writes back.
        data.serviceSequence.append(s.id);
        // The ID is copied before `s` is moved into the table, so the key does not depend on the
        // order in which the two arguments are evaluated.
        const QString id = s.id;
        data.services.insert(id, std::move(s));
    }
    const QJsonArray vlans = array(object, kVLANs, {});
    data.vlans.reserve(size_t(vlans.size()));
    for (int i = 0; i < vlans.size(); ++i) {
        const QJsonObject o = objectAt(vlans, i, kVLANs);
        data.vlans.push_back(
            readUnnamed([&o](const QString& where) { return vlanFromJson(o, where); }, kVLANs, i));
    }
    data.reindexVLANs();
    // Fewer index entries than VLANs means two VLANs share a DeviceName.
    if (data.vlanIndex.size() != int(data.vlans.size()))
        throw ShapeError{QStringLiteral("VLANs repeat a DeviceName")};
    return data;
}

namespace
{

// The first key that the top-level object of `bytes`, which parse as JSON, holds twice.
std::optional<QString> repeatedTopLevelKey(const QByteArray& bytes)
{
    // Scans the raw bytes, tracking nesting depth by brackets seen outside strings. `keyNext` is
    // set when the top-level object opens and after each comma at depth 1, so only the string that
    // follows counts as a key; values and nested keys are skipped. For
    // {"a":1,"b":[{"a":2}],"a":3}, the nested "a" is skipped and the second top-level "a" is
    // returned.
    QSet<QString> seen;
    int depth = 0;
    bool keyNext = false;
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '"') {
            const qsizetype start = i + 1;
            bool escaped = false;
            // A backslash skips the character after it, so an escaped quote does not end the
            // string.
            for (++i; i < size && data[i] != '"'; ++i) {
                if (data[i] == '\\') {
                    escaped = true;
                    ++i;
                }
            }
            if (depth != 1 || !keyNext)
                continue;
            const QByteArrayView raw(data + start, i - start);
            // Escaped keys are decoded by parsing them as a one-element array, so that the same
            // key written with different escapes compares equal.
            const QString key = escaped
                ? parseJson(QByteArrayLiteral("[\"") + raw.toByteArray() + QByteArrayLiteral("\"]"))
                      .array()
                      .at(0)
                      .toString()
                : textFromUtf8(raw);
            if (seen.contains(key))
                return key;
            seen.insert(key);
            keyNext = false;
        } else if (c == '{' || c == '[') {
            keyNext = depth == 0 && c == '{';
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == ',' && depth == 1) {
            keyNext = true;
        }
    }
    return std::nullopt;
}

} // namespace

PreferencesData preferencesFromFile(const QJsonObject& object, const QByteArray& bytes)
{
    // The JSON parser keeps the last of two equal keys, the commit's look at the file's head
    // the first "Generation", and whoever wrote the file may have meant either: such a file
    // has no one meaning, and is refused as damaged rather than read one way here and another
    // there.
    if (const std::optional<QString> key = repeatedTopLevelKey(bytes))
        throw ShapeError{QStringLiteral("the key ") + *key + QStringLiteral(" appears twice")};
    return preferencesFromJson(object);
}

// An unchanged service returns the object it was read from. A changed one starts from that object,
// so unknown keys survive, overwrites the known keys and removes the optional ones that are now
// absent. The Interface object is merged into its old one, and Type is written even when empty.
QJsonObject serviceToJson(const ServiceData& s)
{
    if (!s.dirty)
        return s.raw.object();
    QJsonObject o = s.raw.object();
    o.insert(kServiceID, s.id);
    if (s.name)
        o.insert(kName, *s.name);
    else
        o.remove(kName);
    o.insert(kEnabled, s.enabled);
    if (s.interfaceBSD) {
        QJsonObject iface = o.value(kInterface).toObject();
        iface.insert(kDeviceName, *s.interfaceBSD);
        iface.insert(kType, s.interfaceType);
        o.insert(kInterface, iface);
    } else {
        o.remove(kInterface);
    }
    if (s.interfaceConfiguration)
        o.insert(kInterfaceConfiguration, s.interfaceConfiguration->object());
    else
        o.remove(kInterfaceConfiguration);
    QJsonArray protocols;
    // Each protocol is rebuilt from its own raw object, so a protocol's unknown keys survive, and
    // the list follows `s.protocols`.
    for (const ProtocolData& p : s.protocols) {
        QJsonObject po = p.raw.object();
        po.insert(kType, p.type);
        po.insert(kEnabled, p.enabled);
        if (p.configuration)
            po.insert(kConfiguration, p.configuration->object());
        else
            po.remove(kConfiguration);
        protocols.append(po);
    }
    o.insert(kProtocols, protocols);
    return o;
}

QJsonObject setToJson(const SetData& set)
{
    if (!set.dirty)
        return set.raw.object();
    QJsonObject o = set.raw.object();
    o.insert(kSetID, set.id);
    if (set.name)
        o.insert(kName, *set.name);
    else
        o.remove(kName);
    // Services are written from held(), so entries taken out never reach the file, even before
    // compact().
    o.insert(kServices, QJsonArray::fromStringList(set.held()));
    if (set.serviceOrder)
        o.insert(kServiceOrder, QJsonArray::fromVariantList(*set.serviceOrder));
    else
        o.remove(kServiceOrder);
    return o;
}

// Like serviceToJson: unchanged means the raw object as read; otherwise known keys are overwritten
// and an absent DisplayName is removed.
QJsonObject vlanToJson(const VLANData& v)
{
    if (!v.dirty)
        return v.raw.object();
    QJsonObject o = v.raw.object();
    o.insert(kDeviceName, v.bsdName);
    o.insert(kTag, v.tag);
    o.insert(kPhysicalDevice, v.physical);
    if (v.displayName)
        o.insert(kDisplayName, *v.displayName);
    else
        o.remove(kDisplayName);
    return o;
}

namespace
{

QByteArray elementBytes(const QJsonObject& record)
{
    // Formats the record alone and then re-indents it as an element of its list: "{\n    \"a\":
    // 1\n}\n" loses its final newline, and kRecordIndent follows each of the two remaining
    // newlines.
    const QByteArray alone = QJsonDocument(record).toJson(QJsonDocument::Indented);
    // `alone` ends with "}\n"; strings hold no raw line breaks, so every other one starts a
    // line of the record.
    const qsizetype length = alone.size() - 1;
    const qsizetype breaks = alone.count('\n') - 1;
    QByteArray out;
    out.reserve(length + breaks * storedform::kRecordIndent.size());
    const char* data = alone.constData();
    qsizetype from = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (data[i] != '\n')
            continue;
        out.append(data + from, i + 1 - from);
        out.append(storedform::kRecordIndent);
        from = i + 1;
    }
    out.append(data + from, length - from);
    return out;
}

// Whether the record's bytes as last written or read still stand for it.
template <typename Record> bool hasBytes(const Record& record)
{
    // Dirty records have no valid bytes; clean ones have either bytes made by a commit or a span
    // into the file they were read from.
    return !record.dirty && (!record.written.isEmpty() || record.stored.isValid());
}

template <typename Record, typename ToJson>
QByteArray recordBytes(const PreferencesData& data, const Record& record, ToJson toJson)
{
    // Bytes made by a commit take precedence over the span. fromRawData does not copy, so the
    // result is valid only while `data.stored` holds its buffer.
    if (!hasBytes(record))
        return elementBytes(toJson(record));
    if (!record.written.isEmpty())
        return record.written;
    return QByteArray::fromRawData(data.stored.constData() + record.stored.at, record.stored.size);
}

// Afterwards the new object becomes `raw` and the record counts as clean. The span is cleared
// because the bytes no longer match the file the record was read from.
template <typename Record, typename ToJson> void serialise(Record& record, ToJson toJson)
{
    if (hasBytes(record))
        return;
    const QJsonObject object = toJson(record);
    record.raw = object;
    record.dirty = false;
    record.written = elementBytes(object);
    record.stored = {};
}

// The lists of the top-level object, each as the bytes of its elements.
struct ListBytes {
    QString key;
    QList<QByteArray> elements;
};

// The top-level object written with empty lists in place of the three long ones, which are
// then spliced in from their elements: the same bytes as QJsonDocument writes for the whole.
QByteArray assemble(QJsonObject top, qint64 generation, const std::vector<ListBytes>& lists)
{
    qsizetype size = 64;
    for (const ListBytes& list : lists) {
        top.insert(list.key, QJsonArray());
        for (const QByteArray& element : list.elements)
            size += element.size() + storedform::kRecordIndent.size()
                + storedform::kRecordSeparator.size();
    }
    const QByteArray frame = QJsonDocument(top).toJson(QJsonDocument::Indented);
    size += frame.size();
    // Where each empty list stands in the frame; only top-level keys start a line indented
    // by one step.
    std::vector<std::pair<qsizetype, const ListBytes*>> places;
    // Each empty list is located by its key, written with top-level indentation and followed by
    // the list opening, and the splice point is just after that opening.
    for (const ListBytes& list : lists) {
        const QByteArray empty
            = storedform::kTopKey.toByteArray() + list.key.toUtf8() + storedform::kListOpen;
        const qsizetype at = frame.indexOf(empty);
        if (at >= 0)
            places.emplace_back(at + empty.size(), &list);
    }
    // Sorting puts the splice points in frame order, whatever the order of `lists`.
    std::sort(places.begin(), places.end());
    QByteArray out;
    out.reserve(size);
    // The head and the generation replace the frame's opening "{\n", which `from = 2` skips. The
    // caller removed Generation from `top`, so it is written only here.
    out.append(storedform::kHead);
    out.append(QByteArray::number(generation));
    out.append(",\n");
    qsizetype from = 2; // after the frame's "{\n"
    for (const auto& [at, list] : places) {
        out.append(frame.constData() + from, at - from);
        const qsizetype count = list->elements.size();
        // Elements are separated by kRecordSeparator, and the last is followed by a newline;
        // copying then resumes from the splice point with the rest of the frame.
        for (qsizetype i = 0; i < count; ++i) {
            out.append(storedform::kRecordIndent);
            out.append(list->elements[i]);
            out.append(i + 1 < count ? storedform::kRecordSeparator : QByteArrayView("\n"));
        }
        from = at;
    }
    out.append(frame.constData() + from, frame.size() - from);
    return out;
}

} // namespace

void serialiseChangedRecords(PreferencesData& data)
{
    for (SetData& s : data.sets)
        serialise(s, setToJson);
    // Reading first leaves a table shared with a remembered copy alone when all is written.
    bool changed = false;
    // std::as_const keeps this scan from detaching a table shared with another copy.
    for (const ServiceData& s : std::as_const(data.services))
        changed = changed || !hasBytes(s);
    if (changed) {
        for (ServiceData& s : data.services)
            serialise(s, serviceToJson);
    }
    // Removed VLANs are never written, so they get no bytes.
    for (VLANData& v : data.vlans) {
        if (!v.removed)
            serialise(v, vlanToJson);
    }
}

QByteArray preferencesToBytes(const PreferencesData& data, qint64 generation)
{
    // Starts from the top-level object as read, so unknown top-level keys survive. Generation is
    // removed here because assemble writes the `generation` argument first.
    QJsonObject o = data.raw;
    o.remove(kGeneration);
    if (data.currentSetID)
        o.insert(kCurrentSet, *data.currentSetID);
    else
        o.remove(kCurrentSet);
    std::vector<ListBytes> lists{{kSets, {}}, {kServices, {}}, {kVLANs, {}}};
    lists[0].elements.reserve(qsizetype(data.sets.size()));
    for (const SetData& s : data.sets)
        lists[0].elements.append(recordBytes(data, s, setToJson));
    lists[1].elements.reserve(data.serviceSequence.size());
    // Services follow the stored order, and IDs that are no longer in the table are skipped.
    for (const QString& id : data.serviceSequence) {
        const auto it = data.services.constFind(id);
        if (it != data.services.constEnd())
            lists[1].elements.append(recordBytes(data, *it, serviceToJson));
    }
    lists[2].elements.reserve(qsizetype(data.vlans.size()));
    for (const VLANData& v : data.vlans) {
        if (!v.removed)
            lists[2].elements.append(recordBytes(data, v, vlanToJson));
    }
    return assemble(o, generation, lists);
}

std::optional<qint64> generationFromHead(const QByteArray& head)
{
    if (!head.startsWith(storedform::kHead))
        return std::nullopt;
    qint64 value = 0;
    int i = int(storedform::kHead.size());
    const int start = i;
    // At most 18 digits are read, which always fits in qint64. A longer number, or a missing comma
    // after the digits, gives an absent result: a head of kHead followed by "7," gives 7.
    while (i < head.size() && head.at(i) >= '0' && head.at(i) <= '9' && i - start < 18)
        value = value * 10 + (head.at(i++) - '0');
    if (i == start || i >= head.size() || head.at(i) != ',')
        return std::nullopt;
    return value;
}

QString freshID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace platform::detail
