// Interface existence, read from the state the configuration daemon derived last.

#include "InterfaceIndex.h"

#include "HardwareData.h"
#include "PlatformFiles.h"
#include "PlatformObjects.h"
#include "SystemRoot.h"

namespace platform
{

// Asked for many interfaces in a row: one look at state.json tells whether the running system
// read last time still stands, so a change by another process shows at the next call.
QHash<QString, unsigned> interfaceIndexesNow()
{
    struct Seen {
        QString root;
        detail::FileIdentity identity;
        std::shared_ptr<const detail::StateData> state;
    };
    thread_local Seen seen;
    const QString current = SystemRoot::currentPath();
    const detail::FileIdentity identity
        = detail::fileIdentity(detail::rootFile(current, detail::kStateFileName));
    if (identity.exists && seen.state && seen.root == current && seen.identity == identity)
        return seen.state->interfaceIndex;
    const QString root = detail::readyRoot();
    if (root.isEmpty())
        return {};
    QString problem;
    const auto state = detail::loadState(root, &problem);
    if (!state)
        return {};
    seen = Seen{root, identity, state};
    return state->interfaceIndex;
}

unsigned interfaceNameToIndex(const QString& bsdName)
{
    return interfaceIndexesNow().value(bsdName, 0);
}

} // namespace platform
