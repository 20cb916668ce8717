/*
 * Gives one widget at a time a looping opacity pulse, kept on a Pulse object that is a child of
 * that widget. pulsing() finds or makes that object and passes it the wanted state. update() then
 * either runs the animation or rests the widget at full opacity. Two process-wide flags, read on
 * each update(), can hold every pulse still.
 */
#include "shell/Pulse.h"

#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace
{
// Once setStill() sets this, nothing here clears it again.
bool g_still = false;
bool g_reduceMotion = false;
} // namespace

Pulse::Pulse(QWidget* widget)
    : QObject(widget)
    , m_widget(widget)
{
}

Pulse* Pulse::pulsing(QWidget* widget, bool active)
{
    // An empty name matches any direct Pulse child, so a second call reuses the widget's one Pulse
    // instead of stacking another effect on it.
    auto* pulse = widget->findChild<Pulse*>(QString(), Qt::FindDirectChildrenOnly);
    if (!pulse)
        pulse = new Pulse(widget);
    pulse->setActive(active);
    return pulse;
}

bool Pulse::isStill()
{
    return g_still;
}
void Pulse::setStill()
{
    g_still = true;
}
bool Pulse::reduceMotion()
{
    return g_reduceMotion;
}
void Pulse::setReduceMotion(bool reduce)
{
    g_reduceMotion = reduce;
}

void Pulse::setActive(bool active)
{
    m_active = active;
    update();
}

bool Pulse::isAnimating() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

qreal Pulse::opacity() const
{
    // With no effect made yet, the widget has never pulsed and so is at full opacity.
    return m_effect ? m_effect->opacity() : 1.0;
}

void Pulse::update()
{
    const bool moving = m_active && !g_reduceMotion && !g_still;
    // Stopping leaves the effect at whatever opacity the fade had reached, so it is set back to
    // 1.0.
    if (!moving) {
        if (m_animation)
            m_animation->stop();
        if (m_effect)
            m_effect->setOpacity(1.0);
        return;
    }
    if (!m_effect) {
        m_effect = new QGraphicsOpacityEffect(m_widget);
        m_widget->setGraphicsEffect(m_effect);
    }
    if (!m_animation) {
        m_animation = new QSequentialAnimationGroup(this);
        // Two 700 ms steps, 1.0 to 0.45 and back, make one 1.4 s cycle; a loop count of -1 repeats
        // it until stopped.
        for (const auto& [from, to] : {std::pair{1.0, 0.45}, std::pair{0.45, 1.0}}) {
            auto* step = new QPropertyAnimation(m_effect, "opacity", m_animation);
            step->setDuration(700);
            step->setStartValue(from);
            step->setEndValue(to);
            step->setEasingCurve(QEasingCurve::InOutQuad);
            m_animation->addAnimation(step);
        }
        m_animation->setLoopCount(-1);
    }
    // Only a stopped animation is started, so repeated calls while active do not restart the cycle
    // mid-fade.
    if (m_animation->state() != QAbstractAnimation::Running)
        m_animation->start();
}
