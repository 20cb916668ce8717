/*
 * Checks that LiveState::parsing takes IPv4 details out of a map shaped like the dynamic store,
 * keyed by slash-separated paths. Also checks that MachineIdentity::mark hashes a UUID text into a
 * short id.
 */
#include "VLANKit/LiveState.h"
#include "VLANKit/MachineIdentity.h"

#include "TestSupport.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace
{

// Builds one IPv4 entry. Masks and router are added only when given, so the default empty QVariant
// leaves the key out.
QVariantMap ipv4(
    const QVariantList& addresses, const QVariant& masks = {}, const QVariant& router = {})
{
    QVariantMap map{{"Addresses", addresses}};
    if (masks.isValid())
        map.insert("SubnetMasks", masks);
    if (router.isValid())
        map.insert("Router", router);
    return map;
}

TEST(LiveState, ParsesFirstAddressAndMask)
{
    // Only the first address and first mask are taken. A router that is not text, as with 42,
    // gives no router, and an empty mask list gives no mask. A key starting Other:/x still counts,
    // since it ends in Service, an id and IPv4.
    const QVariantMap store{
        {"State:/Network/Service/ABC/IPv4",
            ipv4({"10.0.0.5", "10.0.0.6"}, QVariantList{"255.0.0.0"})},
        {"State:/Network/Service/DEF/IPv4",
            ipv4({"192.168.10.69"}, QVariantList{"255.255.255.0"}, "192.168.10.1")},
        {"State:/Network/Service/RTR/IPv4", ipv4({"10.1.1.1"}, QVariantList(), 42)},
        {"Other:/x/Service/XYZ/IPv4", ipv4({"172.16.0.1"})},
        // Empty pieces between slashes do not count.
        {"State://Network//Service/EMP//IPv4/", ipv4({"10.2.2.2"})},
        // Lists of texts may come typed as such.
        {"State:/Network/Service/STR/IPv4",
            QVariantMap{{"Addresses", QStringList{"10.3.3.3", "10.3.3.4"}},
                {"SubnetMasks", QStringList()}}},
    };
    const LiveState state = LiveState::parsing(store);
    const LiveState expected{{
        {"ABC", {"10.0.0.5", QStringLiteral("255.0.0.0"), std::nullopt}},
        {"EMP", {"10.2.2.2", std::nullopt, std::nullopt}},
        {"DEF", {"192.168.10.69", QStringLiteral("255.255.255.0"), QStringLiteral("192.168.10.1")}},
        {"RTR", {"10.1.1.1", std::nullopt, std::nullopt}},
        {"STR", {"10.3.3.3", std::nullopt, std::nullopt}},
        {"XYZ", {"172.16.0.1", std::nullopt, std::nullopt}},
    }};
    EXPECT_EQ(state, expected);
}

TEST(LiveState, SkipsEntriesThatDoNotFit)
{
    // Each entry breaks one rule. The last piece must be IPv4 exactly, so IPv6 and ipv4 fail, and
    // nothing may follow it. The piece before the id must be Service. The value must be a map
    // holding a non-empty Addresses list whose first element is text.
    const QVariantMap store{
        {"State:/Network/Service/A/IPv6", ipv4({"fe80::1"})},
        {"State:/Network/Service/B/IPv4/Extra", ipv4({"10.0.0.1"})},
        {"State:/Network/Interface/C/IPv4", ipv4({"10.0.0.2"})},
        {"State:/Network/Service/D/IPv4", ipv4({})},
        {"State:/Network/Service/E/IPv4", QVariantMap{{"Router", "10.0.0.1"}}},
        {"State:/Network/Service/F/IPv4", QVariantMap()},
        {"State:/Network/Service/G/IPv4", QStringLiteral("10.0.0.3")},
        {"State:/Network/Service/H/IPv4", ipv4({5})},
        {"State:/Network/Service/I/ipv4", ipv4({"10.0.0.4"})},
    };
    EXPECT_TRUE(LiveState::parsing(store).ipv4.isEmpty());
}

TEST(LiveState, EqualityIgnoresStoreOrder)
{
    QVariantMap a{{"State:/Network/Service/A/IPv4", ipv4({"10.0.0.1"})},
        {"State:/Network/Service/B/IPv4", ipv4({"10.0.0.2"})}};
    // The expected value lists B before A and still compares equal, while a default LiveState
    // holds no entries.
    EXPECT_EQ(LiveState::parsing(a),
        (LiveState{{{"B", {"10.0.0.2", {}, {}}}, {"A", {"10.0.0.1", {}, {}}}}}));
    EXPECT_NE(LiveState::parsing(a), LiveState());
}

TEST(MachineIdentity, MarkIsTwelveHexCharactersOfTheDigest)
{
    const QString uuid = QStringLiteral("564D1A2B-3C4D-5E6F-7081-92A3B4C5D6E7");
    const QString id = MachineIdentity::mark(uuid);
    EXPECT_EQ(id.size(), 12);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{12}$").match(id).hasMatch());
    EXPECT_EQ(id,
        QString::fromLatin1(
            QCryptographicHash::hash(uuid.toUtf8(), QCryptographicHash::Sha256).toHex().left(12)));
    // Known digest: SHA-256("abc") begins ba7816bf8f01.
    EXPECT_EQ(MachineIdentity::mark(QStringLiteral("abc")), "ba7816bf8f01");
    // The text exactly as read: case and dashes matter.
    EXPECT_NE(MachineIdentity::mark(uuid.toLower()), id);
    // No UUID and an empty UUID both give an empty id rather than a digest.
    EXPECT_EQ(MachineIdentity::mark(std::nullopt), "");
    EXPECT_EQ(MachineIdentity::mark(QString()), "");
}

} // namespace
