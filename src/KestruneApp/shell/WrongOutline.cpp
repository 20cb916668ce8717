/*
 * Marks a widget as wrong with a child overlay made on first use, which strokes an orange rounded
 * outline and follows the target's size through an event filter. setWrong only shows or hides that
 * one overlay, and isWrong reads its hidden flag.
 */
#include "shell/WrongOutline.h"

#include "shell/Theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace
{

class WrongOutline : public QWidget
{
public:
    explicit WrongOutline(QWidget* target)
        : QWidget(target)
    {
        // Clicks reach the target beneath, and only the stroke is painted.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // Returning false below keeps every event going to the target.
        target->installEventFilter(this);
        setGeometry(target->rect());
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(Theme::colour(Theme::Colour::orange), 1.5);
        painter.setPen(pen);
        // Inset by half the 1.5 pen width so the whole stroke stays inside the widget.
        const QRectF inside = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        painter.drawRoundedRect(inside, 5.5, 5.5);
    }
};

// The outline among a widget's own children. WrongOutline has no meta-object of its own, so a
// findChild<WrongOutline*>() would take any child widget for it (a status dot, a badge).
WrongOutline* outlineOf(const QWidget* widget)
{
    for (QObject* child : widget->children())
        if (auto* outline = dynamic_cast<WrongOutline*>(child))
            return outline;
    return nullptr;
}

} // namespace

void setWrong(QWidget* widget, bool wrong)
{
    auto* outline = outlineOf(widget);
    // An outline is created only when first marking wrong, then kept and hidden.
    if (!outline && !wrong)
        return;
    if (!outline)
        outline = new WrongOutline(widget);
    outline->setVisible(wrong);
    if (wrong)
        outline->raise();
}

bool isWrong(const QWidget* widget)
{
    auto* outline = outlineOf(widget);
    // isHidden reads the outline's own flag, independent of whether the target is shown.
    return outline && !outline->isHidden();
}
