/*
 * Edits four octet texts, each held elsewhere and reached through a get/set binding, as one
 * rounded field with dot separators. Typing goes through edited(): it writes the raw text, writes
 * back the octet filter's result (at most three leading numerals, capped at 255), copies every
 * binding into its cell with refresh(), and may move the focus to the next cell. refresh() also
 * filters texts changed from outside once m_started is set; m_filtering stops the field's own
 * write-back from running refresh() again midway. Focus changes seen by the event filter, and
 * setValid(), animate the frame from what is drawn now towards frameColour()/frameWidth().
 * paintEvent() draws the background, a tint over each unusable cell and the frame.
 */
#include "add/AddressPlanField.h"

#include "VLANKit/TextRules.h"
#include "shell/Pulse.h"
#include "shell/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace
{

// Cell and separator widths fix the field's width, and the two corner radii are for the whole
// field and for a cell's tint.
constexpr int kCellWidth = 42;
constexpr int kDotWidth = 9;
constexpr qreal kCorner = 7;
constexpr qreal kCellCorner = 4;

// The colour is taken by value, so the caller's colour is unchanged; its alpha is replaced, not
// multiplied.
QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

QColor mix(const QColor& from, const QColor& to, qreal t)
{
    const auto part = [t](float a, float b) { return a + (b - a) * float(t); };
    return QColor::fromRgbF(part(from.redF(), to.redF()), part(from.greenF(), to.greenF()),
        part(from.blueF(), to.blueF()), part(from.alphaF(), to.alphaF()));
}

} // namespace

AddressPlanField::AddressPlanField(std::array<Binding, 4> cells, QWidget* parent)
    : QWidget(parent)
    , m_bindings(std::move(cells))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 5, 7, 5);
    row->setSpacing(0);
    row->addWidget(octetField(Field::one, QStringLiteral("192"), false));
    row->addWidget(separator());
    row->addWidget(octetField(Field::two, QStringLiteral("168"), false));
    row->addWidget(separator());
    row->addWidget(octetField(Field::three, QStringLiteral("tag"), true));
    row->addWidget(separator());
    row->addWidget(octetField(Field::host, QStringLiteral("N"), false));
    // Four cells, three dots and the 7-point left and right margins: 4 × 42 + 3 × 9 + 14 = 209
    // points.
    setFixedWidth(4 * kCellWidth + 3 * kDotWidth + 2 * 7);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // The animated value runs from 0 to 1 and is used as the blend factor t in animateFrame().
    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(120);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    // The frame starts at its target, so nothing is animated on first show; refresh() runs before
    // m_started is set, so the starting texts are not filtered.
    m_shownColour = frameColour();
    m_shownWidth = frameWidth();
    refresh();
    m_started = true;
}

QLineEdit* AddressPlanField::octetField(
    Field field, const QString& placeholder, bool placeholderIsDerived)
{
    auto* cell = new QLineEdit(this);
    cell->setFrame(false);
    cell->setFont(Theme::font(13));
    cell->setAlignment(Qt::AlignCenter);
    cell->setFixedWidth(kCellWidth);
    cell->setTextMargins(0, 2, 0, 2);
    cell->setPlaceholderText(placeholder);
    // The cell's own background is clear; the field draws its tint behind it.
    Theme::follow(cell, QStringLiteral("octet"), [cell, placeholderIsDerived] {
        QPalette palette = cell->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::PlaceholderText,
            Theme::colour(placeholderIsDerived ? Theme::Colour::accent : Theme::Colour::secondary));
        cell->setPalette(palette);
    });
    // Lets focusMoved() learn when any cell gains or loses the focus.
    cell->installEventFilter(this);
    // textEdited is sent only for the user's edits, not for setText(), so refresh() writing a cell
    // does not loop back here.
    connect(cell, &QLineEdit::textEdited, this,
        [this, field](const QString& text) { edited(field, text); });
    // Cells are stored by Field, the same order as m_bindings.
    m_cells[size_t(field)] = cell;
    return cell;
}

QWidget* AddressPlanField::separator()
{
    auto* dot = new QLabel(QStringLiteral("."), this);
    dot->setFont(Theme::font(15, QFont::Bold));
    dot->setAlignment(Qt::AlignCenter);
    dot->setFixedWidth(kDotWidth);
    dot->setContentsMargins(0, 0, 0, 3);
    Theme::setTextColour(dot, Theme::Colour::secondary);
    return dot;
}

AddressPlanField::Filtered AddressPlanField::filter(const QString& newText)
{
    Filtered result;
    // A dot anywhere in the new text moves the focus on, e.g. "19." gives text "19" and advance.
    result.advance = newText.contains(QLatin1Char('.'));
    result.text = TextRules::leadingNumerals(newText, 3);
    // Counted in code points, so a character outside the Basic Multilingual Plane counts once.
    const bool full = result.text.toUcs4().size() == 3;
    // Only ASCII digits read as a number; other numeric characters stay as typed.
    const std::optional<qint64> value = TextRules::wholeNumber(result.text);
    // Typing "300" gives "255"; as that is three characters long, the focus also moves on.
    if (value && *value > 255)
        result.text = QStringLiteral("255");
    result.advance = result.advance || full;
    return result;
}

// After trimming spaces and tabs, an empty text is bad only when not optional; anything else is
// bad unless it reads as a whole number from 0 to 255.
bool AddressPlanField::isBad(const QString& text, bool optional)
{
    const QString trimmed = TextRules::trimmedSpacesAndTabs(text);
    if (trimmed.isEmpty())
        return !optional;
    const std::optional<qint64> value = TextRules::wholeNumber(trimmed);
    return !value || *value < 0 || *value > 255;
}

