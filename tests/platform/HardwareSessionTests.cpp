// The machine as sessions and interface lookups see it when another writer changes it.

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using namespace platformtest;

namespace
{

struct HardwareChangeCase {
    const char* name;
    std::function<std::optional<QString>(const SystemRoot&)> change;
    bool canCarryVLAN; // en3 after the change
    const char* displayName; // of the service on en3 after the change
};

void PrintTo(const HardwareChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class HardwareBetweenSessions : public ::testing::TestWithParam<HardwareChangeCase>
{
};

// en3 starts as a plain Ethernet adapter with a service; the change is made between a first
// session and a second one, which must see it.
TEST_P(HardwareBetweenSessions, TheNextSessionSeesTheChange)
{
    const HardwareChangeCase& c = GetParam();
    TempRoot root;
    const SystemRoot system;
    ASSERT_FALSE(system.makeBlankMachine());
    ASSERT_FALSE(system.addInterface(ethernet(QStringLiteral("en3"))));
    const auto first = writableSession();
    ASSERT_TRUE(first);
    ASSERT_TRUE(addService(first, attachedInterface(QStringLiteral("en3")), QStringLiteral("S")));
    ASSERT_TRUE(vlanInterfaceCreate(first, capableInterface(QStringLiteral("en3")), QVariant(5)));
    ASSERT_TRUE(commitAndApply(first));

    ASSERT_FALSE(c.change(system));

    const auto second = writableSession();
    ASSERT_TRUE(second);
    const auto services = *networkSetCopyServices(networkSetCopyCurrent(second));
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(networkInterfaceGetLocalizedDisplayName(networkServiceGetInterface(services[0])),
        QString::fromUtf8(c.displayName));
    // A device object made before the change still names en3; the session decides.
    const auto en3 = capableInterface(QStringLiteral("en3"));
    const auto device = en3 ? en3 : attachedInterface(QStringLiteral("en3"));
    if (device) {
        EXPECT_EQ(bool(vlanInterfaceCreate(second, device, QVariant(6))), c.canCarryVLAN);
    } else {
        EXPECT_FALSE(c.canCarryVLAN);
    }
    const auto vlan = (*vlanInterfaceCopyAll(second))[0];
    const auto parent = vlanInterfaceGetPhysicalInterface(vlan);
    ASSERT_TRUE(parent);
    EXPECT_EQ(networkInterfaceGetLocalizedDisplayName(parent), QString::fromUtf8(c.displayName));
}

HardwareInterfaceFacts renamed()
{
    HardwareInterfaceFacts f = ethernet(QStringLiteral("en3"));
    f.displayName = QStringLiteral("Rack port");
    return f;
}

HardwareInterfaceFacts withoutVLANs()
{
    HardwareInterfaceFacts f = ethernet(QStringLiteral("en3"));
    f.canCarryVLAN = false;
    f.displayName = QStringLiteral("Plain port");
    return f;
}

INSTANTIATE_TEST_SUITE_P(Hardware, HardwareBetweenSessions,
    ::testing::Values(
        HardwareChangeCase{"Renamed", [](const SystemRoot& s) { return s.addInterface(renamed()); },
            true, "Rack port"},
        HardwareChangeCase{"LosesVLANs",
            [](const SystemRoot& s) { return s.addInterface(withoutVLANs()); }, false,
            "Plain port"},
        HardwareChangeCase{"Detached",
            [](const SystemRoot& s) { return s.setAttached(QStringLiteral("en3"), false); }, true,
            "Ethernet en3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HardwareSessions, AnAdapterAttachedBetweenSessionsCarriesVLANsInTheNext)
{
    TempRoot root;
    const SystemRoot system;
    ASSERT_FALSE(system.makeBlankMachine());
    const auto first = writableSession();
    ASSERT_TRUE(first);
    EXPECT_FALSE(capableInterface(QStringLiteral("en4")));
    ASSERT_FALSE(system.addInterface(ethernet(QStringLiteral("en4"))));
    const auto en4 = capableInterface(QStringLiteral("en4"));
    ASSERT_TRUE(en4);
    const auto second = writableSession();
    ASSERT_TRUE(second);
    const auto vlan = vlanInterfaceCreate(second, en4, QVariant(7));
    ASSERT_TRUE(vlan);
    EXPECT_EQ(networkInterfaceGetLocalizedDisplayName(vlanInterfaceGetPhysicalInterface(vlan)),
        "Ethernet en4");
    ASSERT_TRUE(commitAndApply(second));
    EXPECT_NE(interfaceNameToIndex(QStringLiteral("vlan0")), 0u);
}

// The lookup is asked many times in a row; every change by another writer shows at the very
// next call, however quickly the changes follow each other.
TEST(HardwareSessions, InterfaceIndexFollowsEveryChangeAtTheNextCall)
{
    TempRoot root;
    const SystemRoot system;
    ASSERT_FALSE(system.makeBlankMachine());
    ASSERT_FALSE(system.addInterface(ethernet(QStringLiteral("en2"))));
    ASSERT_FALSE(system.addInterface(ethernet(QStringLiteral("en3"))));
    const unsigned en2 = interfaceNameToIndex(QStringLiteral("en2"));
    ASSERT_NE(en2, 0u);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ASSERT_FALSE(system.setAttached(QStringLiteral("en3"), false));
        EXPECT_EQ(interfaceNameToIndex(QStringLiteral("en3")), 0u);
        EXPECT_EQ(interfaceNameToIndex(QStringLiteral("en2")), en2);
        ASSERT_FALSE(system.setAttached(QStringLiteral("en3"), true));
        EXPECT_NE(interfaceNameToIndex(QStringLiteral("en3")), 0u);
    }
    ASSERT_FALSE(system.removeInterface(QStringLiteral("en2")));
    EXPECT_EQ(interfaceNameToIndex(QStringLiteral("en2")), 0u);
}

// A lookup remembered for one system root does not answer for another.
TEST(HardwareSessions, InterfaceIndexFollowsTheRoot)
{
    TempRoot outer;
    ASSERT_FALSE(SystemRoot().makeBlankMachine());
    ASSERT_FALSE(SystemRoot().addInterface(ethernet(QStringLiteral("en2"))));
    EXPECT_NE(interfaceNameToIndex(QStringLiteral("en2")), 0u);
    {
        TempRoot inner;
        ASSERT_FALSE(SystemRoot().makeBlankMachine());
        EXPECT_EQ(interfaceNameToIndex(QStringLiteral("en2")), 0u);
    }
    EXPECT_NE(interfaceNameToIndex(QStringLiteral("en2")), 0u);
}

} // namespace
