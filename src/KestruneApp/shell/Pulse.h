#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QSequentialAnimationGroup;

// Pulsing emphasis on one widget: its opacity moves 1.0 → 0.45 → 1.0, each change eased over
// 0.7 s, while active; still at full opacity when inactive, when motion is reduced, or when
// the whole process is still (the render proof).
class Pulse : public QObject
{
    Q_OBJECT

public:
    // Applies or updates the pulse of `widget` (one per widget).
    static Pulse* pulsing(QWidget* widget, bool active);

    static bool isStill();
    // Only ever set to true (by the render proof).
    static void setStill();
    // The desktop's wish for less motion.
    static bool reduceMotion();
    static void setReduceMotion(bool reduce);

    bool isActive() const { return m_active; }
    bool isAnimating() const;
    qreal opacity() const;

private:
    explicit Pulse(QWidget* widget);
    void setActive(bool active);
    void update();

    QPointer<QWidget> m_widget;
    QGraphicsOpacityEffect* m_effect = nullptr;
    QSequentialAnimationGroup* m_animation = nullptr;
    bool m_active = false;
};
