#include "shell/ViewRegistry.h"

#include "current/OrderConfirmation.h"
#include "current/ServiceOrderSheet.h"

namespace Views
{

void registerViews(Registry& registry)
{
    registry.serviceOrderSheet
        = [](AppModel& model, QWidget* parent) { return new ServiceOrderSheet(model, parent); };
    registry.orderConfirmation
        = [](const QList<AppModel::OrderLine>& lines, std::function<void()> cancel,
              std::function<void()> confirm, QWidget* parent) {
              return new OrderConfirmation(lines, std::move(cancel), std::move(confirm), parent);
          };
}

} // namespace Views
