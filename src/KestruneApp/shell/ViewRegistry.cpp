/*
 * Keeps one process-wide registry of views, replaced whole by handOver.
 */
#include "shell/ViewRegistry.h"

namespace Views
{

Registry& registry()
{
    // A function-local static is built on the first call, so every caller shares this one object
    // whatever the order of startup.
    static Registry one;
    return one;
}

void handOver(Registry views)
{
    // Move-assigns over the old registry; views already built keep running, and only later calls
    // to its slots see the new functions.
    registry() = std::move(views);
}

} // namespace Views
