// Reading preferences.json straight from its bytes must give what the full JSON parse gives, to
// the last field, the type of every configuration value and the bytes a commit writes; and it
// must decline every file it is not sure of, so that the full parse reads it (or names what is
// wrong with it). Whichever reads a file, what a commit then writes must read back as what was
// read, with the commit's change.

#include "platform/PlatformFiles.h"
#include "platform/PreferencesData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace platform::detail;

namespace
{

::testing::AssertionResult sameVariant(const QVariant& a, const QVariant& b)
{
    // The type is compared first because QVariant equality alone can hold across different numeric
    // types. Maps are compared by key list first and lists by length first, and both recurse. On
    // failure the path is added from the inside out, so a mismatch at index 2 of key list inside
    // Nested reads "... at [2] at list at Nested".
    if (a.typeId() != b.typeId())
        return ::testing::AssertionFailure()
            << "types " << a.typeName() << " and " << b.typeName() << " differ";
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        // QVariantMap keeps its keys sorted, so equal key lists mean the same keys, and y.value
        // below never falls back to a default.
        if (x.keys() != y.keys())
            return ::testing::AssertionFailure() << "keys differ";
        for (auto it = x.constBegin(); it != x.constEnd(); ++it) {
            if (auto same = sameVariant(it.value(), y.value(it.key())); !same)
                return same << " at " << it.key().toStdString();
        }
        return ::testing::AssertionSuccess();
    }
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size())
            return ::testing::AssertionFailure() << "lengths differ";
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (auto same = sameVariant(x.at(i), y.at(i)); !same)
                return same << " at [" << i << "]";
        }
        return ::testing::AssertionSuccess();
    }
    // Any other type uses plain equality, with both values shown as strings in the failure
    // message.
    if (a != b)
        return ::testing::AssertionFailure()
            << a.toString().toStdString() << " != " << b.toString().toStdString();
    return ::testing::AssertionSuccess();
}

// Both absent passes. Both present must match as JSON and, through sameVariant, as variants with
// the same types at every depth.
void expectSameObject(const std::optional<StoredObject>& a, const std::optional<StoredObject>& b)
{
    ASSERT_EQ(a.has_value(), b.has_value());
    if (!a)
        return;
    EXPECT_EQ(a->object(), b->object());
    EXPECT_TRUE(sameVariant(a->toVariantMap(), b->toVariantMap()));
}

// Visits sets, services and VLANs in turn with one generic callable, since the three record types
// differ.
template <typename Each> void everyRecord(PreferencesData& data, Each each)
{
    for (SetData& s : data.sets)
        each(s);
    for (ServiceData& s : data.services)
        each(s);
    for (VLANData& v : data.vlans)
        each(v);
}

// What a commit writes of each with every record made afresh from its fields. (As read, the
// reading straight from the bytes copies each record as it stands in the file, the full
// reading writes it afresh: the same bytes only for a file in the writer's form.)
void expectSameWritten(PreferencesData quick, PreferencesData full)
{
    // Both readings are marked dirty so that each writes every record from its fields. Both are
    // taken by value, so the caller's data stays as read. The same generation, 9, is passed to
    // both so only the records can differ, and the bytes are compared before and after
    // serialiseChangedRecords.
    const auto afresh = [](auto& record) { record.dirty = true; };
    everyRecord(quick, afresh);
    everyRecord(full, afresh);
    EXPECT_EQ(preferencesToBytes(quick, 9), preferencesToBytes(full, 9));
    serialiseChangedRecords(quick);
    serialiseChangedRecords(full);
    EXPECT_EQ(preferencesToBytes(quick, 9), preferencesToBytes(full, 9));
}

