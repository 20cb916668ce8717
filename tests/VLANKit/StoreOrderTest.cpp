// The service order, its recommended form, the VLANs that outrank the internet, and the
// internet candidates.

#include "StoreTestSupport.h"

using namespace storetest;

namespace
{

// Rewrites Automatic's order and on/off states: `order` lists service IDs, a "-" prefix
// turning that service off.
void arrange(const TempRoot& root, const QStringList& order)
{
    // Each entry loses its "-" prefix and goes onto the ID list, and its service's Enabled flag is
    // set from that prefix. The list then replaces both Services and ServiceOrder of the SET-AUTO
    // set, so a service left out of `order` leaves that set. Example: {"-S-V10", "S-EN0"} turns
    // S-V10 off and S-EN0 on, and stores both IDs in that order.
    editPreferences(root, [&](QJsonObject& prefs) {
        QJsonArray ids;
        for (const QString& entry : order) {
            const bool off = entry.startsWith(QLatin1Char('-'));
            const QString id = off ? entry.mid(1) : entry;
            ids.append(id);
            editEach(prefs, "Services", "ServiceID", id,
                [off](QJsonObject& s) { s.insert("Enabled", !off); });
        }
        editEach(prefs, "Sets", "SetID", "SET-AUTO", [&](QJsonObject& set) {
            set.insert("Services", ids);
            set.insert("ServiceOrder", ids);
        });
    });
}

const QString wifi = QStringLiteral("S-WIFI");
const QString ethernet = QStringLiteral("S-EN0");
const QString vlan10 = QStringLiteral("S-V10");
const QString vlan20 = QStringLiteral("S-V20");
const QString vpn = QStringLiteral("S-VPN");

// Marked services come first, then the other non-VLANs, then the VLANs, and each group keeps the
// arranged order. With {vlan20, wifi} marked, wifi still precedes vlan20 because wifi is arranged
// earlier. With nothing marked, wifi falls back among the non-VLANs, after ethernet and vpn.
TEST_F(StoreShow, RecommendedOrderPutsMarkedThenOtherNonVLANsThenVLANs)
{
    arrange(root, {vlan10, ethernet, vpn, wifi, vlan20});
    VLANStore store;
    EXPECT_EQ(serviceIDsOf(store.recommendedOrder({wifi})),
        (QStringList{wifi, ethernet, vpn, vlan10, vlan20}));
    EXPECT_EQ(serviceIDsOf(store.recommendedOrder({vlan20, wifi})),
        (QStringList{wifi, vlan20, ethernet, vpn, vlan10}));
    EXPECT_EQ(serviceIDsOf(store.recommendedOrder({})),
        (QStringList{ethernet, vpn, wifi, vlan10, vlan20}));
}

// The first call reorders and returns the new order, which services() already shows without a
// commit. The second call finds the order already recommended and returns an empty optional.
TEST_F(StoreShow, ApplyingTheRecommendedOrderStagesOnlyAChange)
{
    arrange(root, {vlan10, ethernet, wifi});
    Writable store;
    const std::optional<QList<ServiceRecord>> applied = store->applyRecommendedOrder({wifi});
    ASSERT_TRUE(applied);
    EXPECT_EQ(serviceIDsOf(*applied), (QStringList{wifi, ethernet, vlan10}));
    EXPECT_EQ(serviceIDsOf(store->services()), (QStringList{wifi, ethernet, vlan10}));
    EXPECT_FALSE(store->applyRecommendedOrder({wifi}));
}

TEST_F(StoreShow, SetServiceOrderWritesTheIDsAsGiven)
{
    Writable store;
    store->setServiceOrder({wifi, ethernet});
    store->commit();
    // A fresh read-only store sees the committed order, so the first two services are the two IDs
    // given.
    EXPECT_EQ(VLANStore().services().mid(0, 2).size(), 2);
    EXPECT_EQ(serviceIDsOf(VLANStore().services()).mid(0, 2), (QStringList{wifi, ethernet}));
}

// New services rank last in the order of their making, whatever reads or writes the order
// next within the operation: the services, an order set by hand, or the commit.
TEST_F(StoreShow, NewServicesGoLastBeforeTheOrderIsReadOrWritten)
{
    // Reads SET-AUTO's ServiceOrder straight from preferences.json, so it shows only what a commit
    // wrote.
    const auto storedOrder = [this] {
        QStringList ids;
        const QJsonObject prefs
            = QJsonDocument::fromJson(fileBytes(root.file("preferences.json"))).object();
        for (const QJsonValue& set : prefs.value("Sets").toArray()) {
            if (set["SetID"] == QStringLiteral("SET-AUTO")) {
                for (const QJsonValue& id : set["ServiceOrder"].toArray())
                    ids << id.toString();
            }
        }
        return ids;
    };
    {
        Writable store;
        store->createVLAN(50, "Fifty", "en0", manual("10.0.50.69"), true);
        store->createVLAN(60, "Sixty", "en0", manual("10.0.60.69"), true);
        // Before the commit, the two new services already end the list in the order they were
        // made.
        const QStringList names = namesOf(store->services()).mid(store->services().size() - 2);
        EXPECT_EQ(names, (QStringList{"Fifty (en0)", "Sixty (en0)"}));
        store->createVLAN(70, "Seventy", "en0", manual("10.0.70.69"), true);
        store->commit();
    }
    const QList<ServiceRecord> services = VLANStore().services();
    const QStringList ids = serviceIDsOf(services);
    // After the commit, the stored order and the services read back agree on the last three IDs.
    EXPECT_EQ(storedOrder().mid(storedOrder().size() - 3), ids.mid(ids.size() - 3));
    EXPECT_EQ(namesOf(services).mid(services.size() - 3),
        (QStringList{"Fifty (en0)", "Sixty (en0)", "Seventy (en0)"}));
    {
        Writable store;
        store->createVLAN(80, "Eighty", "en0", manual("10.0.80.69"), true);
        store->setServiceOrder({wifi, ethernet}); // the order given wins
        store->commit();
    }
    // Eighty was made before the order was set by hand, yet the stored order holds just the two
    // given IDs; the new service is not appended after them.
    EXPECT_EQ(storedOrder(), (QStringList{wifi, ethernet}));
}

// order goes to arrange, marked is the set of internet marks, and outranking and outranked are the
// IDs expected from the two queries, in order.
struct RankCase {
    QStringList order;
    QSet<QString> marked;
    QStringList outranking;
    QStringList outranked;
};

class InternetRanking : public StoreShow, public ::testing::WithParamInterface<RankCase>
{
};

TEST_P(InternetRanking, NamesVLANsAboveAnInternetPathAndTheMirror)
{
    const RankCase& c = GetParam();
    arrange(root, c.order);
    VLANStore store;
    EXPECT_EQ(serviceIDsOf(store.vlansOutrankingInternet(c.marked)), c.outranking);
    EXPECT_EQ(serviceIDsOf(store.servicesOutrankedByVLANs(c.marked)), c.outranked);
}

// In the first case vlan10, arranged above ethernet, outranks it, and ethernet is reported as
// outranked. With ethernet above vlan10 (second case) or turned off (fourth case), both lists are
// empty.
INSTANTIATE_TEST_SUITE_P(Store, InternetRanking,
    ::testing::Values(RankCase{{wifi, vlan10, ethernet}, {wifi}, {vlan10}, {ethernet}},
        RankCase{{ethernet, wifi, vlan10}, {wifi}, {}, {}},
        // Disabled services take no part.
        RankCase{{"-" + vlan10, ethernet, wifi}, {}, {}, {}},
        RankCase{{wifi, vlan10, "-" + ethernet}, {wifi}, {}, {}},
        // A marked VLAN is an internet path; a VPN unmarked is none.
        RankCase{{vlan10, vlan20}, {vlan20}, {vlan10}, {vlan20}},
        RankCase{{vlan10, vpn}, {}, {}, {}}));

// Candidates follow the order of services(). A VLAN's candidate carries its tag and parent device,
// a plain adapter's carries its own device, and the VPN's carries neither. The guess is set for
// wifi and for vlan20 after its rename, but not for S-EN7 named "Internet", and
// defaultInternetServiceIDs returns wifi and vlan20, the two guessed here.
TEST_F(StoreShow, InternetCandidatesCarryIdentityAndAGuess)
{
    editPreferences(root, [](QJsonObject& prefs) {
        editEach(prefs, "Services", "ServiceID", "S-V20",
            [](QJsonObject& s) { s.insert("Name", "20 - INTERNET uplink"); });
        editEach(prefs, "Services", "ServiceID", "S-EN7",
            [](QJsonObject& s) { s.insert("Name", "Internet"); });
    });
    VLANStore store;
    const QList<InternetMarks::Candidate> candidates = store.internetCandidates();
    EXPECT_EQ(serviceIDsOf(candidates), serviceIDsOf(store.services()));
    const auto find = [&](const QString& id) { return *byServiceID(candidates, id); };
    EXPECT_EQ(find(vlan10), (InternetMarks::Candidate{vlan10, 10, QStringLiteral("en5"), false}));
    EXPECT_EQ(find(vlan20), (InternetMarks::Candidate{vlan20, 20, QStringLiteral("en5"), true}));
    EXPECT_EQ(
        find(wifi), (InternetMarks::Candidate{wifi, std::nullopt, QStringLiteral("en1"), true}));
    EXPECT_EQ(find("S-EN7"),
        (InternetMarks::Candidate{"S-EN7", std::nullopt, QStringLiteral("en7"), false}));
    EXPECT_EQ(find(vpn), (InternetMarks::Candidate{vpn, std::nullopt, std::nullopt, false}));
    EXPECT_EQ(store.defaultInternetServiceIDs(), (QSet<QString>{wifi, vlan20}));
}

TEST_F(StoreShow, ServiceOfAVanishedVLANIsACandidateOnItsOwnDevice)
{
    editPreferences(root, [](QJsonObject& prefs) {
        // Dropping the second VLAN entry leaves vlan20's service on a device with no VLAN record,
        // so its candidate has no tag and names vlan1 itself as the device.
        QJsonArray vlans = prefs.value(QStringLiteral("VLANs")).toArray();
        vlans.removeAt(1);
        prefs.insert(QStringLiteral("VLANs"), vlans);
    });
    const InternetMarks::Candidate lights = *byServiceID(VLANStore().internetCandidates(), vlan20);
    EXPECT_EQ(
        lights, (InternetMarks::Candidate{vlan20, std::nullopt, QStringLiteral("vlan1"), false}));
}

} // namespace
