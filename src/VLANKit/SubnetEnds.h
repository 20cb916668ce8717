#pragma once
// The two addresses of a subnet that no machine can take: its network address (the host
// bits all zero) and its broadcast address (all one). A build row, a Current row, the address
// plan and a project's host are checked against them, each under the mask that applies.

#include <QString>

struct AddressPlan;

#include <optional>

namespace SubnetEnds
{

enum class End { network, broadcast };

// Which end of its subnet `address` is under `mask`; none for a host's address. A mask that
// leaves fewer than two host bits (a /31 or /32 link) has no such ends.
std::optional<End> end(quint32 address, quint32 mask);
// The same for texts; none when either is no IPv4 address.
std::optional<End> end(const QString& address, const QString& mask);

// The sentence a row gives for a Manual address that is an end of its subnet under its mask.
std::optional<QString> addressProblem(const QString& address, const QString& mask);
// The sentence for a host octet that gives an end of the subnet.
QString hostProblem(int host, End end);
// The plan's host when it gives an end of the subnet under the plan's mask: with a fixed third
// octet for the whole address, with one left to the tag only where the mask keeps the host
// bits in the last octet (elsewhere it differs from tag to tag, and the build rows tell).
std::optional<QString> planHostProblem(const AddressPlan& plan);

} // namespace SubnetEnds