// Compares the two readings field by field: sets and VLANs by position, services by ID since they
// are kept keyed by it. Each record's raw object is compared too, and last what each writes.
void expectSameReading(const PreferencesData& quick, const PreferencesData& full)
{
    EXPECT_EQ(quick.generation, full.generation);
    EXPECT_EQ(quick.currentSetID, full.currentSetID);
    EXPECT_EQ(quick.serviceSequence, full.serviceSequence);
    ASSERT_EQ(quick.sets.size(), full.sets.size());
    for (size_t i = 0; i < quick.sets.size(); ++i) {
        const SetData& a = quick.sets[i];
        const SetData& b = full.sets[i];
        EXPECT_EQ(a.id, b.id);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.services, b.services);
        EXPECT_EQ(a.members, b.members);
        EXPECT_EQ(a.serviceOrder, b.serviceOrder);
        EXPECT_EQ(a.raw.object(), b.raw.object());
    }
    // Equal counts, plus every ID of `full` found in `quick`, mean neither holds a service the
    // other lacks.
    ASSERT_EQ(quick.services.keys().size(), full.services.keys().size());
    for (const ServiceData& b : full.services) {
        SCOPED_TRACE(b.id.toStdString());
        ASSERT_TRUE(quick.services.contains(b.id));
        const ServiceData& a = quick.services[b.id];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.enabled, b.enabled);
        EXPECT_EQ(a.interfaceBSD, b.interfaceBSD);
        EXPECT_EQ(a.interfaceType, b.interfaceType);
        expectSameObject(a.interfaceConfiguration, b.interfaceConfiguration);
        ASSERT_EQ(a.protocols.size(), b.protocols.size());
        for (qsizetype i = 0; i < a.protocols.size(); ++i) {
            EXPECT_EQ(a.protocols[i].type, b.protocols[i].type);
            EXPECT_EQ(a.protocols[i].enabled, b.protocols[i].enabled);
            expectSameObject(a.protocols[i].configuration, b.protocols[i].configuration);
            EXPECT_EQ(a.protocols[i].raw.object(), b.protocols[i].raw.object());
        }
        EXPECT_EQ(a.raw.object(), b.raw.object());
    }
    ASSERT_EQ(quick.vlans.size(), full.vlans.size());
    for (size_t i = 0; i < quick.vlans.size(); ++i) {
        const VLANData& a = quick.vlans[i];
        const VLANData& b = full.vlans[i];
        EXPECT_EQ(a.bsdName, b.bsdName);
        EXPECT_EQ(a.tag, b.tag);
        EXPECT_EQ(a.physical, b.physical);
        EXPECT_EQ(a.displayName, b.displayName);
        EXPECT_EQ(a.raw.object(), b.raw.object());
    }
    EXPECT_EQ(quick.vlanIndex, full.vlanIndex);
    expectSameWritten(quick, full);
}

// The full reading, as a session makes it of a file it cannot read straight.
std::optional<PreferencesData> fullReading(const QByteArray& bytes)
{
    // A parse error and a ShapeError from preferencesFromFile both end as nullopt. The error text
    // is dropped, because callers here only need to know whether the file was read.
    QString error;
    const auto object = parseJsonObject(bytes, QStringLiteral("preferences.json"), &error);
    if (!object)
        return std::nullopt;
    try {
        return preferencesFromFile(*object, bytes);
    } catch (const ShapeError&) {
        return std::nullopt;
    }
}

// The top-level keys that no record list or field holds.
QJsonObject otherTopLevelKeys(QJsonObject raw)
{
    // `raw` is a copy, so removing the five known keys leaves the caller's object whole. A file
    // with "Alpha": 1 at the top gives {"Alpha": 1} here, and that must survive a commit.
    for (const char* key : {"Generation", "CurrentSet", "Sets", "Services", "VLANs"})
        raw.remove(QLatin1StringView(key));
    return raw;
}

