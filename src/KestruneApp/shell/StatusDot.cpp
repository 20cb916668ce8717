/*
 * A fixed 7 by 7 dot filled with the colour colourOf() gives for its state. The colour is looked
 * up again on each paint through colour(), with no pen, so the circle has no outline.
 */
#include "shell/StatusDot.h"

#include <QPainter>

StatusDot::StatusDot(ServiceEdit::Liveness state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
{
    setFixedSize(7, 7);
}

void StatusDot::setState(ServiceEdit::Liveness state)
{
    // An unchanged state asks for no repaint.
    if (state == m_state)
        return;
    m_state = state;
    update();
}

Theme::Colour StatusDot::colourOf(ServiceEdit::Liveness state)
{
    using L = ServiceEdit::Liveness;
    switch (state) {
    case L::connected:
        return Theme::Colour::green;
    case L::selfAssigned:
        return Theme::Colour::yellow;
    case L::notConnected:
        return Theme::Colour::red;
    case L::inactive:
    case L::notInLocation:
        return Theme::Colour::grey;
    }
    // Reached only for a value outside the listed cases; it gets the same grey as inactive.
    return Theme::Colour::grey;
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour());
    painter.drawEllipse(QRectF(rect()));
}
