// Removals within a session: what listings, handles and the committed file show afterwards.

#include "PlatformTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace platform;
using namespace platformtest;

namespace
{

QStringList idsOf(const std::optional<std::vector<NetworkServiceRef>>& services)
{
    QStringList ids;
    if (services) {
        for (const auto& service : *services)
            ids << networkServiceGetServiceID(service).value_or(QStringLiteral("?"));
    }
    return ids;
}

QStringList currentIDs(const PreferencesRef& prefs)
{
    return idsOf(networkSetCopyServices(networkSetCopyCurrent(prefs)));
}

QJsonObject storedPreferences(const TempRoot& root)
{
    QFile f(root.file(QStringLiteral("preferences.json")));
    f.open(QIODevice::ReadOnly);
    return QJsonDocument::fromJson(f.readAll()).object();
}

// "vlanN:tag" for every VLAN in the stored file, in its order.
QStringList storedVLANs(const TempRoot& root)
{
    QStringList vlans;
    for (const QJsonValue& v : storedPreferences(root).value(QStringLiteral("VLANs")).toArray()) {
        const QJsonObject o = v.toObject();
        vlans << o.value(QStringLiteral("DeviceName")).toString() + QLatin1Char(':')
                + QString::number(o.value(QStringLiteral("Tag")).toInt());
    }
    return vlans;
}

QStringList storedCurrentSetServices(const TempRoot& root)
{
    const QJsonObject prefs = storedPreferences(root);
    const QString current = prefs.value(QStringLiteral("CurrentSet")).toString();
    for (const QJsonValue& s : prefs.value(QStringLiteral("Sets")).toArray()) {
        if (s.toObject().value(QStringLiteral("SetID")).toString() == current) {
            QStringList ids;
            for (const QJsonValue& id : s.toObject().value(QStringLiteral("Services")).toArray())
                ids << id.toString();
            return ids;
        }
    }
    return {};
}

// A blank machine with Ethernet adapters en0..en{count-1}, each with a service named after it.
void buildMachine(const SystemRoot& system, int count)
{
    ASSERT_FALSE(system.makeBlankMachine());
    for (int i = 0; i < count; ++i)
        ASSERT_FALSE(system.addInterface(ethernet(QStringLiteral("en") + QString::number(i))));
    const auto prefs = writableSession();
    ASSERT_TRUE(prefs);
    for (int i = 0; i < count; ++i) {
        const QString bsd = QStringLiteral("en") + QString::number(i);
        ASSERT_TRUE(addService(prefs, attachedInterface(bsd), bsd));
    }
    ASSERT_TRUE(commitAndApply(prefs));
}

struct ReaddCase {
    const char* name;
    QList<int> removed; // positions taken out, in this order
    QList<int> readded; // of those, the ones added back, in this order
};

void PrintTo(const ReaddCase& c, std::ostream* os)
{
    *os << c.name;
}

class ServiceReadd : public ::testing::TestWithParam<ReaddCase>
{
};

// A service taken out and added back goes to the end, in the session and in the file, and
// the services taken out for good stay out of both.
TEST_P(ServiceReadd, GoesToTheEndOfTheLocation)
{
    const ReaddCase& c = GetParam();
    TempRoot root;
    const SystemRoot system;
    buildMachine(system, 5);
    const auto prefs = writableSession();
    ASSERT_TRUE(prefs);
    const auto set = networkSetCopyCurrent(prefs);
    const auto handles = *networkSetCopyServices(set);
    const QStringList before = idsOf(handles);
    ASSERT_EQ(before.size(), 5);
    QStringList expected = before;
    for (int position : c.removed) {
        ASSERT_TRUE(networkSetRemoveService(set, handles[size_t(position)]));
        expected.removeAll(before[position]);
        EXPECT_EQ(currentIDs(prefs), expected); // never listed once out
    }
    for (int position : c.readded) {
        ASSERT_TRUE(networkSetAddService(set, handles[size_t(position)]));
        expected.append(before[position]);
        EXPECT_EQ(currentIDs(prefs), expected);
    }
    ASSERT_TRUE(preferencesCommitChanges(prefs));
    EXPECT_EQ(currentIDs(prefs), expected);
    EXPECT_EQ(currentIDs(preferencesCreate(QStringLiteral("r"))), expected);
    EXPECT_EQ(storedCurrentSetServices(root), expected);
}

INSTANTIATE_TEST_SUITE_P(Removals, ServiceReadd,
    ::testing::Values(ReaddCase{"First", {0}, {0}}, ReaddCase{"Middle", {2}, {2}},
        ReaddCase{"Last", {4}, {4}}, ReaddCase{"TwoOutOneBack", {1, 3}, {1}},
        ReaddCase{"AllOutBackReversed", {0, 1, 2, 3, 4}, {4, 2, 0}},
        ReaddCase{"OutForGood", {1}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Removals, ARemovedVLANIsNotStoredAndItsNameIsReused)
{
    TempRoot root;
    const auto prefs = writableSession();
    const auto en0 = capableInterface(QStringLiteral("en0"));
    ASSERT_TRUE(prefs && en0);
    for (int tag : {10, 20, 30, 40})
        ASSERT_TRUE(vlanInterfaceCreate(prefs, en0, QVariant(tag)));
    ASSERT_TRUE(preferencesCommitChanges(prefs));
    ASSERT_EQ(storedVLANs(root), (QStringList{"vlan0:10", "vlan1:20", "vlan2:30", "vlan3:40"}));

    // Two removals, then the first one's tag and name taken again, all before one commit.
    const auto vlans = *vlanInterfaceCopyAll(prefs);
    ASSERT_TRUE(vlanInterfaceRemove(vlans[1]));
    ASSERT_TRUE(vlanInterfaceRemove(vlans[2]));
    EXPECT_EQ(vlanNames(prefs), (QStringList{"vlan0", "vlan3"}));
    const auto again = vlanInterfaceCreate(prefs, en0, QVariant(20));
    ASSERT_TRUE(again);
    EXPECT_EQ(networkInterfaceGetBSDName(again), "vlan1");
    EXPECT_EQ(vlanNames(prefs), (QStringList{"vlan0", "vlan3", "vlan1"}));
    ASSERT_TRUE(preferencesCommitChanges(prefs));
    EXPECT_EQ(storedVLANs(root), (QStringList{"vlan0:10", "vlan3:40", "vlan1:20"}));
    EXPECT_EQ(vlanNames(preferencesCreate(QStringLiteral("r"))),
        (QStringList{"vlan0", "vlan3", "vlan1"}));

    // After the commit the session goes on numbering from what it holds.
    EXPECT_EQ(networkInterfaceGetBSDName(vlanInterfaceCreate(prefs, en0, QVariant(30))), "vlan2");
    EXPECT_EQ(networkInterfaceGetBSDName(vlanInterfaceCreate(prefs, en0, QVariant(50))), "vlan4");
    // Removing the re-used name again before a commit leaves no trace of either entry.
    ASSERT_TRUE(vlanInterfaceRemove(again));
    EXPECT_EQ(vlanNames(prefs), (QStringList{"vlan0", "vlan3", "vlan2", "vlan4"}));
    ASSERT_TRUE(preferencesCommitChanges(prefs));
    EXPECT_EQ(storedVLANs(root), (QStringList{"vlan0:10", "vlan3:40", "vlan2:30", "vlan4:50"}));
    EXPECT_EQ(networkInterfaceGetBSDName(vlanInterfaceCreate(prefs, en0, QVariant(20))), "vlan1");
}

// Handles taken before a run of removals, creations and commits still read and write their
// own service: their remembered place must follow every move of the records.
TEST(Removals, HandlesOfRemainingServicesStayTrue)
{
    TempRoot root;
    const SystemRoot system;
    const int count = 12;
    buildMachine(system, count);
    const auto prefs = writableSession();
    ASSERT_TRUE(prefs);
    const auto services = *networkSetCopyServices(networkSetCopyCurrent(prefs));
    ASSERT_EQ(int(services.size()), count);
    std::vector<NetworkProtocolRef> protocols;
    std::vector<NetworkInterfaceRef> interfaces;
    for (int i = 0; i < count; ++i) {
        protocols.push_back(networkServiceCopyProtocol(services[i], kNetworkProtocolTypeIPv4));
        interfaces.push_back(networkServiceGetInterface(services[i]));
        ASSERT_TRUE(setIPv4(services[i],
            {{kPropNetIPv4ConfigMethod, QStringLiteral("Manual")},
                {kPropNetIPv4Addresses,
                    QVariantList{QVariant(QStringLiteral("10.0.0.") + QString::number(i + 1))}}}));
    }
    // Writes fresh values through handles listed now and reads them through the old ones.
    int stage = 0;
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ++stage;
        const auto listed = *networkSetCopyServices(networkSetCopyCurrent(prefs));
        QHash<QString, NetworkServiceRef> fresh;
        for (const auto& service : listed)
            fresh.insert(*networkServiceGetServiceID(service), service);
        for (int i = 1; i < count; i += 2) { // the odd ones remain
            if (stage > 3 && i == 3)
                continue;
            const QString bsd = QStringLiteral("en") + QString::number(i);
            const QString name = bsd + QLatin1Char('/') + QString::number(stage);
            const QString address = QStringLiteral("10.%1.0.%2").arg(stage).arg(i);
            const auto now = fresh.value(*networkServiceGetServiceID(services[i]));
            ASSERT_TRUE(now);
            ASSERT_TRUE(networkServiceSetName(now, name));
            ASSERT_TRUE(setIPv4(now,
                {{kPropNetIPv4ConfigMethod, QStringLiteral("Manual")},
                    {kPropNetIPv4Addresses, QVariantList{QVariant(address)}}}));
            EXPECT_EQ(networkServiceGetName(services[i]), name);
            EXPECT_EQ(networkInterfaceGetBSDName(networkServiceGetInterface(services[i])), bsd);
            EXPECT_EQ(networkInterfaceGetBSDName(interfaces[i]), bsd);
            const auto config = networkProtocolGetConfiguration(protocols[i]);
            ASSERT_TRUE(config);
            EXPECT_EQ(config->value(kPropNetIPv4Addresses).toList().value(0).toString(), address);
        }
    };
    for (int i = 0; i < count; i += 2)
        ASSERT_TRUE(networkServiceRemove(services[i]));
    check("after removals");
    for (int i = 0; i < count; i += 2) {
        EXPECT_FALSE(networkServiceGetName(services[i])) << i;
        EXPECT_FALSE(networkProtocolGetConfiguration(protocols[i])) << i;
    }
    // Enough new services to make the session's table of services grow.
    for (int i = 0; i < 64; ++i)
        ASSERT_TRUE(networkServiceCreate(prefs, attachedInterface(QStringLiteral("en1"))));
    check("after creations");
    ASSERT_TRUE(preferencesCommitChanges(prefs));
    // The first write after a commit moves the records into a table of the session's own.
    check("after a commit");
    ASSERT_TRUE(networkServiceRemove(services[3]));
    check("after a removal following the commit");
    EXPECT_FALSE(networkServiceGetName(services[3]));
    EXPECT_FALSE(networkProtocolGetConfiguration(protocols[3]));
    EXPECT_FALSE(currentIDs(prefs).contains(*networkServiceGetServiceID(services[3])));
}

} // namespace

namespace
{

QStringList orderOf(const NetworkSetRef& set)
{
    QStringList ids;
    for (const QVariant& id : networkSetGetServiceOrder(set).value_or(QVariantList()))
        ids << id.toString();
    return ids;
}

QStringList storedOrder(const TempRoot& root, const QString& setID)
{
    for (const QJsonValue& s : storedPreferences(root).value(QStringLiteral("Sets")).toArray()) {
        if (s[QStringLiteral("SetID")].toString() == setID) {
            QStringList ids;
            for (const QJsonValue& id : s[QStringLiteral("ServiceOrder")].toArray())
                ids << id.toString();
            return ids;
        }
    }
    return {};
}

} // namespace

// A service taken out of a Location leaves that Location's order; a service removed leaves
// every order that names it, held or not; in the session and in the file alike.
TEST(Removals, RemovedServicesLeaveTheServiceOrders)
{
    TempRoot root;
    const SystemRoot system;
    buildMachine(system, 3);
    QStringList ids;
    QString otherID;
    {
        const auto prefs = writableSession();
        ASSERT_TRUE(prefs);
        const auto services = *networkSetCopyServices(networkSetCopyCurrent(prefs));
        ids = idsOf(services);
        ASSERT_TRUE(networkSetSetServiceOrder(
            networkSetCopyCurrent(prefs), QVariantList{ids[0], ids[1], ids[2]}));
        // A second Location holding en1's service, whose order also names two it does not hold.
        const auto other = networkSetCreate(prefs);
        ASSERT_TRUE(other && networkSetAddService(other, services[1]));
        ASSERT_TRUE(networkSetSetServiceOrder(other, QVariantList{ids[2], ids[1], ids[0]}));
        otherID = *networkSetGetSetID(other);
        ASSERT_TRUE(preferencesCommitChanges(prefs));
    }
    const auto prefs = writableSession();
    ASSERT_TRUE(prefs);
    const auto current = networkSetCopyCurrent(prefs);
    const auto services = *networkSetCopyServices(current);
    NetworkSetRef other;
    const auto sets = networkSetCopyAll(prefs);
    for (const auto& set : *sets) {
        if (networkSetGetSetID(set) == otherID)
            other = set;
    }
    ASSERT_TRUE(other);

    ASSERT_TRUE(networkSetRemoveService(current, services[0]));
    EXPECT_EQ(orderOf(current), (QStringList{ids[1], ids[2]}));
    EXPECT_EQ(orderOf(other), (QStringList{ids[2], ids[1], ids[0]}));
    ASSERT_TRUE(networkServiceRemove(services[1]));
    EXPECT_EQ(orderOf(current), (QStringList{ids[2]}));
    EXPECT_EQ(orderOf(other), (QStringList{ids[2], ids[0]}));
    ASSERT_TRUE(networkServiceRemove(services[2])); // held by neither after this
    // Added back, a service is held again but not ranked: the order left it.
    ASSERT_TRUE(networkSetAddService(current, services[0]));
    EXPECT_EQ(orderOf(current), QStringList{});
    ASSERT_TRUE(preferencesCommitChanges(prefs));
    EXPECT_EQ(storedOrder(root, *networkSetGetSetID(current)), QStringList{});
    EXPECT_EQ(storedOrder(root, otherID), QStringList{ids[0]});
}