// Whether `b`, read from what a commit wrote of `a`, holds what `a` holds.
void expectSameMeaning(const PreferencesData& a, const PreferencesData& b)
{
    // Generation is not compared, because the commit writes a new one. Each record read back must
    // equal, as JSON, what its fields in `a` produce through setToJson, serviceToJson or
    // vlanToJson.
    EXPECT_EQ(a.currentSetID, b.currentSetID);
    EXPECT_EQ(otherTopLevelKeys(a.raw), otherTopLevelKeys(b.raw));
    ASSERT_EQ(a.sets.size(), b.sets.size());
    for (size_t i = 0; i < a.sets.size(); ++i) {
        EXPECT_EQ(a.sets[i].id, b.sets[i].id);
        EXPECT_EQ(a.sets[i].name, b.sets[i].name);
        // The list read back is compared with held() of `a`, not with a.services as read.
        EXPECT_EQ(a.sets[i].held(), b.sets[i].services);
        EXPECT_EQ(a.sets[i].serviceOrder, b.sets[i].serviceOrder);
        EXPECT_EQ(setToJson(a.sets[i]), b.sets[i].raw.object());
    }
    EXPECT_EQ(a.serviceSequence, b.serviceSequence);
    // Services are walked in the order of a's serviceSequence, already checked equal above, so
    // each ID must exist in `b`.
    for (const QString& id : a.serviceSequence) {
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(b.services.contains(id));
        const ServiceData& x = a.services[id];
        const ServiceData& y = b.services[id];
        EXPECT_EQ(x.name, y.name);
        EXPECT_EQ(x.enabled, y.enabled);
        EXPECT_EQ(x.interfaceBSD, y.interfaceBSD);
        EXPECT_EQ(x.interfaceType, y.interfaceType);
        expectSameObject(x.interfaceConfiguration, y.interfaceConfiguration);
        ASSERT_EQ(x.protocols.size(), y.protocols.size());
        for (qsizetype i = 0; i < x.protocols.size(); ++i)
            expectSameObject(x.protocols[i].configuration, y.protocols[i].configuration);
        EXPECT_EQ(serviceToJson(x), y.raw.object());
    }
    ASSERT_EQ(a.vlans.size(), b.vlans.size());
    for (size_t i = 0; i < a.vlans.size(); ++i) {
        EXPECT_EQ(a.vlans[i].bsdName, b.vlans[i].bsdName);
        EXPECT_EQ(a.vlans[i].tag, b.vlans[i].tag);
        EXPECT_EQ(a.vlans[i].physical, b.vlans[i].physical);
        EXPECT_EQ(a.vlans[i].displayName, b.vlans[i].displayName);
        EXPECT_EQ(vlanToJson(a.vlans[i]), b.vlans[i].raw.object());
    }
}

// A commit of `read` that renames the first set, as a session makes it; what it writes must
// read back in full as `read` with that name.
void expectCommitKeepsMeaning(PreferencesData read)
{
    // `read` is taken by value, so the rename, compact() and serialisation work on a copy. With no
    // sets, as in the Empty and NothingAtAll documents, the commit carries no change. The new name
    // holds é, so a non-ASCII string goes through the writer.
    if (!read.sets.empty()) {
        read.sets.front().name = QStringLiteral("Renamed \u00e9");
        read.sets.front().dirty = true;
    }
    read.compact();
    serialiseChangedRecords(read);
    // Written with the next generation: for everyKind, 7 is written as 8, and the full reading
    // must report 8 back.
    const QByteArray bytes = preferencesToBytes(read, read.generation + 1);
    const std::optional<PreferencesData> again = fullReading(bytes);
    ASSERT_TRUE(again) << bytes.toStdString();
    EXPECT_EQ(again->generation, read.generation + 1);
    expectSameMeaning(read, *again);
}

// IPv4 configuration object: the given extra keys plus ConfigMethod, which replaces any
// ConfigMethod in `more`.
QJsonObject ipv4(const QString& method, const QJsonObject& more = {})
{
    QJsonObject o = more;
    o.insert(QStringLiteral("ConfigMethod"), method);
    return o;
}

// Protocol record: Type, Enabled set to true and Configuration are inserted after the keys of
// `more`, so they replace any keys of the same name there.
QJsonObject protocol(
    const QString& type, const QJsonValue& configuration, const QJsonObject& more = {})
{
    QJsonObject o = more;
    o.insert(QStringLiteral("Type"), type);
    o.insert(QStringLiteral("Enabled"), true);
    o.insert(QStringLiteral("Configuration"), configuration);
    return o;
}

