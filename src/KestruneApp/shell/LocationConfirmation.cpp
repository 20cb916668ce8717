#include "shell/LocationConfirmation.h"

#include <QPushButton>

LocationConfirmation::LocationConfirmation(const QString& title, const QString& detail,
    const QString& confirmLabel, bool destructive, std::function<void()> cancel,
    std::function<void()> confirm, QWidget* parent)
    : PanelLayout(400, Theme::popoverPanel(), parent)
{
    setTitle(title);
    setDetail(detail);
    m_cancel = addCancelButton();
    m_confirm = addConfirmButton(confirmLabel, destructive);
    connect(m_cancel, &QPushButton::clicked, this, [cancel = std::move(cancel)] {
        if (cancel)
            cancel();
    });
    connect(m_confirm, &QPushButton::clicked, this, [confirm = std::move(confirm)] {
        if (confirm)
            confirm();
    });
}
