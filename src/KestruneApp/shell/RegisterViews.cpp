#include "shell/ViewRegistry.h"

namespace Views
{

// The tab views and sheets register here as they are built, for example:
//   registry.currentView = [](AppModel& model, QWidget* parent) {
//       return new CurrentView(model, parent);
//   };
void registerViews(Registry& registry)
{
    (void)registry;
}

} // namespace Views
