/*
 * Works out this Mac's name and short id, and uses them to decide whose a roster entry is. When
 * this machine has an id, entries that carry one are judged by machine id; otherwise they are
 * judged by name.
 */
#include "VLANKit/MachineIdentity.h"

#include "VLANKit/Profile.h"
#include "platform/Machine.h"

#include <QCryptographicHash>

MachineIdentity MachineIdentity::current()
{
    MachineIdentity identity;
    const auto localized = platform::localizedComputerName();
    // The localized computer name is preferred, and the host name is used when there is none.
    identity.name = localized ? *localized : platform::hostName();
    identity.id = mark(platform::platformUUID());
    return identity;
}

QString MachineIdentity::mark(const std::optional<QString>& hardwareUUID)
{
    if (!hardwareUUID || hardwareUUID->isEmpty())
        return {};
    const QByteArray digest
        = QCryptographicHash::hash(hardwareUUID->toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(6).toHex());
}

bool MachineIdentity::made(const HostAssignment& claim) const
{
    if (!id.isEmpty())
        return claim.machineID && *claim.machineID == id;
    return claim.machine == name;
}

bool MachineIdentity::mayHaveMade(const HostAssignment& claim) const
{
    // Covers the one case where made and didNotMake both give false: an entry without a machine id
    // that carries this machine's name.
    return !id.isEmpty() && !claim.machineID && claim.machine == name;
}

bool MachineIdentity::didNotMake(const HostAssignment& claim) const
{
    if (!id.isEmpty() && claim.machineID)
        return *claim.machineID != id;
    return claim.machine != name;
}
