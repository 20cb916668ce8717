/*
 * Runs LiveState::read and MachineIdentity::current against a fixture machine laid out under a
 * temporary root, and edits its hardware.json between calls to show which field each result
 * follows.
 */
#include "VLANKit/LiveState.h"
#include "VLANKit/MachineIdentity.h"

#include "TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace
{

// A machine whose dynamic store holds three IPv4 entries (one without an address) and an
// IPv6 entry, named "Stage Left" with a known platform UUID.
class LiveMachine : public testing::Test
{
protected:
    // Reads hardware.json whole, removes the key when the value is undefined or sets it otherwise,
    // then truncates and rewrites the file. A failed open ends only this helper, not the calling
    // test.
    void editHardware(const QString& key, const QJsonValue& value)
    {
        QFile file(m_root.file(QStringLiteral("hardware.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject hardware = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        if (value.isUndefined())
            hardware.remove(key);
        else
            hardware.insert(key, value);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(hardware).toJson());
    }

    // gtest builds a new fixture, and with it this member, for every test.
    TempRoot m_root{QStringLiteral("VLANKit/live-machine")};
};

TEST_F(LiveMachine, ReadTakesTheStoresIPv4Entries)
{
    // Only two services appear: the entry without an address and the IPv6 entry are left out, and
    // the second service has no router.
    const LiveState expected{{
        {QStringLiteral("CC001B1C-9AD1-4BDB-8C1B-4DD614C0FC1F"),
            {QStringLiteral("192.168.1.20"), QStringLiteral("255.255.255.0"),
                QStringLiteral("192.168.1.1")}},
        {QStringLiteral("15B155F7-96E2-4FA3-B4BE-EB9A4984C661"),
            {QStringLiteral("169.254.115.51"), QStringLiteral("255.255.0.0"), std::nullopt}},
    }};
    EXPECT_EQ(LiveState::read(), expected);
}

TEST_F(LiveMachine, IdentityIsNamedAndStable)
{
    const MachineIdentity identity = MachineIdentity::current();
    EXPECT_EQ(identity.name, QStringLiteral("Stage Left"));
    EXPECT_EQ(
        identity.id, MachineIdentity::mark(QStringLiteral("564D1A2B-3C4D-5E6F-7081-92A3B4C5D6E7")));
    // The id comes from the platform UUID through mark, is twelve characters long, and repeated
    // calls give the same value.
    EXPECT_EQ(identity.id.size(), 12);
    EXPECT_EQ(MachineIdentity::current(), identity);

    // The id follows the hardware, not the name.
    editHardware(QStringLiteral("ComputerName"), QStringLiteral("Booth"));
    EXPECT_EQ(MachineIdentity::current(), (MachineIdentity{QStringLiteral("Booth"), identity.id}));
}

TEST_F(LiveMachine, IdentityFallsBackToHostNameAndEmptyID)
{
    // With the computer name and UUID emptied, the name falls back to the host name and the id is
    // empty.
    editHardware(QStringLiteral("ComputerName"), QString());
    editHardware(QStringLiteral("PlatformUUID"), QString());
    EXPECT_EQ(
        MachineIdentity::current(), (MachineIdentity{QStringLiteral("stage-left"), QString()}));
}

} // namespace
