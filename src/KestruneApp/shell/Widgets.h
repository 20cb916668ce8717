#pragma once
// The small building blocks every view shares: the text field with a hint, pulsing emphasis,
// the two separators and the orange "wrong" outline. The status dot is in StatusDot.h.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class QComboBox;
class QGraphicsOpacityEffect;
class QSequentialAnimationGroup;

// A one-line field whose hint shows only while it is enabled and not focused. Font, width and
// style are its owner's.
class HintField : public QLineEdit
{
    Q_OBJECT

public:
    explicit HintField(const QString& hint = {}, QWidget* parent = nullptr);

    const QString& hint() const { return m_hint; }
    void setHint(const QString& hint);

    // A one-line name: while the field is not being edited, a text wider than the field is
    // drawn cut short with "…", and its help text is the whole text (unless the field has a
    // help text of its own). Editing shows it whole, as typed.
    void setElidesWhenIdle(bool elides);
    bool isElided() const;
    // The text as drawn now.
    QString shownText() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updatePrompt();
    QRect textRoom() const;
    QString m_hint;
    bool m_elidesWhenIdle = false;
};

// Shows `text` from the model in a field, signals blocked. Only a real change is set, and a
// focused field keeps its cursor where the user left it.
void syncText(QLineEdit* field, const QString& text);

// One choice of a picker the model drives.
struct PickerChoice {
    QString title;
    QVariant value;

    bool operator==(const PickerChoice&) const = default;
};

// Puts `choices` in the picker, signals blocked (rebuilt only when they differ, so an open
// list stays put), and selects the first whose value is `current`, or none.
void syncPicker(QComboBox* picker, const QList<PickerChoice>& choices, const QVariant& current);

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

// A line 1 point high in the primary text colour at 22 % (between rows) or 38 % (under column
// headers) opacity.
class RowSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit RowSeparator(QWidget* parent = nullptr);
    static QColor tint();

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual qreal opacity() const { return 0.22; }
};

class HeaderSeparator : public RowSeparator
{
    Q_OBJECT

public:
    explicit HeaderSeparator(QWidget* parent = nullptr)
        : RowSeparator(parent)
    {
    }

protected:
    qreal opacity() const override { return 0.38; }
};

// The orange outline that marks an input in the wrong: a rounded rectangle (radius 5.5)
// stroked 1.5 points inside the widget's edge, opaque when `wrong`, invisible otherwise. It
// takes no mouse events.
void setWrong(QWidget* widget, bool wrong);
bool isWrong(const QWidget* widget);

// A plain horizontal divider, the platform's kind.
QWidget* makeDivider(QWidget* parent = nullptr);

// A plain-text label on a capsule of the primary colour, at `darkOpacity` in the dark
// appearance and `lightOpacity` in the light one, while its capsule is on (a count, a sample
// name). Font, margins and text colour are its owner's.
class CapsuleLabel : public QLabel
{
public:
    explicit CapsuleLabel(
        QWidget* parent = nullptr, qreal darkOpacity = 0.1, qreal lightOpacity = 0.1);

    void setCapsule(bool on);
    bool hasCapsule() const { return m_capsule; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_darkOpacity;
    qreal m_lightOpacity;
    bool m_capsule = true;
};

// The line under an input that says what is wrong with it: the symbol
// "exclamationmark.circle.fill" and the text, 11 points, orange, wrapping. With nothing to
// say it is fully transparent and keeps its room, so the panel does not change height.
class IssueLine : public QWidget
{
    Q_OBJECT

public:
    explicit IssueLine(QWidget* parent = nullptr);

    void setIssue(const std::optional<QString>& issue);
    bool isShowing() const { return m_showing; }
    QString text() const;

private:
    QLabel* m_icon;
    QLabel* m_text;
    QGraphicsOpacityEffect* m_effect;
    bool m_showing = false;
};
