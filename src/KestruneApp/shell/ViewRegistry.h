#pragma once
// Where the views of the tabs and sheets plug into the main window and the render proof.
// Each view registers its maker in registerViews() (main/RegisterViews.cpp), so every slot is
// filled. Only a test empties a sheet's slot: that sheet then does not open and its
// render-proof surface says it is not drawn.

#include "model/AppModel.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class ServiceEdit;

namespace Views
{

struct Registry {
    std::function<QWidget*(AppModel& model, QWidget* parent)> currentView;
    std::function<QWidget*(AppModel& model, QWidget* parent)> addView;
    std::function<QWidget*(const Plan& plan, std::function<void()> confirm,
        std::function<void()> cancel, QWidget* parent)>
        planSheet;
    std::function<QWidget*(AppModel& model, int formWidth, QWidget* parent)> newLocationSheet;
    std::function<QWidget*(AppModel& model, QWidget* parent)> serviceOrderSheet;
    std::function<QWidget*(AppModel& model, const Profile& profile, QWidget* parent)>
        importProfileSheet;
    std::function<QWidget*(AppModel& model, const QString& bsdName, QWidget* parent)>
        renameAdapterSheet;
    std::function<QWidget*(
        const AppModel::BuildResult& result, std::function<void()> dismiss, QWidget* parent)>
        resultSheet;
    std::function<QWidget*(const QList<AppModel::OrderLine>& lines, std::function<void()> cancel,
        std::function<void()> confirm, QWidget* parent)>
        orderConfirmation;
    // Held by shared pointer: the popover must never act on a row a reload has freed.
    std::function<QWidget*(const std::shared_ptr<ServiceEdit>& edit, const QString& location,
        std::function<void()> close, std::function<void(const PlannedChange&)> remove,
        QWidget* parent)>
        moreSettings;
};

// The one registry; registerViews() has filled it on first use.
Registry& registry();

// Fills the registry with every view that exists. Defined in main/RegisterViews.cpp: it names
// every tab and sheet, so it stands above them, not here in the shell they build on.
void registerViews(Registry& registry);

} // namespace Views