void AddressPlanField::setValid(bool valid)
{
    // An unchanged state does not restart the frame animation.
    if (m_valid == valid)
        return;
    m_valid = valid;
    animateFrame();
}

void AddressPlanField::setHostIsBad(bool bad)
{
    if (m_hostIsBad == bad)
        return;
    m_hostIsBad = bad;
    update();
}

void AddressPlanField::refresh()
{
    // The field's own write of a filtered text comes back here through the owner; the caller
    // that wrote it finishes the refresh, with the other cells still to be filtered.
    if (m_filtering)
        return;
    // Cells whose text already matches the binding are left alone.
    for (size_t i = 0; i < m_cells.size(); ++i) {
        QString text = m_bindings[i].get();
        if (m_cells[i]->text() == text)
            continue;
        // A text changed by anything else than typing here (a project opened, the defaults)
        // is filtered too; the texts the field starts with are shown as they stand.
        if (m_started) {
            const Filtered filtered = filter(text);
            if (filtered.text != text) {
                m_filtering = true;
                m_bindings[i].set(filtered.text);
                m_filtering = false;
                // Read again, as the setter may have stored something other than the filtered
                // text.
                text = m_bindings[i].get();
            }
        }
        // Only a differing text is set, so a cell already showing it keeps its cursor.
        if (m_cells[i]->text() != text)
            m_cells[i]->setText(text);
    }
    // Repaints, as the bad-cell tints depend on the new texts.
    update();
}

void AddressPlanField::edited(Field field, const QString& text)
{
    // The raw text goes in first; the filtered text replaces it only when it differs from what the
    // binding now holds.
    m_bindings[size_t(field)].set(text);
    // Filtered at once, within the key press: the next key, however soon it comes, finds the
    // cell cleaned and the focus where this one sent it.
    const Filtered filtered = filter(text);
    if (filtered.text != m_bindings[size_t(field)].get()) {
        m_filtering = true;
        m_bindings[size_t(field)].set(filtered.text);
        m_filtering = false;
    }
    // Brings the cell in line with the binding, e.g. typed "2567" is shown as "255".
    refresh();
    if (filtered.advance)
        advance(field);
}

void AddressPlanField::advance(Field from)
{
    // From the given cell, not from whichever has the focus: a second call changes nothing.
    if (from == Field::host)
        return;
    // Relies on Field's order: one, two, three, host.
    m_cells[size_t(from) + 1]->setFocus(Qt::TabFocusReason);
}

bool AddressPlanField::eventFilter(QObject* watched, QEvent* event)
{
    // Both directions are handled, so the frame also notices focus leaving every cell; the event
    // is passed on, not consumed.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        focusMoved();
    return QWidget::eventFilter(watched, event);
}

void AddressPlanField::focusMoved()
{
    std::optional<Field> now;
    for (size_t i = 0; i < m_cells.size(); ++i) {
        if (m_cells[i]->hasFocus())
            now = Field(i);
    }
    // No animation while the focused cell, or its absence, is unchanged.
    if (now == m_focus)
        return;
    m_focus = now;
    animateFrame();
}

QColor AddressPlanField::frameColour() const
{
    // Orange whenever the plan is invalid, whether or not a cell has the focus.
    if (!m_valid)
        return Theme::colour(Theme::Colour::orange);
    return Theme::colour(m_focus ? Theme::Colour::accent : Theme::Colour::separator);
}

qreal AddressPlanField::frameWidth() const
{
    // Two points while invalid or focused, one otherwise.
    return !m_valid || m_focus ? 2 : 1;
}

void AddressPlanField::animateFrame()
{
    m_animation->stop();
    // Drops the previous run's handler, so only one handler, holding the current starting frame,
    // updates the frame.
    m_animation->disconnect(this);
    // Starting from what is drawn now lets a change mid-run carry on from there without a jump.
    const QColor fromColour = m_shownColour;
    const qreal fromWidth = m_shownWidth;
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this, fromColour, fromWidth](const QVariant& value) {
            const qreal t = value.toReal();
            m_shownColour = mix(fromColour, frameColour(), t);
            m_shownWidth = fromWidth + (frameWidth() - fromWidth) * t;
            update();
        });
    // With Pulse::isStill() the frame is set to its target at once and no animation runs.
    if (Pulse::isStill()) {
        m_shownColour = frameColour();
        m_shownWidth = frameWidth();
        update();
        return;
    }
    m_animation->start();
}

void AddressPlanField::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, kCorner, kCorner);
    painter.fillPath(shape, withAlpha(Theme::colour(Theme::Colour::controlBackground), 0.55));

    const QColor bad = withAlpha(Theme::colour(Theme::Colour::orange), 0.22);
    for (size_t i = 0; i < m_cells.size(); ++i) {
        const bool badHost = Field(i) == Field::host && m_hostIsBad;
        // The third cell may be empty; the host cell is also tinted when the owner flagged it.
        if (!badHost && !isBad(m_cells[i]->text(), Field(i) == Field::three))
            continue;
        QPainterPath tint;
        // Cells are children of this widget, so their geometry is already in its coordinates.
        tint.addRoundedRect(QRectF(m_cells[i]->geometry()), kCellCorner, kCellCorner);
        painter.fillPath(tint, bad);
    }

    // Stroked along the inside of the edge.
    const qreal half = m_shownWidth / 2;
    painter.setPen(
        QPen(m_animation->state() == QAbstractAnimation::Running ? m_shownColour : frameColour(),
            m_shownWidth));
    painter.setBrush(Qt::NoBrush);
    // The rectangle is inset by half the pen width so the stroke stays inside the widget, with a
    // radius shrunk to match: a 2-point pen gives a 1-point inset and radius 6.
    painter.drawRoundedRect(
        bounds.adjusted(half, half, -half, -half), kCorner - half, kCorner - half);
}