// A document with every kind of record and value the reader meets: names that need escapes
// and names beyond the BMP, nulls where a key may be null, keys this version does not know at
// every depth, configuration values of every JSON type.
QJsonObject everyKind()
{
    // `nested` holds a null, both booleans, a negative number, a number beyond 32 bits, U+FEFF at
    // the start of a key and of a value, and a list mixing a number, a string and empty
    // containers. It is used again at a deeper level below.
    const QJsonObject nested{{QStringLiteral("none"), QJsonValue()}, {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false}, {QStringLiteral("below"), -12},
        {QStringLiteral("big"), qint64(123456789012345)},
        {QStringLiteral("\uFEFFmark"), QStringLiteral("\uFEFF\uFEFF starts")},
        {QStringLiteral("list"),
            QJsonArray{1, QStringLiteral("two"), QJsonArray{}, QJsonObject{}}}};
    // Service A puts escapes, a control character and a character beyond the BMP in its name. It
    // has unknown keys in its interface and at its own top level, and three protocols whose
    // configurations are an object, a null and an object holding a fraction.
    QJsonArray services;
    services.append(QJsonObject{{QStringLiteral("ServiceID"), QStringLiteral("A")},
        {QStringLiteral("Name"),
            QStringLiteral("Stage \"left\" \\ back\tslash\nline \u0001 é 🎛")},
        {QStringLiteral("Enabled"), false},
        {QStringLiteral("Interface"),
            QJsonObject{{QStringLiteral("DeviceName"), QStringLiteral("vlan0")},
                {QStringLiteral("Type"), QStringLiteral("VLAN")},
                {QStringLiteral("Vendor"), QStringLiteral("kept")}}},
        {QStringLiteral("InterfaceConfiguration"),
            QJsonObject{{QStringLiteral("MTU"), 9000},
                {QStringLiteral("MediaOptions"), QJsonArray{QStringLiteral("full-duplex")}},
                {QStringLiteral("Nested"), nested}}},
        {QStringLiteral("Protocols"),
            QJsonArray{
                protocol(QStringLiteral("IPv4"),
                    ipv4(QStringLiteral("Manual"),
                        {{QStringLiteral("Addresses"), QJsonArray{QStringLiteral("10.0.0.2")}},
                            {QStringLiteral("SubnetMasks"),
                                QJsonArray{QStringLiteral("255.255.255.0")}},
                            {QStringLiteral("Router"), QStringLiteral("10.0.0.1")}})),
                protocol(QStringLiteral("IPv6"), QJsonValue(),
                    {{QStringLiteral("Enabled"), QJsonValue()}, {QStringLiteral("Vendor"), 1}}),
                protocol(QStringLiteral("DNS"), QJsonObject{{QStringLiteral("Share"), 2.5}})}},
        {QStringLiteral("Unknown"), QJsonObject{{QStringLiteral("deep"), QJsonArray{nested}}}}});
    // A VPN: no interface, no name, no protocols.
    services.append(QJsonObject{{QStringLiteral("ServiceID"), QStringLiteral("B")},
        {QStringLiteral("Name"), QJsonValue()}, {QStringLiteral("Interface"), QJsonValue()}});
    // Service C has an interface with no Type and a null protocol list.
    services.append(QJsonObject{{QStringLiteral("ServiceID"), QStringLiteral("C")},
        {QStringLiteral("Name"), QStringLiteral("Ethernet")},
        {QStringLiteral("Interface"),
            QJsonObject{{QStringLiteral("DeviceName"), QStringLiteral("en0")}}},
        {QStringLiteral("Protocols"), QJsonValue()}});
    // S1 names A twice, and names an ID, gone, that no service has, in both its list and its
    // order. S2 has null for everything but its ID.
    const QJsonArray sets{QJsonObject{{QStringLiteral("SetID"), QStringLiteral("S1")},
                              {QStringLiteral("Name"), QStringLiteral("\uFEFFShow \"main\"")},
                              {QStringLiteral("Services"),
                                  QJsonArray{QStringLiteral("A"), QStringLiteral("C"),
                                      QStringLiteral("A"), QStringLiteral("gone")}},
                              {QStringLiteral("ServiceOrder"),
                                  QJsonArray{QStringLiteral("C"), QStringLiteral("gone")}}},
        QJsonObject{{QStringLiteral("SetID"), QStringLiteral("S2")},
            {QStringLiteral("Name"), QJsonValue()}, {QStringLiteral("Services"), QJsonValue()},
            {QStringLiteral("ServiceOrder"), QJsonValue()}}};
    // Tags 0 and 4094 are the two values the declining cases later edit. The first VLAN's display
    // name holds U+2028, and the second VLAN has a null name and an unknown key.
    const QJsonArray vlans{
        QJsonObject{{QStringLiteral("DeviceName"), QStringLiteral("vlan0")},
            {QStringLiteral("Tag"), 0}, {QStringLiteral("PhysicalDevice"), QStringLiteral("en0")},
            {QStringLiteral("DisplayName"), QStringLiteral("Ü \u2028 show")}},
        QJsonObject{{QStringLiteral("DeviceName"), QStringLiteral("vlan9")},
            {QStringLiteral("Tag"), 4094},
            {QStringLiteral("PhysicalDevice"), QStringLiteral("en0")},
            {QStringLiteral("DisplayName"), QJsonValue()},
            {QStringLiteral("Extra"), QJsonArray{}}}};
    // Generation 7 and current set S1, with no other top-level key, since an unknown one would
    // make the quick reading decline.
    return QJsonObject{{QStringLiteral("Generation"), 7},
        {QStringLiteral("CurrentSet"), QStringLiteral("S1")}, {QStringLiteral("Sets"), sets},
        {QStringLiteral("Services"), services}, {QStringLiteral("VLANs"), vlans}};
}

