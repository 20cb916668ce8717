// Removals executed in one plan leave the same preferences as the same removals executed one
// plan each, also where a Location holds two services on one VLAN.

#include "StoreTestSupport.h"

using namespace storetest;

namespace
{

// Adds a copy of service `from` as `id` to every listed Location, last in its service order.
void duplicateService(
    QJsonObject& prefs, const QString& from, const QString& id, const QStringList& setIDs)
{
    QJsonArray services = prefs.value(QStringLiteral("Services")).toArray();
    for (const QJsonValue& value : services) {
        QJsonObject copy = value.toObject();
        if (copy.value(QStringLiteral("ServiceID")).toString() != from)
            continue;
        copy.insert(QStringLiteral("ServiceID"), id);
        copy.insert(QStringLiteral("Name"), id);
        services.append(copy);
        break;
    }
    prefs.insert(QStringLiteral("Services"), services);
    for (const QString& setID : setIDs) {
        editEach(
            prefs, QStringLiteral("Sets"), QStringLiteral("SetID"), setID, [&](QJsonObject& s) {
                for (const QString& key :
                    {QStringLiteral("Services"), QStringLiteral("ServiceOrder")}) {
                    QJsonArray list = s.value(key).toArray();
                    list.append(id);
                    s.insert(key, list);
                }
            });
    }
}

// The second service on vlan1 sits in Automatic, the current Location; the second on vlan0
// in Studio; the service on vlan2 is shared by both Locations.
void twoServicesOnOneVLAN(QJsonObject& prefs)
{
    duplicateService(
        prefs, QStringLiteral("S-V20"), QStringLiteral("S-V20-B"), {QStringLiteral("SET-AUTO")});
    duplicateService(prefs, QStringLiteral("S-STUDIO-V10"), QStringLiteral("S-STUDIO-V10-B"),
        {QStringLiteral("SET-STUDIO")});
    editEach(prefs, QStringLiteral("Sets"), QStringLiteral("SetID"), QStringLiteral("SET-STUDIO"),
        [](QJsonObject& s) {
            QJsonArray list = s.value(QStringLiteral("Services")).toArray();
            list.append(QStringLiteral("S-V30"));
            s.insert(QStringLiteral("Services"), list);
        });
}

struct BulkCase {
    const char* name;
    const char* location; // empty: the current one
    QList<PlannedChange> changes;
};

using RemoveVLAN = PlannedChange::RemoveVLAN;
using RemoveService = PlannedChange::RemoveService;

// The stored preferences after executing `plans` on a fresh copy of the machine, each plan
// with a store of its own or all with one; the generation left out, as it counts the commits.
QJsonObject preferencesAfter(
    const BulkCase& c, const QList<QList<PlannedChange>>& plans, bool oneStore = false)
{
    TempRoot root{QStringLiteral("store/show")};
    editPreferences(root, twoServicesOnOneVLAN);
    platform::SystemRoot system{root.path()};
    EXPECT_FALSE(system.deriveState());
    std::unique_ptr<Writable> kept;
    for (const QList<PlannedChange>& changes : plans) {
        if (!kept || !oneStore) {
            kept = std::make_unique<Writable>();
            if (*c.location)
                (*kept)->selectLocation(QString::fromUtf8(c.location));
        }
        (*kept)->execute(Plan{"\u2014", changes});
    }
    QJsonObject prefs
        = QJsonDocument::fromJson(fileBytes(root.file(QStringLiteral("preferences.json"))))
              .object();
    prefs.remove(QStringLiteral("Generation"));
    return prefs;
}

void PrintTo(const BulkCase& c, std::ostream* os)
{
    *os << c.name;
}

class BulkRemoval : public ::testing::TestWithParam<BulkCase>
{
};

TEST_P(BulkRemoval, MatchesRemovingOneAtATime)
{
    const BulkCase& c = GetParam();
    const QJsonObject before = preferencesAfter(c, {});
    const QJsonObject bulk = preferencesAfter(c, {c.changes});
    QList<QList<PlannedChange>> single;
    for (const PlannedChange& change : c.changes)
        single.append({change});
    const QJsonObject oneByOne = preferencesAfter(c, single);
    EXPECT_NE(bulk, before); // the plan did remove something
    EXPECT_EQ(bulk, oneByOne) << "bulk:\n"
                              << QJsonDocument(bulk).toJson().toStdString() << "\none by one:\n"
                              << QJsonDocument(oneByOne).toJson().toStdString();
    // The same plans executed in turn by one store, whose lookups outlive each plan.
    EXPECT_EQ(preferencesAfter(c, single, true), oneByOne);
}

INSTANTIATE_TEST_SUITE_P(Store, BulkRemoval,
    ::testing::Values(BulkCase{"VLANsWithTwoServicesInALocation", "",
                          {RemoveVLAN{10, "Stage", "vlan0"}, RemoveVLAN{20, "Lights", "vlan1"},
                              RemoveVLAN{30, "Sound", "vlan2"}}},
        BulkCase{"EveryVLAN", "",
            {RemoveVLAN{40, "Internet", "vlan3"}, RemoveVLAN{20, "Lights", "vlan1"},
                RemoveVLAN{10, "Stage", "vlan0"}, RemoveVLAN{30, "Sound", "vlan2"}}},
        BulkCase{"VLANsFromStudio", "Studio",
            {RemoveVLAN{10, "Stage", "vlan0"}, RemoveVLAN{30, "Sound", "vlan2"}}},
        BulkCase{"ServicesAcrossLocations", "",
            {RemoveService{"S-V20", "20 - Lights (DOCK)"}, RemoveService{"S-EN0", "Ethernet"},
                RemoveService{"S-V30", "30 - Sound (en9)"}, RemoveService{"S-V20-B", "S-V20-B"},
                RemoveService{"S-EN5", "DOCK"}}},
        BulkCase{"ServicesOfStudio", "Studio",
            {RemoveService{"S-STUDIO-V10", "Stage"},
                RemoveService{"S-STUDIO-V10-B", "S-STUDIO-V10-B"},
                RemoveService{"S-V30", "30 - Sound (en9)"}, RemoveService{"S-EN0", "Ethernet"}}},
        // What the plan does after a removal must see the twin left on the VLAN.
        BulkCase{"AServiceLeavesItsTwinOnTheVLAN", "",
            {RemoveService{"S-V20", "20 - Lights (DOCK)"},
                PlannedChange::Rename{20, "vlan1", "Lights", "Lamps"},
                RemoveVLAN{10, "Stage", "vlan0"}}},
        BulkCase{"ServicesThenTheirVLANs", "",
            {RemoveService{"S-V20", "20 - Lights (DOCK)"}, RemoveService{"S-V10", "Stage"},
                RemoveVLAN{20, "Lights", "vlan1"}, RemoveVLAN{10, "Stage", "vlan0"}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
