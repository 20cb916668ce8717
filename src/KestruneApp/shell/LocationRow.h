#pragma once
// The Location row of the main window's bar: the Location pop-up under its column label,
// "New…", and on the Current tab "Rename…" and "Delete…". Switching and deleting are asked
// in popovers; the row changes nothing itself. The Location awaiting deletion is the row's
// own state.

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

class AppModel;
class LocationPopUp;
class Popover;
class QMenu;
class QPushButton;

class LocationRow : public QWidget
{
    Q_OBJECT

public:
    explicit LocationRow(AppModel& model, QWidget* parent = nullptr);

    LocationPopUp* popUp() const { return m_popUp; }
    QPushButton* newButton() const { return m_new; }
    QPushButton* renameButton() const { return m_rename; }
    QPushButton* deleteButton() const { return m_delete; }
    QMenu* deleteMenu() const { return m_deleteMenu; }
    Popover* switchPopover() const { return m_switchPopover; }
    Popover* deletePopover() const { return m_deletePopover; }

    const std::optional<QString>& deletingLocation() const { return m_deletingLocation; }
    void setDeletingLocation(const std::optional<QString>& name);

private:
    void refresh();
    void refreshDeletable();
    void showSwitchPopover();
    void showDeletePopover();

    AppModel& m_model;
    LocationPopUp* m_popUp;
    QPushButton* m_new;
    QPushButton* m_rename;
    QPushButton* m_delete;
    QMenu* m_deleteMenu;
    QPointer<Popover> m_switchPopover;
    QPointer<Popover> m_deletePopover;
    std::optional<QString> m_deletingLocation;
    // The set ID of the Location awaiting deletion: a namesake of the one in use is deletable.
    QString m_deletingSetID;
    std::optional<QString> m_switchShown;
    QStringList m_deletableNames;
};
