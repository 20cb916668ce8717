// The network and broadcast addresses of a subnet, under the mask that applies, for an address
// and for the host octet of the address plan.

#include "VLANKit/SubnetEnds.h"
#include "VLANKit/AddressPlan.h"

#include <gtest/gtest.h>

namespace
{

using SubnetEnds::End;

TEST(SubnetEnds, AnAddressIsAnEndOnlyUnderAMaskThatLeavesItSome)
{
    const struct {
        const char* address;
        const char* mask;
        std::optional<End> end;
    } cases[] = {
        {"192.168.20.255", "255.255.255.0", End::broadcast},
        {"192.168.20.0", "255.255.255.0", End::network},
        {"192.168.20.69", "255.255.255.0", std::nullopt},
        {"192.168.20.255", "255.255.0.0", std::nullopt},
        {"192.168.255.255", "255.255.0.0", End::broadcast},
        {"10.0.0.127", "255.255.255.128", End::broadcast},
        {"10.0.0.128", "255.255.255.128", End::network},
        {"10.0.0.1", "255.255.255.254", std::nullopt}, // a /31 link has no ends
        {"10.0.0.0", "255.255.255.254", std::nullopt},
        {"10.0.0.5", "255.255.255.255", std::nullopt},
        {"192.168.20.255", "nonsense", std::nullopt},
    };
    // The address and mask go into the failure message so a failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ(
            SubnetEnds::end(QString::fromLatin1(c.address), QString::fromLatin1(c.mask)), c.end)
            << c.address << " " << c.mask;
    // addressProblem names the address and which end it is, and its sentence is compared word for
    // word.
    EXPECT_EQ(SubnetEnds::addressProblem(
                  QStringLiteral("192.168.20.255"), QStringLiteral("255.255.255.0")),
        QStringLiteral("IP address 192.168.20.255 is its subnet's broadcast address; no machine "
                       "can take it."));
    EXPECT_EQ(
        SubnetEnds::addressProblem(QStringLiteral("192.168.20.0"), QStringLiteral("255.255.255.0")),
        QStringLiteral("IP address 192.168.20.0 is its subnet's network address; no machine can "
                       "take it."));
}

TEST(SubnetEnds, ThePlansHostIsCheckedWhereTheMaskAndThirdOctetDecide)
{
    const struct {
        const char* octet3;
        const char* host;
        const char* mask;
        const char* problem;
    } cases[] = {
        {"", "255", "255.255.255.0",
            "Host .255 gives the subnet's broadcast address; no machine can take it."},
        {"", "0", "255.255.255.0",
            "Host .0 gives the subnet's network address; no machine can take it."},
        {"", " 000 ", "255.255.255.0",
            "Host .0 gives the subnet's network address; no machine can take it."},
        {"", "69", "255.255.255.0", nullptr},
        {"", "127", "255.255.255.128",
            "Host .127 gives the subnet's broadcast address; no machine can take it."},
        // Left to the tag under a /16: the third octet decides, row by row.
        {"", "255", "255.255.0.0", nullptr},
        {"255", "255", "255.255.0.0",
            "Host .255 gives the subnet's broadcast address; no machine can take it."},
        {"20", "255", "255.255.0.0", nullptr},
        {"", "", "255.255.255.0", nullptr},
        {"", "x", "255.255.255.0", nullptr},
    };
    for (const auto& c : cases) {
        // A fresh plan for each row, so only the three fields set below matter.
        AddressPlan plan;
        plan.octet3 = QString::fromLatin1(c.octet3);
        plan.host = QString::fromLatin1(c.host);
        plan.subnetMask = QString::fromLatin1(c.mask);
        // A null problem in the row means planHostProblem must return nullopt.
        const std::optional<QString> expected
            = c.problem ? std::optional<QString>(QString::fromLatin1(c.problem)) : std::nullopt;
        EXPECT_EQ(SubnetEnds::planHostProblem(plan), expected) << c.host << " " << c.mask;
    }
}

} // namespace
