#pragma once
// A confirmation panel for one operation that is not a list of planned changes: a title, a
// sentence of detail, "Cancel" (Escape) and a confirm button (Return). It writes nothing and
// never closes itself; its host does both from the actions. 400 points wide.

#include "shell/PanelLayout.h"

#include <functional>

class QPushButton;

class LocationConfirmation : public PanelLayout
{
    Q_OBJECT

public:
    LocationConfirmation(const QString& title, const QString& detail, const QString& confirmLabel,
        bool destructive, std::function<void()> cancel, std::function<void()> confirm,
        QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    QPushButton* m_cancel;
    QPushButton* m_confirm;
};
