#pragma once
// Where the views of the tabs and sheets plug into the main window and the render proof. The
// shell cannot name the views, which stand above it: main fills a registry with every view
// and hands it over when the process starts, before the window or a proof is made.

#include "model/AppModel.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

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

// The registry handed over last; every slot is empty until then. A test may replace one slot.
Registry& registry();

// Makes these the views the window, its sheets and the render proof show from now on.
void handOver(Registry views);

} // namespace Views
