/*
 * Decides whether an IPv4 address is its subnet's network or broadcast address, and words the
 * resulting problem. The numeric end does the test, and the text overload parses both texts with
 * TextRules::ipv4Value first. addressProblem and planHostProblem build their sentences on that
 * result.
 */
#include "VLANKit/SubnetEnds.h"

#include "VLANKit/AddressPlan.h"
#include "VLANKit/TextRules.h"

#include <bit>

namespace SubnetEnds
{

namespace
{

QString endWords(End end)
{
    return end == End::network ? QStringLiteral("network address")
                               : QStringLiteral("broadcast address");
}

} // namespace

std::optional<End> end(quint32 address, quint32 mask)
{
    const quint32 hostBits = ~mask;
    if (std::popcount(hostBits) < 2)
        return std::nullopt;
    if ((address & hostBits) == 0)
        return End::network;
    if ((address & hostBits) == hostBits)
        return End::broadcast;
    return std::nullopt;
}

std::optional<End> end(const QString& address, const QString& mask)
{
    const std::optional<quint32> a = TextRules::ipv4Value(address);
    const std::optional<quint32> m = TextRules::ipv4Value(mask);
    if (!a || !m)
        return std::nullopt;
    return end(*a, *m);
}

std::optional<QString> addressProblem(const QString& address, const QString& mask)
{
    const std::optional<End> found = end(address, mask);
    if (!found)
        return std::nullopt;
    // Only an address that passed the IPv4 test gets here: digits and dots, nothing to escape.
    return QStringLiteral("IP address ") + address + QStringLiteral(" is its subnet's ")
        + endWords(*found) + QStringLiteral("; no machine can take it.");
}

QString hostProblem(int host, End end)
{
    return QStringLiteral("Host .") + QString::number(host) + QStringLiteral(" gives the subnet's ")
        + endWords(end) + QStringLiteral("; no machine can take it.");
}

std::optional<QString> planHostProblem(const AddressPlan& plan)
{
    const std::optional<int> host = TextRules::octet(plan.host);
    const std::optional<quint32> mask = TextRules::ipv4Value(plan.subnetMask);
    if (!host || !mask)
        return std::nullopt;
    quint32 address = quint32(*host);
    if (const std::optional<QString> whole = plan.address(std::nullopt)) {
        address = TextRules::ipv4Value(*whole).value_or(address);
    } else if ((*mask & 0xFFFFFF00u) != 0xFFFFFF00u) {
        return std::nullopt;
    }
    const std::optional<End> found = end(address, *mask);
    if (!found)
        return std::nullopt;
    return hostProblem(*host, *found);
}

} // namespace SubnetEnds
