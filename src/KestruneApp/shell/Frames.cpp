/*
 * Puts panel content into one of two frames, an anchored popup or a window-modal dialog, and
 * routes Return and Escape to buttons tagged by a property. Marking a button stores its role on
 * it; defaultButton and cancelButton find it again by that role, and handlePanelKey presses it.
 * Buttons' own default behaviour is cleared so only the frame reacts to Return. Both frames size
 * themselves with fittingSize and refit on every layout request while shown. A dismiss callback
 * runs for closes the user makes, and the owner closes the frame through dismissByOwner without
 * triggering it.
 */
#include "shell/Frames.h"

#include "shell/Theme.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace
{

// Dynamic property name; its value is "default" or "cancel", so a button holds at most one role
// and a later mark replaces an earlier one.
const char* const kRole = "kestrunePanelRole";

bool isReturn(const QKeyEvent* event)
{
    // Plain Return or keypad Enter only. Keypad Enter carries the keypad modifier, which is
    // allowed; Shift, Control and the other modifiers make it not count.
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & ~Qt::KeypadModifier);
}

QPushButton* buttonWithRole(QWidget* content, const char* role)
{
    // findChildren searches recursively, so buttons deep in nested widgets are found. The first
    // one with the role wins, and null means none.
    for (QPushButton* button : content->findChildren<QPushButton*>()) {
        if (button->property(kRole).toByteArray() == role)
            return button;
    }
    return nullptr;
}

// Buttons get no default behaviour of their own, so Return reaches the frame only.
void clearButtonDefaults(QWidget* root)
{
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

void embed(QWidget* frame, QWidget* content)
{
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content);
    // Runs after the content is added, so the content's buttons are covered. A QDialog would
    // otherwise press an auto-default button on Return as well.
    clearButtonDefaults(frame);
}

} // namespace

