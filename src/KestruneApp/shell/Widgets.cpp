/*
 * Supplies the shared input and decoration widgets that views build from. Values from the model
 * reach controls through syncText and syncPicker with signals blocked, so pushing a value back
 * never looks like user input. HintField recomputes its placeholder on every focus or enable
 * change, and with idle elision on it paints the shortened text itself and answers tool-tip events
 * with the whole text. Pulse and IssueLine each drive a QGraphicsOpacityEffect on their widget.
 * Pulse reads two process-wide flags only when its widget's pulse is set again, and the wrong
 * outline is a see-through child widget that follows its target's size through an event filter.
 */
#include "shell/Widgets.h"

#include "shell/PlainText.h"
#include "shell/Theme.h"

#include <QComboBox>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

#include "shell/OutsideText.h"
#include "shell/Symbols.h"

HintField::HintField(const QString& hint, QWidget* parent)
    : QLineEdit(parent)
    , m_hint(hint)
{
    // Sets the placeholder from the starting enabled and focus state.
    updatePrompt();
}

void syncText(QLineEdit* field, const QString& text)
{
    // An equal text returns at once, so pushing the same value leaves an edited field's cursor and
    // selection alone.
    if (field->text() == text)
        return;
    // Read before setText, which moves the cursor to the end, then clamped to the new length:
    // cursor 8 on a new text of 5 characters lands at 5.
    const int cursor = field->cursorPosition();
    // Without the blocker, setText would emit textChanged and the model could take its own push
    // for a user edit.
    const QSignalBlocker quiet(field);
    field->setText(text);
    // An unfocused field keeps the cursor at the end, where setText put it.
    if (field->hasFocus())
        field->setCursorPosition(qMin(cursor, int(text.size())));
}

void syncPicker(QComboBox* picker, const QList<PickerChoice>& choices, const QVariant& current)
{
    // The blocker also covers clear, addItem and setCurrentIndex below, so no currentIndexChanged
    // fires from a sync.
    const QSignalBlocker quiet(picker);
    // Compares title and data index by index; any difference in count, order or content rebuilds
    // the whole list.
    bool same = picker->count() == choices.size();
    for (int i = 0; same && i < choices.size(); ++i)
        same = picker->itemText(i) == choices[i].title && picker->itemData(i) == choices[i].value;
    if (!same) {
        picker->clear();
        for (const PickerChoice& choice : choices)
            picker->addItem(choice.title, choice.value);
    }
    // The selection is set even when the list was kept; with duplicate values the first wins, and
    // no match gives index -1, an empty picker.
    for (int i = 0; i < choices.size(); ++i) {
        if (choices[i].value == current) {
            picker->setCurrentIndex(i);
            return;
        }
    }
    picker->setCurrentIndex(-1);
}

void HintField::setHint(const QString& hint)
{
    m_hint = hint;
    updatePrompt();
}

void HintField::setElidesWhenIdle(bool elides)
{
    m_elidesWhenIdle = elides;
    // Repaints because idle elision changes which path paintEvent takes.
    update();
}

// Used both for the fit test and for drawing, so a text judged too wide is cut to exactly the
// width it is drawn in.
QRect HintField::textRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The line edit's own inner margins: 2 points at the sides, 1 above and below.
    return style()
        ->subElementRect(QStyle::SE_LineEditContents, &option, this)
        .marginsRemoved(textMargins())
        .adjusted(2, 1, -2, -1);
}

bool HintField::isElided() const
{
    // Focus makes this false, so while editing QLineEdit paints the whole text with its cursor and
    // selection.
    return m_elidesWhenIdle && !hasFocus() && !text().isEmpty()
        && fontMetrics().horizontalAdvance(text()) > textRoom().width();
}

QString HintField::shownText() const
{
    if (!isElided())
        return text();
    // Cuts at the right and ends with "…" so the result fits the text room's width.
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRoom().width());
}

