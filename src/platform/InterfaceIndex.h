#pragma once
// Interface existence on the emulated running system (the Mac's if_nametoindex).

#include <QHash>
#include <QString>

namespace platform
{

// Non-zero when the running system has an interface of that name now: an attached adapter,
// or a VLAN whose parent is attached, as last applied (commit and apply).
unsigned interfaceNameToIndex(const QString& bsdName);
// Every interface the running system has now, with its index: one look for a read that asks
// about thousands of interfaces. Empty when the running system cannot be read.
QHash<QString, unsigned> interfaceIndexesNow();

} // namespace platform