namespace
{

// Draws a default button the prominent way: a solid fill in its tint with white text, so
// that it reads as the action Return takes in both appearances. Disabled, it is drawn plain
// and quiet.
class ProminentPainter : public QObject
{
public:
    // Parented to the button, so the painter is deleted with it.
    ProminentPainter(QPushButton* button, bool destructive)
        : QObject(button)
        , m_destructive(destructive)
    {
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A button being destroyed still sends events (its focus goes): only a paint is
        // sure to come from a whole button.
        if (event->type() != QEvent::Paint)
            return false;
        auto* button = static_cast<QPushButton*>(watched);
        // Returning false leaves painting to the button's own style.
        if (!button->isEnabled())
            return false;
        // Returning true at the end suppresses the button's own paint entirely, so this draws
        // fill, border, focus ring and label.
        QPainter painter(button);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = Theme::colour(m_destructive ? Theme::Colour::red : Theme::Colour::accent);
        if (button->isDown())
            fill = fill.darker(120);
        // The 1.5-pixel inset leaves room for the focus ring, drawn one pixel further out with a
        // 1.5-pixel pen.
        const QRectF frame = QRectF(button->rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        painter.setPen(QPen(fill.darker(115), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(frame, 4, 4);
        if (button->hasFocus()) {
            painter.setPen(QPen(fill.lighter(140), 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(frame.adjusted(-1, -1, 1, 1), 5, 5);
        }
        painter.setPen(Qt::white);
        painter.setFont(button->font());
        // TextShowMnemonic draws an ampersand-marked letter underlined instead of showing the
        // ampersand.
        painter.drawText(button->rect(), Qt::AlignCenter | Qt::TextShowMnemonic, button->text());
        return true;
    }

private:
    bool m_destructive;
};

} // namespace

void markDefaultButton(QPushButton* button, bool destructive)
{
    button->setProperty(kRole, QByteArray("default"));
    markProminentButton(button, destructive);
}

void markProminentButton(QPushButton* button, bool destructive)
{
    // Without auto-default, a QDialog will not pick this button for Return; only a "default" role
    // makes Return press it.
    button->setAutoDefault(false);
    new ProminentPainter(button, destructive);
}

void markCancelButton(QPushButton* button)
{
    button->setProperty(kRole, QByteArray("cancel"));
    button->setAutoDefault(false);
}

QSize fittingSize(QWidget* content)
{
    // Activating the layout first makes the size hints reflect children that were just added or
    // hidden.
    if (QLayout* layout = content->layout())
        layout->activate();
    QSize size = content->sizeHint()
                     .expandedTo(content->minimumSizeHint())
                     .expandedTo(content->minimumSize());
    // A fixed-width content keeps exactly that width rather than a larger hint.
    if (content->minimumWidth() == content->maximumWidth())
        size.setWidth(content->minimumWidth());
    // Wrapped text makes the plain size hint guess at line breaks; the height for the
    // content's own width is the one it needs.
    if (content->hasHeightForWidth())
        size.setHeight(qMax(content->minimumHeight(), content->heightForWidth(size.width())));
    return size;
}

QPushButton* defaultButton(QWidget* content)
{
    return buttonWithRole(content, "default");
}
QPushButton* cancelButton(QWidget* content)
{
    return buttonWithRole(content, "cancel");
}

bool handlePanelKey(QWidget* content, QKeyEvent* event, const std::function<void()>& dismiss)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape is consumed even when nothing is pressed or called, so it never reaches the base
        // class.
        if (QPushButton* cancel = cancelButton(content); cancel && cancel->isEnabled())
            cancel->click();
        else if (dismiss)
            dismiss();
        return true;
    }
    if (isReturn(event)) {
        // Return is consumed even when there is no usable default button, so it never falls
        // through to a dialog's own default handling and acts at most once.
        if (QPushButton* button = defaultButton(content);
            button && button->isEnabled() && button->isVisible())
            button->click();
        return true;
    }
    return false;
}

// Qt::Popup makes it a top-level popup that closes on a click outside, which arrives in hideEvent.
// m_placed starts as the asked side until the first placement.
Popover::Popover(QWidget* anchor, QWidget* content, std::function<void()> dismissed, Side side)
    : QFrame(anchor, Qt::Popup)
    , m_anchor(anchor)
    , m_content(content)
    , m_dismissed(std::move(dismissed))
    , m_side(side)
    , m_placed(side)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    embed(this, content);
}

std::pair<QPoint, Popover::Side> Popover::placement(
    const QRect& anchor, const QSize& size, const QRect& room, Side side)
{
    constexpr int gap = 2;
    // QRect::bottom() is top + height - 1, hence the +1. Example: an anchor at y 50 with height 20
    // has bottom 69, so belowY is 72; a 100-high panel on a 1080-high screen fits below. An anchor
    // at 1000–1019 gives 1122 below, which does not fit, while aboveY of 898 does, so it flips
    // above.
    const int belowY = anchor.bottom() + 1 + gap;
    const int aboveY = anchor.top() - gap - size.height();
    const bool fitsBelow = belowY + size.height() <= room.bottom() + 1;
    const bool fitsAbove = aboveY >= room.top();
    // Flip only when the other side has the room the asked side lacks.
    Side placed = side;
    if (side == Side::below && !fitsBelow && fitsAbove)
        placed = Side::above;
    else if (side == Side::above && !fitsAbove && fitsBelow)
        placed = Side::below;
    // QRect::center() rounds down: an anchor 100 wide at x 100 has centre 149, and +1 gives 150,
    // so a 200-wide panel starts at 50, centred on the anchor.
    QPoint at(anchor.center().x() + 1 - size.width() / 2, placed == Side::below ? belowY : aboveY);
    // The qMax keeps the upper bound from falling below the lower one when the panel is wider or
    // taller than the room; it then sticks to the left or top edge. When neither side fits, the
    // panel stays on the asked side and is pushed inside the room.
    at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() + 1 - size.width())));
    at.setY(qBound(room.top(), at.y(), qMax(room.top(), room.bottom() + 1 - size.height())));
    return {at, placed};
}

