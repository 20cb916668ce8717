#pragma once
// Interface existence on the emulated running system (the Mac's if_nametoindex).

#include <QString>

namespace platform
{

// Non-zero when the running system has an interface of that name now: an attached adapter,
// or a VLAN whose parent is attached, as last applied (commit and apply).
unsigned interfaceNameToIndex(const QString& bsdName);

} // namespace platform
