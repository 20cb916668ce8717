/*
 * A QLineEdit whose hint is its placeholder only while it is enabled and unfocused, and which,
 * when asked, draws a text too wide for it cut short with "…" while it is not focused, offering
 * the whole text as a tooltip. textRoom() gives the rectangle for the text; isElided(),
 * shownText(), paintEvent() and event() all measure against it, so they agree on when the text is
 * cut. The focus, focus-out and enabled-change handlers each call updatePrompt() after the base
 * handling. Two free functions show model text in a field with its signals blocked, so the change
 * is not handed back as an edit.
 */
#include "shell/HintField.h"

#include "VLANKit/TextRules.h"
#include "shell/OutsideText.h"
#include "shell/PlainText.h"
#include "shell/Theme.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

HintField::HintField(const QString& hint, QWidget* parent)
    : QLineEdit(parent)
    , m_hint(hint)
{
    // Shows the hint at once if the new field is enabled and unfocused.
    updatePrompt();
}

void syncText(QLineEdit* field, const QString& text)
{
    // An unchanged text is left alone, so a field being typed in is not reset under the user.
    if (field->text() == text)
        return;
    const int cursor = field->cursorPosition();
    // Blocked signals keep setText from emitting textChanged back to the model.
    const QSignalBlocker quiet(field);
    field->setText(text);
    if (field->hasFocus())
        field->setCursorPosition(qMin(cursor, int(text.size())));
}

void syncName(QLineEdit* field, const QString& name)
{
    // A control character typed or pasted is shown as its escape at once.
    const QString shown = field->text();
    if (!TextRules::hasControlCharacters(shown) && OutsideText::fromOneLine(shown) == name)
        return;
    const QString next = OutsideText::oneLine(name);
    if (shown == next)
        return;
    // The cursor stays after what stood before it, now in its one-line form: the next key
    // lands after an escape the field just wrote, never inside it.
    const QString before = shown.left(field->cursorPosition());
    // The text before the cursor is decoded and encoded again, so its length counts every escape
    // the new one-line form writes in that part.
    const int cursor = int(OutsideText::oneLine(OutsideText::fromOneLine(before)).size());
    const QSignalBlocker quiet(field);
    field->setText(next);
    if (field->hasFocus())
        field->setCursorPosition(qMin(cursor, int(next.size())));
}

void HintField::setHint(const QString& hint)
{
    m_hint = hint;
    // Shows or clears the new hint according to the current focus and enabled state.
    updatePrompt();
}

void HintField::setElidesWhenIdle(bool elides)
{
    m_elidesWhenIdle = elides;
    // Elision is decided at paint time, so a repaint is all the change needs.
    update();
}

QRect HintField::textRoom() const
{
    // The same rectangle is used to measure elision and to draw the cut text, so the two always
    // agree.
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
    // Cut only when elision is on, the field is unfocused, the text is not empty and its width
    // exceeds the room.
    return m_elidesWhenIdle && !hasFocus() && !text().isEmpty()
        && fontMetrics().horizontalAdvance(text()) > textRoom().width();
}

QString HintField::shownText() const
{
    if (!isElided())
        return text();
    // Elided on the right to exactly the room's width.
    return fontMetrics().elidedText(text(), Qt::ElideRight, textRoom().width());
}

bool HintField::event(QEvent* event)
{
    // The tooltip with the whole text stands in only when the field has none of its own; returning
    // true consumes the event.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty() && isElided()) {
        QToolTip::showText(
            static_cast<QHelpEvent*>(event)->globalPos(), PlainText::toolTip(text()), this);
        return true;
    }
    return QLineEdit::event(event);
}

void HintField::paintEvent(QPaintEvent* event)
{
    if (!isElided()) {
        // Not cut: the line edit paints itself, placeholder and cursor included.
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    // Draws the field's panel, then the cut text by hand in the text colour of the current enabled
    // state; no cursor is drawn, since the field is not focused.
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::Text));
    painter.drawText(textRoom(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

void HintField::focusInEvent(QFocusEvent* event)
{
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
    // Disabling the field hides the hint; enabling it shows the hint again when the field is
    // unfocused.
    if (event->type() == QEvent::EnabledChange)
        updatePrompt();
}

void HintField::updatePrompt()
{
    // An empty placeholder while the field is focused or disabled.
    setPlaceholderText(isEnabled() && !hasFocus() ? m_hint : QString());
}