void Popover::fitAndPlace()
{
    // The frame's border adds to the content size on each side.
    const QSize size = fittingSize(m_content) + QSize(2 * frameWidth(), 2 * frameWidth());
    // Also sizes when the current size matches but is not yet fixed.
    if (size != this->size() || minimumSize() != maximumSize())
        setFixedSize(size);
    // The anchor pointer clears itself if the anchor is destroyed; the panel is then sized but not
    // moved.
    if (!m_anchor)
        return;
    const QRect anchor(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size());
    const QScreen* screen = m_anchor->screen();
    const QRect room
        = screen ? screen->availableGeometry() : QRect(anchor.topLeft(), size).united(anchor);
    const auto [at, placed] = placement(anchor, size, room, m_side);
    m_placed = placed;
    if (at != pos())
        move(at);
}

void Popover::present()
{
    fitAndPlace();
    // Reset so a user close after this one calls the dismiss callback again.
    m_closing = false;
    show();
    // Focus lets Return and Escape reach keyPressEvent.
    setFocus(Qt::PopupFocusReason);
}

bool Popover::event(QEvent* event)
{
    // The base class handles the event first, so the layout has settled before the refit measures
    // it.
    const bool done = QFrame::event(event);
    // A line of the content appeared or went: the panel follows its content's size.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        fitAndPlace();
    return done;
}

void Popover::dismissByOwner()
{
    // The flag is up only during hide(), so hideEvent does not call the dismiss callback for a
    // close the owner asked for.
    m_closing = true;
    hide();
    m_closing = false;
}

void closePopover(QPointer<Popover>& popover)
{
    // The caller's pointer is cleared before the popover is hidden, because hiding can run code
    // that checks it.
    Popover* closing = popover;
    popover = nullptr;
    if (!closing)
        return;
    closing->dismissByOwner();
    // Deferred deletion, so the popover is not freed while one of its own handlers is still on the
    // stack.
    closing->deleteLater();
}

void Popover::keyPressEvent(QKeyEvent* event)
{
    if (!handlePanelKey(m_content, event, m_dismissed))
        QFrame::keyPressEvent(event);
}

void Popover::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    // Any hide not made by the owner, such as a click outside, counts as the user dismissing it.
    if (!m_closing && m_dismissed)
        m_dismissed();
}

Sheet::Sheet(QWidget* window, QWidget* content, std::function<void()> dismissed)
    : QDialog(window)
    , m_content(content)
    , m_dismissed(std::move(dismissed))
{
    // Blocks input only to the parent window, not to the whole application.
    setWindowModality(Qt::WindowModal);
    if (window)
        setWindowTitle(window->window()->windowTitle());
    embed(this, content);
}

bool Sheet::event(QEvent* event)
{
    const bool done = QDialog::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible()) {
        const QSize size = fittingSize(m_content);
        if (size != this->size())
            setFixedSize(size);
    }
    return done;
}

void Sheet::present()
{
    // Run again here to catch buttons added to the content after construction.
    clearButtonDefaults(this);
    setFixedSize(fittingSize(m_content));
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->window()->frameGeometry();
        // Centred across the owner window's frame and 40 px below its top. Example: a frame from x
        // 100 to 899 has centre 499, so a 400-wide sheet goes to x 299.
        move(area.center().x() - width() / 2, area.top() + 40);
    }
    show();
    raise();
    activateWindow();
}

void Sheet::dismissByOwner()
{
    m_closing = true;
    hide();
    m_closing = false;
}

void Sheet::keyPressEvent(QKeyEvent* event)
{
    if (!handlePanelKey(m_content, event, m_dismissed))
        QDialog::keyPressEvent(event);
}

void Sheet::closeEvent(QCloseEvent* event)
{
    // Accepted only while dismissByOwner runs; any other close request is refused and passed to
    // the host.
    if (m_closing) {
        event->accept();
        return;
    }
    event->ignore();
    if (m_dismissed)
        m_dismissed();
}

void Sheet::reject()
{
    // Overrides the dialog's default of hiding itself; the sheet stays open until its owner closes
    // it.
    if (m_dismissed)
        m_dismissed();
}
