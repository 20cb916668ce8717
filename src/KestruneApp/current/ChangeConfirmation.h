#pragma once
// The panel that lists planned changes before anything is written: the title, a detail under
// it, one plan line per change in a list that scrolls beyond 220 points, and the buttons
// "Revert" (when given), "Cancel" (Escape) and the confirm button (Return; red when
// destructive). It writes nothing and never closes itself: each button only calls its action.
// 480 points wide.

#include "VLANKit/PlannedChange.h"
#include "shell/Theme.h"

#include <QWidget>

#include <functional>

class LineList;
class PanelLayout;
class QPushButton;

class ChangeConfirmation : public QWidget
{
    Q_OBJECT

public:
    ChangeConfirmation(const QString& title, const QString& detail,
        const QList<PlannedChange>& changes, const QString& confirmLabel, bool destructive,
        std::function<void()> revert, std::function<void()> cancel, std::function<void()> confirm,
        QWidget* parent = nullptr);

    // The measures of a confirmation popover (this one and the service order's).
    static Theme::PanelMetrics metrics();
    // The width of this panel, and of the order confirmation built like it.
    static constexpr int panelWidth = 480;

    // Shows the title, detail and changes of the moment (the host redraws an open panel).
    void showChanges(
        const QString& title, const QString& detail, const QList<PlannedChange>& changes);

    // The plan lines shown, in order.
    QStringList lines() const;
    PanelLayout* panel() const { return m_panel; }
    QPushButton* revertButton() const { return m_revert; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }
    LineList* list() const { return m_list; }

private:
    PanelLayout* m_panel;
    LineList* m_list;
    QPushButton* m_revert = nullptr;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};
