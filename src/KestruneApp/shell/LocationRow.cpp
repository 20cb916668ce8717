/*
 * Builds the Location row and connects its pop-up, buttons and delete menu to requests on the
 * model, redrawing from the model's signals. Two confirmation popovers follow two different
 * states. The switch question follows the model's switchingTo. The delete question follows the
 * row's own m_deletingLocation and m_deletingSetID, which are set from the delete menu. Each
 * popover is rebuilt only when its state changes, and a close from outside writes its state back
 * to empty.
 */
#include "shell/LocationRow.h"

#include "model/AppModel.h"
#include "shell/Frames.h"
#include "shell/LocationConfirmation.h"
#include "shell/LocationPopUp.h"
#include "shell/OutsideText.h"
#include "shell/PlainText.h"
#include "shell/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

LocationRow::LocationRow(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    auto* stack = new QVBoxLayout;
    stack->setSpacing(3);
    auto* label = new QLabel(this);
    Theme::columnLabel(label, QStringLiteral("Location"));
    m_popUp = new LocationPopUp(this);
    stack->addWidget(label, 0, Qt::AlignLeft);
    stack->addWidget(m_popUp, 0, Qt::AlignLeft);
    row->addLayout(stack);

    m_new = new QPushButton(QStringLiteral("New…"), this);
    m_new->setToolTip(QStringLiteral(
        "Make a new Location: a copy of one you have, or the attached adapters only"));
    m_rename = new QPushButton(QStringLiteral("Rename…"), this);
    m_delete = new QPushButton(QStringLiteral("Delete…"), this);
    m_deleteMenu = new QMenu(m_delete);
    m_delete->setMenu(m_deleteMenu);
    for (QPushButton* button : {m_new, m_rename, m_delete})
        row->addWidget(button, 0, Qt::AlignBottom);

    // The pop-up hands over only picks of a Location other than the one shown, because chose()
    // filters out the rest. What follows is up to the model.
    m_popUp->choose
        = [this](const QString& name, const QString& setID) { m_model.askToSwitch(name, setID); };
    m_popUp->newLocation = [this] { m_model.beginCreatingLocation(); };
    connect(m_new, &QPushButton::clicked, this, [this] { m_model.beginCreatingLocation(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { m_model.beginRenamingLocation(); });
    connect(m_deleteMenu, &QMenu::triggered, this, [this](QAction* action) {
        // The set ID is stored before setDeletingLocation, because showDeletePopover reads
        // m_deletingSetID when it builds the question.
        m_deletingSetID = action->property("setID").toString();
        setDeletingLocation(action->data().toString());
    });

    // All three signals lead to one refresh. tabChanged is included because the visibility of
    // Rename and Delete depends on the tab.
    for (auto signal :
        {&AppModel::locationsChanged, &AppModel::selectedLocationChanged, &AppModel::tabChanged})
        connect(&model, signal, this, &LocationRow::refresh);
    connect(&model, &AppModel::switchingToChanged, this, &LocationRow::showSwitchPopover);
    // Run once at construction, so the row matches the model's state at that moment, including a
    // switch already awaiting confirmation.
    refresh();
    showSwitchPopover();
}

void LocationRow::refresh()
{
    m_popUp->refresh(m_model.locations(), m_model.selectedLocation(), m_model.selectedSetID());
    const bool onCurrent = m_model.tab() == AppTab::current;
    m_rename->setVisible(onCurrent);
    m_delete->setVisible(onCurrent);
    const QString shown = m_model.selectedLocation();
    // With no Location selected the name is empty and Rename is disabled.
    m_rename->setEnabled(!shown.isEmpty());
    PlainText::setToolTip(m_rename, OutsideText::sentence(u"Rename %1", {shown}));
    refreshDeletable();
}

void LocationRow::refreshDeletable()
{
    // The menu is rebuilt on every refresh. Only the name list is compared to decide whether a
    // pending question is still valid.
    const QList<LocationRecord> deletable = m_model.deletableLocations();
    QStringList names;
    m_deleteMenu->clear();
    for (const LocationRecord& record : deletable) {
        names.append(record.name);
        QAction* action
            = m_deleteMenu->addAction(PlainText::title(OutsideText::oneLine(record.name)));
        action->setData(record.name);
        action->setProperty("setID", record.setID);
    }
    m_delete->setEnabled(!deletable.isEmpty());
    m_delete->setToolTip(deletable.isEmpty()
            ? QStringLiteral("There is no other Location to delete. The one this "
                             "Mac is using can't be.")
            : QStringLiteral("Delete one of the other Locations, and the services "
                             "in it"));
    // A Location that went away takes its delete question with it.
    if (names != m_deletableNames) {
        m_deletableNames = names;
        // A pending name that is no longer deletable is cleared through setDeletingLocation, which
        // also takes down its popover.
        if (m_deletingLocation && !names.contains(*m_deletingLocation))
            setDeletingLocation(std::nullopt);
    }
}

void LocationRow::setDeletingLocation(const std::optional<QString>& name)
{
    // Picking the same name again does nothing, so an open question is not rebuilt.
    if (m_deletingLocation == name)
        return;
    m_deletingLocation = name;
    showDeletePopover();
}

void LocationRow::showSwitchPopover()
{
    const std::optional<QString> target = m_model.switchingTo();
    // Three cases. If the target is unchanged and its popover is still up, nothing happens. If the
    // target is unchanged and empty, nothing happens. If the target is unchanged but the QPointer
    // went null because the popover was destroyed, the popover is presented again.
    if (target == m_switchShown && (m_switchPopover || !target))
        return;
    closePopover(m_switchPopover);
    m_switchShown = target;
    if (!target)
        return;
    auto* content = new LocationConfirmation(
        OutsideText::sentence(u"Switch this Mac to “%1”?", {*target}), m_model.switchDetail(),
        QStringLiteral("Switch"), false, [this] { m_model.setSwitchingTo(std::nullopt); },
        [this] { m_model.confirmSwitch(); });
    m_switchPopover = new Popover(m_popUp, content, [this] {
        // A click outside: the platform closed it.
        m_switchPopover->deleteLater();
        // The pointer is nulled before the model is cleared. setSwitchingTo then emits
        // switchingToChanged, and showSwitchPopover sees an empty target that differs from
        // m_switchShown, so it only resets m_switchShown.
        m_switchPopover = nullptr;
        m_model.setSwitchingTo(std::nullopt);
    });
    m_switchPopover->present();
}

void LocationRow::showDeletePopover()
{
    closePopover(m_deletePopover);
    if (!m_deletingLocation)
        return;
    const QString name = *m_deletingLocation;
    const QString setID = m_deletingSetID;
    auto* content = new LocationConfirmation(
        OutsideText::sentence(u"Delete the Location “%1”?", {name}),
        m_model.deleteDetail(name, setID), QStringLiteral("Delete"), true,
        [this] { setDeletingLocation(std::nullopt); },
        [this, name, setID] {
            // The question is cleared before the model deletes. name and setID were captured by
            // value, so they stay valid after the row's state is reset.
            setDeletingLocation(std::nullopt);
            m_model.deleteLocation(name, setID);
        });
    m_deletePopover = new Popover(m_delete, content, [this] {
        m_deletePopover->deleteLater();
        m_deletePopover = nullptr;
        // This writes the field directly rather than through setDeletingLocation, so
        // showDeletePopover does not run again for a popover that is already going away.
        m_deletingLocation = std::nullopt;
    });
    m_deletePopover->present();
}
