#include "PreferencesData.h"

#include "PlatformFiles.h"

#include <QJsonDocument>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <limits>

namespace platform::detail
{

namespace
{

const QString kGeneration = QStringLiteral("Generation");
const QString kCurrentSet = QStringLiteral("CurrentSet");
const QString kSets = QStringLiteral("Sets");
const QString kServices = QStringLiteral("Services");
const QString kVLANs = QStringLiteral("VLANs");
const QString kSetID = QStringLiteral("SetID");
const QString kName = QStringLiteral("Name");
const QString kServiceOrder = QStringLiteral("ServiceOrder");
const QString kServiceID = QStringLiteral("ServiceID");
const QString kEnabled = QStringLiteral("Enabled");
const QString kInterface = QStringLiteral("Interface");
const QString kDeviceName = QStringLiteral("DeviceName");
const QString kType = QStringLiteral("Type");
const QString kInterfaceConfiguration = QStringLiteral("InterfaceConfiguration");
const QString kProtocols = QStringLiteral("Protocols");
const QString kConfiguration = QStringLiteral("Configuration");
const QString kTag = QStringLiteral("Tag");
const QString kPhysicalDevice = QStringLiteral("PhysicalDevice");
const QString kDisplayName = QStringLiteral("DisplayName");

QString indexed(const QString& list, int i)
{
    return list + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
}

// The name of a member of `where` for messages; none while records are read unnamed.
QString memberOf(const QString& where, const QString& key)
{
    return where.isEmpty() ? QString() : where + QLatin1Char('.') + key;
}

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
        read(indexed(list, i));
        throw;
    }
}

ProtocolData protocolFromJson(const QJsonObject& o, const QString& where)
{
    ProtocolData p;
    p.raw = o;
    p.type = needText(o, kType, where);
    p.enabled = flag(o, kEnabled, where, true);
    p.configuration = optObject(o, kConfiguration, where);
    return p;
}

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
    for (int i = 0; i < services.size(); ++i) {
        const QString id = textAt(services, i, listWhere);
        if (!set.members.contains(id)) {
            set.services.append(id);
            set.members.insert(id);
        }
    }
    const auto order = o.constFind(kServiceOrder);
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
    if (tag < 0 || tag > 65535)
        throw ShapeError{where + QStringLiteral(".Tag is out of range")};
    v.tag = int(tag);
    v.physical = needText(o, kPhysicalDevice, where);
    v.displayName = optText(o, kDisplayName, where);
    return v;
}

} // namespace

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

void SetData::takeOut(const QString& id)
{
    if (members.remove(id))
        ++stale;
    dropFromOrder(id);
}

void SetData::dropFromOrder(const QString& id)
{
    if (serviceOrder)
        leftOrder.insert(id);
}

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

void SetData::compact()
{
    compactOrder();
    if (stale == 0)
        return;
    services.removeIf([this](const QString& id) { return !members.contains(id); });
    stale = 0;
}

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

void PreferencesData::removeVLAN(const QString& bsdName)
{
    const auto it = vlanIndex.constFind(bsdName);
    if (it == vlanIndex.constEnd())
        return;
    vlans[size_t(*it)].removed = true;
    vlanIndex.erase(it);
    ++removedVLANs;
}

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

void PreferencesData::reindexVLANs()
{
    vlanIndex.clear();
    vlanIndex.reserve(int(vlans.size()));
    for (size_t i = 0; i < vlans.size(); ++i)
        vlanIndex.insert(vlans[i].bsdName, int(i));
}

PreferencesData preferencesFromJson(const QJsonObject& object)
{
    PreferencesData data;
    data.raw = object;
    data.generation = optWhole(object, kGeneration, {}).value_or(0);
    // The next commit writes the generation after this one: it must exist.
    if (data.generation < 0 || data.generation == std::numeric_limits<qint64>::max())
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
        if (data.services.contains(s.id))
            throw ShapeError{
                indexed(kServices, i) + QStringLiteral(" repeats the ServiceID ") + s.id};
        data.serviceSequence.append(s.id);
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
    if (data.vlanIndex.size() != int(data.vlans.size()))
        throw ShapeError{QStringLiteral("VLANs repeat a DeviceName")};
    return data;
}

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
    o.insert(kServices, QJsonArray::fromStringList(set.held()));
    if (set.serviceOrder)
        o.insert(kServiceOrder, QJsonArray::fromVariantList(*set.serviceOrder));
    else
        o.remove(kServiceOrder);
    return o;
}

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

// A list element of the top-level object sits two levels deep: its lines are indented by two
// more steps than in a document of its own, and its closing brace by two steps.
constexpr qsizetype kElementIndent = 8;

// The element as QJsonDocument writes it inside that list, without the indentation of its
// first line and without a separator.
QByteArray elementBytes(const QJsonObject& record)
{
    const QByteArray alone = QJsonDocument(record).toJson(QJsonDocument::Indented);
    // `alone` ends with "}\n"; strings hold no raw line breaks, so every other one starts a
    // line of the record.
    const qsizetype length = alone.size() - 1;
    const qsizetype breaks = alone.count('\n') - 1;
    QByteArray out;
    out.reserve(length + breaks * kElementIndent);
    const char* data = alone.constData();
    qsizetype from = 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (data[i] != '\n')
            continue;
        out.append(data + from, i + 1 - from);
        out.append(kElementIndent, ' ');
        from = i + 1;
    }
    out.append(data + from, length - from);
    return out;
}

// Whether the record's bytes as last written or read still stand for it.
template <typename Record> bool hasBytes(const Record& record)
{
    return !record.dirty && (!record.written.isEmpty() || record.stored.isValid());
}

