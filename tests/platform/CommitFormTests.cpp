// What a commit stores: the whole document in the one form every commit writes (the generation
// first, then the keys in the JSON writer's order and indentation), whether the commit made a
// record's bytes afresh or took them from an earlier commit, in the same session or a later
// one.

#include "PlatformTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace platform;
using namespace platformtest;

namespace
{

// `bytes` as the JSON writer gives the document, with the generation moved first.
QByteArray writerForm(const QByteArray& bytes)
{
    QJsonObject o = QJsonDocument::fromJson(bytes).object();
    const qint64 generation = o.take(QStringLiteral("Generation")).toInteger();
    return QByteArrayLiteral("{\n    \"Generation\": ") + QByteArray::number(generation)
        + QByteArrayLiteral(",\n") + QJsonDocument(o).toJson(QJsonDocument::Indented).mid(2);
}

QJsonObject parsed(const QByteArray& bytes)
{
    return QJsonDocument::fromJson(bytes).object();
}

QJsonObject recordWith(
    const QJsonObject& prefs, const QString& list, const QString& key, const QString& value)
{
    for (const QJsonValue& v : prefs.value(list).toArray()) {
        if (v[key].toString() == value)
            return v.toObject();
    }
    return {};
}

NetworkServiceRef firstService(const PreferencesRef& prefs)
{
    return networkSetCopyServices(networkSetCopyCurrent(prefs))->front();
}

class CommitForm : public ::testing::TestWithParam<QJsonDocument::JsonFormat>
{
};

} // namespace

// The file read first is in the writer's form, whose records a commit keeps as they stand, or
// compact, whose records a commit must write afresh.
TEST_P(CommitForm, EveryCommitStoresTheWholeDocumentInTheWritersForm)
{
    TempRoot root;
    const QString file = root.file(QStringLiteral("preferences.json"));
    ASSERT_TRUE(preferencesCreate(QStringLiteral("seed"))); // the sample machine
    // Keys this version does not know: at the top before and after the lists, and in a
    // service, where they must survive with the record.
    QJsonObject prefs = parsed(readFile(file));
    prefs.insert(QStringLiteral("Alpha"), QStringLiteral("first"));
    prefs.insert(QStringLiteral("Zulu"),
        QJsonObject{{QStringLiteral("Nested"), QJsonArray{1, 2.5, true, QJsonValue(), "x\ny"}}});
    QJsonArray services = prefs.value(QStringLiteral("Services")).toArray();
    QJsonObject first = services.at(0).toObject();
    first.insert(QStringLiteral("Vendor"), QJsonObject{{QStringLiteral("Key"), "v"}});
    services.replace(0, first);
    prefs.insert(QStringLiteral("Services"), services);
    writeFile(file, QJsonDocument(prefs).toJson(GetParam()));

    const auto session = writableSession();
    ASSERT_TRUE(session);
    const QString firstID = *networkServiceGetServiceID(firstService(session));
    const auto en0 = capableInterface(QStringLiteral("en0"));
    ASSERT_TRUE(en0);
    const auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        const QByteArray bytes = readFile(file);
        EXPECT_EQ(bytes, writerForm(bytes));
        const QJsonObject stored = parsed(bytes);
        EXPECT_EQ(stored.value(QStringLiteral("Alpha")), QStringLiteral("first"));
        EXPECT_EQ(recordWith(stored, QStringLiteral("Services"), QStringLiteral("ServiceID"),
                      firstID)[QStringLiteral("Vendor")][QStringLiteral("Key")],
            QStringLiteral("v"));
        return stored;
    };

    // The first commit makes every record's bytes; the later ones make only the changed.
    ASSERT_TRUE(networkServiceSetName(firstService(session), QStringLiteral("Renamed")));
    ASSERT_TRUE(preferencesCommitChanges(session));
    // Every other record stands as it was read, in its place.
    QJsonObject expected = prefs;
    expected.remove(QStringLiteral("Generation"));
    services = expected.value(QStringLiteral("Services")).toArray();
    for (qsizetype i = 0; i < services.size(); ++i) {
        QJsonObject service = services.at(i).toObject();
        if (service.value(QStringLiteral("ServiceID")) == firstID) {
            service.insert(QStringLiteral("Name"), QStringLiteral("Renamed"));
            services.replace(i, service);
        }
    }
    expected.insert(QStringLiteral("Services"), services);
    QJsonObject afterFirst = check("first commit");
    afterFirst.remove(QStringLiteral("Generation"));
    EXPECT_EQ(afterFirst, expected);
    const auto vlan = vlanInterfaceCreate(session, en0, QVariant(10));
    ASSERT_TRUE(vlan);
    ASSERT_TRUE(addService(session, vlan, QStringLiteral("Stage")));
    ASSERT_TRUE(networkServiceSetName(firstService(session), QStringLiteral("Renamed again")));
    ASSERT_TRUE(preferencesCommitChanges(session));
    QJsonObject stored = check("second commit");
    EXPECT_EQ(recordWith(stored, QStringLiteral("Services"), QStringLiteral("ServiceID"),
                  firstID)[QStringLiteral("Name")],
        QStringLiteral("Renamed again"));
    EXPECT_EQ(stored.value(QStringLiteral("VLANs")).toArray().size(), 1);

    // A later session starts from what the commit left, bytes included.
    const auto later = writableSession();
    ASSERT_TRUE(later);
    ASSERT_TRUE(vlanInterfaceRemove(vlanInterfaceCopyAll(later)->front()));
    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(later), QStringLiteral("Show")));
    ASSERT_TRUE(networkServiceSetName(firstService(later), QStringLiteral("Third")));
    ASSERT_TRUE(preferencesCommitChanges(later));
    stored = check("later session");
    EXPECT_EQ(recordWith(stored, QStringLiteral("Services"), QStringLiteral("ServiceID"),
                  firstID)[QStringLiteral("Name")],
        QStringLiteral("Third"));
    EXPECT_EQ(
        stored.value(QStringLiteral("Sets"))[0][QStringLiteral("Name")], QStringLiteral("Show"));
    EXPECT_TRUE(stored.value(QStringLiteral("VLANs")).toArray().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Sessions, CommitForm,
    ::testing::Values(QJsonDocument::Indented, QJsonDocument::Compact), [](const auto& info) {
        return std::string(info.param == QJsonDocument::Indented ? "Indented" : "Compact");
    });
