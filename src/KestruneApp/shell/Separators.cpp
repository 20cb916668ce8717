/*
 * Separator lines: a widget one point high that stretches across, filled with the primary colour
 * at the opacity its class returns.
 */
#include "shell/Separators.h"

#include "shell/Theme.h"

#include <QPainter>

RowSeparator::RowSeparator(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor RowSeparator::tint()
{
    QColor c = Theme::colour(Theme::Colour::primary);
    // The same 0.22 a RowSeparator paints with.
    c.setAlphaF(0.22);
    return c;
}

void RowSeparator::paintEvent(QPaintEvent*)
{
    QColor c = Theme::colour(Theme::Colour::primary);
    c.setAlphaF(opacity());
    QPainter(this).fillRect(rect(), c);
}

QWidget* makeDivider(QWidget* parent)
{
    auto* line = new RowSeparator(parent);
    return line;
}