template <typename Record, typename ToJson>
QByteArray recordBytes(const PreferencesData& data, const Record& record, ToJson toJson)
{
    if (!hasBytes(record))
        return elementBytes(toJson(record));
    if (!record.written.isEmpty())
        return record.written;
    return QByteArray::fromRawData(data.stored.constData() + record.stored.at, record.stored.size);
}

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
            size += element.size() + kElementIndent + 2;
    }
    const QByteArray frame = QJsonDocument(top).toJson(QJsonDocument::Indented);
    size += frame.size();
    // Where each empty list stands in the frame; only top-level keys start a line indented
    // by one step.
    std::vector<std::pair<qsizetype, const ListBytes*>> places;
    for (const ListBytes& list : lists) {
        const QByteArray empty
            = QByteArrayLiteral("\n    \"") + list.key.toUtf8() + QByteArrayLiteral("\": [\n");
        const qsizetype at = frame.indexOf(empty);
        if (at >= 0)
            places.emplace_back(at + empty.size(), &list);
    }
    std::sort(places.begin(), places.end());
    QByteArray out;
    out.reserve(size);
    out.append("{\n    \"Generation\": ");
    out.append(QByteArray::number(generation));
    out.append(",\n");
    qsizetype from = 2; // after the frame's "{\n"
    for (const auto& [at, list] : places) {
        out.append(frame.constData() + from, at - from);
        const qsizetype count = list->elements.size();
        for (qsizetype i = 0; i < count; ++i) {
            out.append(kElementIndent, ' ');
            out.append(list->elements[i]);
            out.append(i + 1 < count ? ",\n" : "\n");
        }
        from = at;
    }
    out.append(frame.constData() + from, frame.size() - from);
    return out;
}

// The spans of the elements of the top-level list `key` as assemble() writes them, without
// the indentation of their first line; absent when the list does not stand in `bytes` in that
// form. An element ends at the first line of its closing brace alone, as deeper lines are
// indented further.
std::optional<std::vector<StoredSpan>> storedElements(const QByteArray& bytes, const QString& key)
{
    const QByteArray open
        = QByteArrayLiteral("\n    \"") + key.toUtf8() + QByteArrayLiteral("\": [\n");
    static const QByteArray start = QByteArray(kElementIndent, ' ') + '{';
    static const QByteArray close = QByteArray(kElementIndent, ' ') + '}';
    static const QByteArray end = QByteArrayLiteral("    ]");
    const QByteArrayView all(bytes);
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    // The list's line, found line by line: a search for the whole text is slower here.
    qsizetype at = -1;
    for (qsizetype line = 0; line < size;) {
        const void* lineEnd = std::memchr(data + line, '\n', size_t(size - line));
        if (!lineEnd)
            break;
        line = static_cast<const char*>(lineEnd) - data;
        if (all.sliced(line).startsWith(open)) {
            at = line;
            break;
        }
        ++line;
    }
    if (at < 0)
        return std::nullopt;
    at += open.size();
    std::vector<StoredSpan> elements;
    while (!all.sliced(at).startsWith(end)) {
        if (!all.sliced(at).startsWith(start))
            return std::nullopt;
        // The next line that is the closing brace alone.
        qsizetype stop = -1;
        for (qsizetype line = at; line < size;) {
            const void* lineEnd = std::memchr(data + line, '\n', size_t(size - line));
            if (!lineEnd)
                break;
            line = static_cast<const char*>(lineEnd) - data + 1;
            if (all.sliced(line).startsWith(close)) {
                stop = line + close.size();
                break;
            }
        }
        if (stop < 0)
            return std::nullopt;
        elements.push_back({at + kElementIndent, stop - at - kElementIndent});
        if (all.sliced(stop).startsWith(",\n"))
            at = stop + 2;
        else if (all.sliced(stop).startsWith("\n") && all.sliced(stop + 1).startsWith(end))
            at = stop + 1;
        else
            return std::nullopt;
    }
    return elements;
}

} // namespace

void keepStoredBytes(PreferencesData& data, const QByteArray& bytes)
{
    const auto sets = storedElements(bytes, kSets);
    const auto services = storedElements(bytes, kServices);
    const auto vlans = storedElements(bytes, kVLANs);
    if (!sets || !services || !vlans || sets->size() != data.sets.size()
        || qsizetype(services->size()) != data.serviceSequence.size()
        || vlans->size() != data.vlans.size())
        return;
    data.stored = bytes;
    for (size_t i = 0; i < data.sets.size(); ++i)
        data.sets[i].stored = sets->at(i);
    for (size_t i = 0; i < services->size(); ++i)
        data.services[data.serviceSequence.at(qsizetype(i))].stored = services->at(i);
    for (size_t i = 0; i < data.vlans.size(); ++i)
        data.vlans[i].stored = vlans->at(i);
}

void serialiseChangedRecords(PreferencesData& data)
{
    for (SetData& s : data.sets)
        serialise(s, setToJson);
    // Reading first leaves a table shared with a remembered copy alone when all is written.
    bool changed = false;
    for (const ServiceData& s : std::as_const(data.services))
        changed = changed || !hasBytes(s);
    if (changed) {
        for (ServiceData& s : data.services)
            serialise(s, serviceToJson);
    }
    for (VLANData& v : data.vlans) {
        if (!v.removed)
            serialise(v, vlanToJson);
    }
}

QByteArray preferencesToBytes(const PreferencesData& data, qint64 generation)
{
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
    static const QByteArray prefix = QByteArrayLiteral("{\n    \"Generation\": ");
    if (!head.startsWith(prefix))
        return std::nullopt;
    qint64 value = 0;
    int i = int(prefix.size());
    const int start = i;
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
