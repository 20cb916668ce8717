#include "shell/ViewRegistry.h"

namespace Views
{

Registry& registry()
{
    static Registry one;
    static const bool filled = (registerViews(one), true);
    (void)filled;
    return one;
}

} // namespace Views