bool HintField::event(QEvent* event)
{
    // Only a field with no tool tip of its own shows the full text. Returning true consumes the
    // event so the base class does not hide the tip again.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && isElided()) {
        QToolTip::showText(
            static_cast<QHelpEvent*>(event)->globalPos(), PlainText::toolTip(text()), this);
        return true;
    }
    return QLineEdit::event(event);
}

void HintField::paintEvent(QPaintEvent* event)
{
    // Not elided: the base class paints text, cursor, selection and placeholder as usual.
    if (!isElided()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Draws the field's own frame and background; no cursor or placeholder is needed, since this
    // path needs an unfocused field with non-empty text.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    // The disabled colour group greys the text of a disabled field as QLineEdit would.
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::Text));
    painter.drawText(textRoom(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

void HintField::focusInEvent(QFocusEvent* event)
{
    // The base handler runs first so the focus state has already changed when updatePrompt reads
    // it.
    QLineEdit::focusInEvent(event);
    updatePrompt();
}

void HintField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    updatePrompt();
}

void HintField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    // Enabling or disabling the field must add or drop the hint.
    if (event->type() == QEvent::EnabledChange)
        updatePrompt();
}

void HintField::updatePrompt()
{
    // An empty placeholder while focused or disabled keeps the hint from showing then.
    setPlaceholderText(isEnabled() && !hasFocus() ? m_hint : QString());
}

// Pulse ----------------------------------------------------------------------------------------

namespace
{
// Process-wide flags read by Pulse::update; changing them does not touch a running pulse until
// pulsing() is called for its widget again.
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
    // Direct children only: each widget keeps one Pulse, reused on every call. The Pulse is the
    // widget's child and is deleted with it.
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
    // Nothing clears it; once still, no pulse in the process animates again.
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
    // Full opacity before the first effect exists.
    return m_effect ? m_effect->opacity() : 1.0;
}

