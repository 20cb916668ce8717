/*
 * Builds the registry of factories that main hands over before any proof or window starts. Each
 * entry is a lambda that makes one tab view or sheet from the model, or from the record the sheet
 * shows, plus its callbacks and parent widget. Callers ask the registry for a widget instead of
 * naming the view classes themselves.
 */
#include "main/KestruneMain.h"

#include "add/AddView.h"
#include "add/ImportProfileSheet.h"
#include "add/NewLocationSheet.h"
#include "add/PlanSheet.h"
#include "add/RenameAdapterSheet.h"
#include "add/ResultSheet.h"
#include "current/CurrentView.h"
#include "current/MoreSettings.h"
#include "current/OrderConfirmation.h"
#include "current/ServiceOrderSheet.h"

namespace KestruneMain
{

Views::Registry views()
{
    Views::Registry registry;
    // Views that edit state take the AppModel by reference; sheets that only show a plan or result
    // take that record as a const reference.
    registry.currentView
        = [](AppModel& model, QWidget* parent) { return new CurrentView(model, parent); };
    registry.serviceOrderSheet
        = [](AppModel& model, QWidget* parent) { return new ServiceOrderSheet(model, parent); };
    registry.orderConfirmation
        = [](const QList<AppModel::OrderLine>& lines, std::function<void()> cancel,
              std::function<void()> confirm, QWidget* parent) {
              // The cancel and confirm callbacks are moved into the sheet, so this factory call's
              // copies serve that one sheet only.
              return new OrderConfirmation(lines, std::move(cancel), std::move(confirm), parent);
          };
    registry.addView = [](AppModel& model, QWidget* parent) { return new AddView(model, parent); };
    registry.moreSettings
        = [](const ServiceEditPtr& edit, const QString& location, std::function<void()> close,
              std::function<void(const PlannedChange&)> remove, QWidget* parent) -> QWidget* {
        // With no edit to show, no sheet is made: the caller gets nullptr rather than a
        // MoreSettings built over a null edit.
        if (!edit)
            return nullptr;
        return new MoreSettings(edit, location, std::move(close), std::move(remove), parent);
    };
    registry.planSheet = [](const Plan& plan, std::function<void()> confirm,
                             std::function<void()> cancel, QWidget* parent) -> QWidget* {
        return new PlanSheet(plan, std::move(confirm), std::move(cancel), parent);
    };
    registry.resultSheet = [](const AppModel::BuildResult& result, std::function<void()> dismiss,
                               QWidget* parent) -> QWidget* {
        return new ResultSheet(result, std::move(dismiss), parent);
    };
    registry.importProfileSheet
        = [](AppModel& model, const Profile& profile, QWidget* parent) -> QWidget* {
        return new ImportProfileSheet(model, profile, parent);
    };
    registry.newLocationSheet = [](AppModel& model, int formWidth, QWidget* parent) -> QWidget* {
        return new NewLocationSheet(model, formWidth, parent);
    };
    registry.renameAdapterSheet
        = [](AppModel& model, const QString& bsdName, QWidget* parent) -> QWidget* {
        return new RenameAdapterSheet(model, bsdName, parent);
    };
    // Returned by value; main passes it to Views::handOver before reading the proof arguments.
    return registry;
}

} // namespace KestruneMain
