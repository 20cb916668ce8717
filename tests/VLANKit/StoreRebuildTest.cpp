// A show rebuilt again and again on one machine: deleting every VLAN and building the whole
// trunk anew must leave the same file each time, with service orders that name only the
// services there are.

#include "StoreTestSupport.h"

using namespace storetest;

namespace
{

// A trunk as large as a show builds: enough VLANs that an order which keeps the IDs of
// removed services grows by thousands each round.
constexpr int kTrunk = 4000;

Profile trunk()
{
    Profile profile;
    profile.name = QStringLiteral("Trunk");
    for (int tag = 1; tag <= kTrunk; ++tag) {
        const QString net = QStringLiteral("10.") + QString::number(tag >> 8) + QLatin1Char('.')
            + QString::number(tag & 0xff);
        profile.entries.append(
            {tag, QStringLiteral("VLAN ") + QString::number(tag), manual(net + ".69"), true});
    }
    return profile;
}

struct Stored {
    qint64 bytes = 0;
    qsizetype order = 0; // the current Location's stored service order
    qsizetype services = 0; // the services it holds

    bool operator==(const Stored&) const = default;
};

void PrintTo(const Stored& s, std::ostream* os)
{
    *os << s.bytes << " bytes, order " << s.order << ", services " << s.services;
}

Stored stored(const TempRoot& root)
{
    const QByteArray bytes = fileBytes(root.file(QStringLiteral("preferences.json")));
    const QJsonObject prefs = QJsonDocument::fromJson(bytes).object();
    Stored s;
    // The generation grows by one each commit; its digits are not the file's growth.
    s.bytes = bytes.size() - QByteArray::number(prefs.value("Generation").toInteger()).size();
    for (const QJsonValue& set : prefs.value(QStringLiteral("Sets")).toArray()) {
        if (set[QStringLiteral("SetID")] == prefs.value(QStringLiteral("CurrentSet"))) {
            s.order = set[QStringLiteral("ServiceOrder")].toArray().size();
            s.services = set[QStringLiteral("Services")].toArray().size();
        }
    }
    return s;
}

} // namespace

TEST_F(StoreSample, RebuildingTheTrunkKeepsTheFileAndTheOrderFlat)
{
    const Profile profile = trunk();
    QList<qint64> tags;
    for (const ProfileEntry& entry : profile.entries)
        tags.append(entry.tag);
    const Stored empty = stored(root);
    std::optional<Stored> built;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        Writable().store->execute(VLANStore().planApply(profile, QStringLiteral("en0")));
        const Stored now = stored(root);
        EXPECT_EQ(now.services, empty.services + kTrunk);
        EXPECT_EQ(now.order, now.services);
        if (built) {
            EXPECT_EQ(now, *built);
        }
        built = now;
        Writable().store->execute(VLANStore().planDelete(tags, std::nullopt));
        EXPECT_EQ(stored(root), empty);
    }
}
