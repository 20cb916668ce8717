/*
 * Builds a 400-point popover panel with a title and detail, then adds the cancel and confirm
 * buttons through PanelLayout and keeps both for the accessors.
 */
#include "shell/LocationConfirmation.h"

#include <QPushButton>

#include <tuple>

LocationConfirmation::LocationConfirmation(const QString& title, const QString& detail,
    const QString& confirmLabel, bool destructive, std::function<void()> cancel,
    std::function<void()> confirm, QWidget* parent)
    : PanelLayout(400, Theme::popoverPanel(), parent)
{
    setTitle(title);
    setDetail(detail);
    // The two returned buttons unpack in order into m_cancel and m_confirm; the callbacks are
    // moved in.
    std::tie(m_cancel, m_confirm)
        = addCancelAndConfirm(confirmLabel, destructive, std::move(cancel), std::move(confirm));
}
