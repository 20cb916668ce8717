#pragma once
// The two frames every panel of the application is shown in: a popover anchored to a control
// and a window-modal sheet. The content is an ordinary widget that can also be drawn on its
// own. Its buttons say which one is the default (Return) and which one cancels (Escape); the
// frame presses them, so a Return in a field acts exactly once and never on a disabled
// button.

#include <QDialog>
#include <QFrame>
#include <QPointer>

#include <functional>
#include <utility>

class QPushButton;

// Return presses this button (when enabled); drawn prominent, red when destructive, else in
// the accent colour.
void markDefaultButton(QPushButton* button, bool destructive = false);
// Drawn like the default button, without taking Return: an action that must be clicked.
void markProminentButton(QPushButton* button, bool destructive = false);
// Escape presses this button.
void markCancelButton(QPushButton* button);
QPushButton* defaultButton(QWidget* content);
QPushButton* cancelButton(QWidget* content);

// The size a panel's content asks for: its fixed or hinted width, and the height its
// wrapped text needs at that width.
QSize fittingSize(QWidget* content);

// Return and Escape for a panel: the marked buttons, else `dismiss` for Escape.
bool handlePanelKey(QWidget* content, QKeyEvent* event, const std::function<void()>& dismiss);

// A panel that hangs below (or stands above) a control. It opens on the side asked for and
// flips to the other side when the screen has no room there; it re-sizes and re-places itself
// when its content's size changes. A click outside closes it and calls `dismissed` (the host
// clears the state that shows it); closing it by its owner does not.
class Popover : public QFrame
{
    Q_OBJECT

public:
    enum class Side { below, above };

    Popover(QWidget* anchor, QWidget* content, std::function<void()> dismissed,
        Side side = Side::below);

    void present();
    void dismissByOwner();
    QWidget* content() const { return m_content; }
    Side side() const { return m_side; }
    // The side it stands on now, after any flip.
    Side placedSide() const { return m_placed; }

    // Where a panel of `size` goes for an anchor occupying `anchor` (global coordinates) on a
    // screen whose free area is `room`, and the side it ends up on.
    static std::pair<QPoint, Side> placement(
        const QRect& anchor, const QSize& size, const QRect& room, Side side);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fitAndPlace();

    QPointer<QWidget> m_anchor;
    QWidget* m_content;
    std::function<void()> m_dismissed;
    Side m_side;
    Side m_placed;
    bool m_closing = false;
};

// Closes an owner's popover, if one is open. The pointer is cleared first, so whatever runs
// while the popover goes already sees it closed.
void closePopover(QPointer<Popover>& popover);

// A window-modal sheet over its parent window. Escape (with no cancel button) and the
// window's close button call `dismissed`; the sheet goes away only when its owner closes it.
// It keeps the size its content asks for, also when a line of the content appears or goes.
class Sheet : public QDialog
{
    Q_OBJECT

public:
    Sheet(QWidget* window, QWidget* content, std::function<void()> dismissed);

    void present();
    void dismissByOwner();
    QWidget* content() const { return m_content; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QWidget* m_content;
    std::function<void()> m_dismissed;
    bool m_closing = false;
};
