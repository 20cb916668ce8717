#include "shell/ViewRegistry.h"

#include "current/CurrentView.h"

namespace Views
{

// The tab views and sheets register here as they are built.
void registerViews(Registry& registry)
{
    registry.currentView
        = [](AppModel& model, QWidget* parent) { return new CurrentView(model, parent); };
}

} // namespace Views
