/*
 * Paints a plain-text label over a rounded capsule of the theme's primary colour, at an opacity
 * picked per dark or light theme; setCapsule switches the capsule and repaints only on a real
 * change.
 */
#include "shell/CapsuleLabel.h"

#include "shell/Theme.h"

#include <QPainter>

CapsuleLabel::CapsuleLabel(QWidget* parent, qreal darkOpacity, qreal lightOpacity)
    : QLabel(parent)
    , m_darkOpacity(darkOpacity)
    , m_lightOpacity(lightOpacity)
{
    setTextFormat(Qt::PlainText);
}

void CapsuleLabel::setCapsule(bool on)
{
    if (m_capsule == on)
        return;
    m_capsule = on;
    update();
}

void CapsuleLabel::paintEvent(QPaintEvent* event)
{
    if (m_capsule) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = Theme::colour(Theme::Colour::primary);
        fill.setAlphaF(Theme::isDark() ? m_darkOpacity : m_lightOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // Half the height as radius rounds the ends fully: a 24-point-high label gets radius 12.
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    QLabel::paintEvent(event);
}