void Pulse::update()
{
    const bool moving = m_active && !g_reduceMotion && !g_still;
    if (!moving) {
        // Stopping freezes the opacity wherever the cycle was, so it is reset to 1.0 explicitly.
        if (m_animation)
            m_animation->stop();
        if (m_effect)
            m_effect->setOpacity(1.0);
        return;
    }
    if (!m_effect) {
        // The widget owns the effect; a widget has one graphics effect, so this takes the place of
        // any it had.
        m_effect = new QGraphicsOpacityEffect(m_widget);
        m_widget->setGraphicsEffect(m_effect);
    }
    if (!m_animation) {
        // Built once and reused: two 700 ms steps make a 1.4 s cycle, and loop count -1 repeats it
        // until stopped.
        m_animation = new QSequentialAnimationGroup(this);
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
    // An animation that is already running is left alone, so a repeated call keeps its phase.
    if (m_animation->state() != QAbstractAnimation::Running)
        m_animation->start();
}

// Separators -----------------------------------------------------------------------------------

RowSeparator::RowSeparator(QWidget* parent)
    : QWidget(parent)
{
    // One pixel high and as wide as the layout gives it.
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QColor RowSeparator::tint()
{
    // Always the row opacity 0.22, even for a HeaderSeparator, because it does not read the
    // virtual opacity().
    QColor c = Theme::colour(Theme::Colour::primary);
    c.setAlphaF(0.22);
    return c;
}

void RowSeparator::paintEvent(QPaintEvent*)
{
    // The colour is taken on each paint, so a theme change shows on the next repaint; the alpha
    // comes from the virtual opacity(), 0.38 for a HeaderSeparator.
    QColor c = Theme::colour(Theme::Colour::primary);
    c.setAlphaF(opacity());
    QPainter(this).fillRect(rect(), c);
}

QWidget* makeDivider(QWidget* parent)
{
    // A divider is a row separator, 22 % primary, not a style-drawn line.
    auto* line = new RowSeparator(parent);
    return line;
}

// The wrong outline ------------------------------------------------------------------------------

namespace
{

class WrongOutline : public QWidget
{
public:
    explicit WrongOutline(QWidget* target)
        : QWidget(target)
    {
        // Clicks pass through to the target, and only the stroke is painted over it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // Watches the target's resizes; returning false lets the target handle every event as
        // usual.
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
        // Inset by half the pen width so the 1.5-point stroke lies fully inside: on a 100×24
        // widget the path runs from 0.75 to 99.25 across.
        const QRectF inside = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        painter.drawRoundedRect(inside, 5.5, 5.5);
    }
};

// The outline among a widget's own children. WrongOutline has no meta-object of its own, so a
// findChild<WrongOutline*>() would take any child widget for it (a status dot, a badge).
WrongOutline* outlineOf(const QWidget* widget)
{
    // Direct children only, so an outline on a nested child does not count for its parent.
    for (QObject* child : widget->children())
        if (auto* outline = dynamic_cast<WrongOutline*>(child))
            return outline;
    return nullptr;
}

} // namespace

void setWrong(QWidget* widget, bool wrong)
{
    auto* outline = outlineOf(widget);
    // A widget never marked wrong gets no outline. The first mark creates one, which later calls
    // only hide or show.
    if (!outline && !wrong)
        return;
    if (!outline)
        outline = new WrongOutline(widget);
    outline->setVisible(wrong);
    // Raised so it paints above children added after it was made.
    if (wrong)
        outline->raise();
}

bool isWrong(const QWidget* widget)
{
    auto* outline = outlineOf(widget);
    // isHidden reads the outline's own flag, so the answer holds even while the target itself is
    // not shown.
    return outline && !outline->isHidden();
}

// The issue line ----------------------------------------------------------------------------------

IssueLine::IssueLine(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_icon = new QLabel(this);
    // The box is 2 points taller than the 12×12 pixmap, and top alignment sets the symbol beside
    // the first line of wrapped text.
    m_icon->setFixedSize(12, 14);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(Theme::font(11));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // Height-for-width lets the layout give wrapped text the height it needs at the width it gets.
    policy.setHeightForWidth(true);
    m_text->setSizePolicy(policy);
    Theme::setTextColour(m_text, Theme::Colour::orange);
    // The callback redraws the orange symbol pixmap; it captures the label pointer, not this.
    Theme::follow(m_icon, QStringLiteral("symbol"), [icon = m_icon] {
        icon->setPixmap(
            Theme::symbol(QStringLiteral("exclamationmark.circle.fill"), Theme::Colour::orange)
                .pixmap(12, 12));
    });
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1, Qt::AlignTop);
    m_effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_effect);
    // Starts with no issue: transparent but holding its room.
    setIssue(std::nullopt);
}

void IssueLine::setIssue(const std::optional<QString>& issue)
{
    m_showing = issue.has_value();
    // A message may quote what the user or a project gave (a DNS server): shown escaped.
    m_text->setText(OutsideText::oneLine(issue.value_or(QStringLiteral(" "))));
    // Opacity, not hide(), so the layout keeps the line's room.
    m_effect->setOpacity(m_showing ? 1.0 : 0.0);
}

QString IssueLine::text() const
{
    // The label's text as set, which is one space while no issue shows.
    return m_text->text();
}

CapsuleLabel::CapsuleLabel(QWidget* parent, qreal darkOpacity, qreal lightOpacity)
    : QLabel(parent)
    , m_darkOpacity(darkOpacity)
    , m_lightOpacity(lightOpacity)
{
    setTextFormat(Qt::PlainText);
}

void CapsuleLabel::setCapsule(bool on)
{
    // Skips the repaint when nothing changes; the capsule starts on.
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
        // The appearance is read at paint time, so switching dark and light changes the fill on
        // the next paint.
        fill.setAlphaF(Theme::isDark() ? m_darkOpacity : m_lightOpacity);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // Half the height makes the ends semicircles: a label 20 high gets radius 10. The capsule
        // is drawn before the label's own paint, so the text lies on top.
        const qreal radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }
    QLabel::paintEvent(event);
}