// The document in the form a commit writes it.
QByteArray written(const QJsonObject& document)
{
    // The generation comes from the document. QJsonValue::toInteger gives 0 when it is missing, so
    // the NothingAtAll document is written with generation 0.
    return preferencesToBytes(
        preferencesFromJson(document), document.value(QStringLiteral("Generation")).toInteger());
}

// A document the quick reading must accept once it is written; name labels the test instance.
struct Accepted {
    const char* name;
    QJsonObject document;
};

class StoredReading : public ::testing::TestWithParam<Accepted>
{
};

} // namespace

// The quick reading must accept bytes in the writer's form and agree with the full reading. Both
// must rewrite the bytes exactly at the same generation, and both must survive a commit.
TEST_P(StoredReading, GivesWhatTheFullParseGives)
{
    const QByteArray bytes = written(GetParam().document);
    const std::optional<PreferencesData> quick = preferencesFromStoredBytes(bytes);
    ASSERT_TRUE(quick);
    const std::optional<PreferencesData> full = fullReading(bytes);
    ASSERT_TRUE(full);
    expectSameReading(*quick, *full);
    // A commit that changed nothing writes the file again as it was.
    const qint64 generation = quick->generation;
    EXPECT_EQ(preferencesToBytes(*quick, generation), bytes);
    EXPECT_EQ(preferencesToBytes(*full, generation), bytes);
    expectCommitKeepsMeaning(*quick);
    expectCommitKeepsMeaning(*full);
}

// Three documents: every kind of record and value, empty record lists, and no keys at all.
INSTANTIATE_TEST_SUITE_P(Preferences, StoredReading,
    ::testing::Values(Accepted{"EveryKind", everyKind()},
        Accepted{"Empty",
            QJsonObject{{QStringLiteral("Sets"), QJsonArray{}},
                {QStringLiteral("Services"), QJsonArray{}}}},
        Accepted{"NothingAtAll", QJsonObject{}}),
    [](const auto& info) { return std::string(info.param.name); });

// Files the reader must leave to the full parse: each is a change to the written document.
TEST(StoredReadingDeclines, WhatItIsNotSureOf)
{
    // The unchanged bytes must be accepted, or every case below would pass for the wrong reason.
    const QByteArray bytes = written(everyKind());
    ASSERT_TRUE(preferencesFromStoredBytes(bytes));
    // Each case is the written bytes with one text replaced. The EXPECT names any `from` the
    // writer no longer produces, which would otherwise leave the bytes unchanged.
    const auto replaced = [&](const char* from, const char* to) {
        QByteArray changed = bytes;
        EXPECT_TRUE(changed.contains(from)) << from;
        return changed.replace(from, to);
    };
    // everyKind plus "Alpha": 1 at the top, written in the writer's own form, so the unknown key
    // is the only difference.
    QJsonObject withTopKey = everyKind();
    withTopKey.insert(QStringLiteral("Alpha"), 1);
    // Each case changes one thing: layout, numbers, types, IDs, escapes, encoding or structure.
    // The full parse may read some of them, but the quick reading must decline every one.
    const struct {
        const char* why;
        QByteArray bytes;
    } cases[] = {
        {"another layout", QJsonDocument(everyKind()).toJson(QJsonDocument::Compact)},
        {"a key at the top it does not know", written(withTopKey)},
        {"a repeated key", replaced("\"Tag\": 4094", "\"Tag\": 4095, \"Tag\": 4094")},
        {"a tag with a fraction", replaced("\"Tag\": 4094", "\"Tag\": 4094.0")},
        {"a tag with an exponent", replaced("\"Tag\": 4094", "\"Tag\": 4.094e3")},
        {"a negative zero", replaced("\"Tag\": 0", "\"Tag\": -0")},
        {"a number with an exponent anywhere", replaced("\"MTU\": 9000", "\"MTU\": 9e3")},
        {"a number with too many digits",
            replaced("\"MTU\": 9000", "\"MTU\": 9000000000000000000000")},
        {"a number beyond what a whole number holds",
            replaced("\"Generation\": 7", "\"Generation\": 10000000000000000000")},
        {"a tag of the wrong type", replaced("\"Tag\": 4094", "\"Tag\": \"4094\"")},
        {"a missing ID", replaced("\"ServiceID\": \"B\"", "\"ServiceId\": \"B\"")},
        {"a repeated ID", replaced("\"ServiceID\": \"B\"", "\"ServiceID\": \"A\"")},
        {"a repeated device name",
            replaced("\"DeviceName\": \"vlan9\"", "\"DeviceName\": \"vlan0\"")},
        {"an escape in a key", replaced("\"Router\"", "\"Rout\\u0065r\"")},
        {"a lone surrogate", replaced("\"Name\": \"Ethernet\"", "\"Name\": \"Ether\\ud800net\"")},
        {"an unknown escape", replaced("\"Name\": \"Ethernet\"", "\"Name\": \"Ether\\qnet\"")},
        {"bytes that are not UTF-8",
            replaced("\"Name\": \"Ethernet\"",
                "\"Name\": \"Ether\xff"
                "net\"")},
        {"an overlong form", replaced("\"Name\": \"Ethernet\"", "\"Name\": \"Ether\xc0\xafnet\"")},
        {"a raw control character",
            replaced("\"Name\": \"Ethernet\"", "\"Name\": \"Ether\x01net\"")},
        {"a comma too many", replaced("\"Router\": \"10.0.0.1\"", "\"Router\": \"10.0.0.1\",")},
        {"something after the document", bytes + "x"},
        {"a document cut short", bytes.first(bytes.size() - 3)},
        {"nesting too deep",
            replaced("\"MTU\": 9000",
                QByteArray(QByteArray("\"MTU\": ") + QByteArray(70, '[') + QByteArray(70, ']'))
                    .constData())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(preferencesFromStoredBytes(c.bytes));
    }
}

namespace
{

// Whatever the reader accepts, the full parse reads alike; and whichever reads the file, what a
// commit writes of it reads back as what was read.
void expectReadAlikeAndWrittenWhole(const QByteArray& input)
{
    // If the quick reading accepts, the full one must read the same, and quick's commit is
    // checked. If only full reads, full's commit is checked. If neither reads, there is nothing to
    // check. Quick accepting what full cannot read fails the ASSERT.
    const std::optional<PreferencesData> full = fullReading(input);
    if (const std::optional<PreferencesData> quick = preferencesFromStoredBytes(input)) {
        ASSERT_TRUE(full) << input.toStdString();
        expectSameReading(*quick, *full);
        // What the full reading writes, afresh, the comparison above has covered.
        expectCommitKeepsMeaning(*quick);
    } else if (full) {
        expectCommitKeepsMeaning(*full);
    }
}

} // namespace

// Over every cut and many one-byte changes of a written document.
TEST(StoredReadingDeclines, NothingTheFullParseReadsOtherwise)
{
    // Every prefix of the written bytes, from empty to one byte short, then each byte in `changes`
    // put at every position in turn.
    const QByteArray bytes = written(everyKind());
    for (qsizetype size = 0; size < bytes.size(); ++size)
        expectReadAlikeAndWrittenWhole(bytes.first(size));
    // Structural characters, whitespace, a digit, a point, a letter and two non-printing bytes.
    const char changes[]
        = {'"', '\\', '{', '}', ']', ',', ' ', '\n', '0', '.', 'x', '\x01', '\xc3'};
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        for (const char c : changes) {
            QByteArray changed = bytes;
            changed[at] = c;
            expectReadAlikeAndWrittenWhole(changed);
            // HasFailure is true once any check in this test has failed, so the loops stop after
            // the first failing position instead of reporting one failure per position. The prefix
            // loop above runs to its end regardless.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// Files laid out almost as the writer lays them out, which another program may leave: lines in
// a record that look like the end of the record or of its list, a record on one line, a key
// the reader does not know, the names starting with U+FEFF as raw bytes.
TEST(StoredReadingDeclines, ACommitWritesWhatItReadOfFilesOnlyTheFullParseReads)
{
    // Each case is a file in almost the writer's form that the full parse must read. Whether the
    // quick reading accepts it is not asserted, but what a commit writes of it must read back as
    // what was read.
    const QByteArray bytes = written(everyKind());
    const auto replaced = [&](const char* from, const char* to) {
        QByteArray changed = bytes;
        EXPECT_TRUE(changed.contains(from)) << from;
        return changed.replace(from, to);
    };
    // The first two lines of the vlan9 record as the writer lays them out; the case below joins
    // them onto one line.
    const QByteArray vlan9 = "        {\n            \"DeviceName\": \"vlan9\",";
    const struct {
        const char* why;
        QByteArray bytes;
    } cases[] = {
        {"a list whose lines close the record and the list",
            replaced("            \"DeviceName\": \"vlan0\",",
                "            \"X\": [\n        {\n            \"a\": 1\n        }\n    ],\n"
                "            \"DeviceName\": \"vlan0\",")},
        {"an object closing at the record's indentation",
            replaced("            \"DeviceName\": \"vlan0\",",
                "            \"Y\": {\n        },\n            \"DeviceName\": \"vlan0\",")},
        {"a record on one line",
            replaced(vlan9.constData(), "        { \"DeviceName\": \"vlan9\",")},
        {"a key the reader leaves to the full parse",
            replaced("    \"Sets\": [",
                "    \"Alpha\": [\n        {\n        }\n    ],\n    \"Sets\": [")},
        {"a repeated key in a record", replaced("\"Tag\": 4094", "\"Tag\": 4095, \"Tag\": 4094")},
        {"a name starting with U+FEFF as raw bytes",
            replaced("\"Name\": \"Ethernet\"",
                "\"Name\": \"\xEF\xBB\xBF\xEF\xBB\xBF"
                "Ether\\\"net\"")},
        {"a key starting with U+FEFF as raw bytes",
            replaced("\"Router\"", "\"\xEF\xBB\xBFRouter\"")},
        {"the whole file compact", QJsonDocument(everyKind()).toJson(QJsonDocument::Compact)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // An ASSERT, because a case the full parse cannot read would test nothing, so the test
        // stops there.
        ASSERT_TRUE(fullReading(c.bytes));
        expectReadAlikeAndWrittenWhole(c.bytes);
    }
}
