/*
 * Draws three bar controls by hand: a segmented control, an appearance button with a menu of
 * checkable choices, and a bar background in the theme's bar colour. The segmented control's size
 * hint, hit testing and painting all lay segments out through segmentRects, each as wide as its
 * title plus padding on both sides. Clicks and arrow keys set the index and emit activated;
 * setCurrentIndex alone emits nothing.
 */
#include "shell/BarControls.h"

#include "shell/Symbols.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace
{
// Space on each side of a title: a title 40 wide makes a segment 68 wide.
constexpr int kSegmentPadding = 14;
constexpr int kSegmentHeight = 26;
} // namespace

SegmentedControl::SegmentedControl(const QStringList& titles, QWidget* parent)
    : QWidget(parent)
    , m_titles(titles)
{
    // Tab focus only, so a click does not take focus and the focus ring in paintEvent shows only
    // after tabbing in.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SegmentedControl::setCurrentIndex(int index)
{
    // Out-of-range and unchanged indexes are ignored with no repaint; no signal is sent here, so
    // callers reacting to the user emit activated themselves.
    if (index == m_current || index < 0 || index >= count())
        return;
    m_current = index;
    update();
}

void SegmentedControl::setTitle(int index, const QString& title)
{
    if (index < 0 || index >= count() || m_titles[index] == title)
        return;
    m_titles[index] = title;
    updateGeometry();
    adjustSize();
    update();
}

int SegmentedControl::segmentWidth(int index) const
{
    return fontMetrics().horizontalAdvance(m_titles[index]) + 2 * kSegmentPadding;
}

QSize SegmentedControl::sizeHint() const
{
    int width = 0;
    for (int i = 0; i < count(); ++i)
        width += segmentWidth(i);
    // The 2 is the one-pixel frame on each side, as segments start at x = 1: titles 40 and 60 wide
    // give (68 + 88) + 2 = 158.
    return {width + 2, kSegmentHeight};
}

QList<QRect> SegmentedControl::segmentRects() const
{
    QList<QRect> rects;
    int x = 1;
    for (int i = 0; i < count(); ++i) {
        const int w = segmentWidth(i);
        rects.append(QRect(x, 1, w, height() - 2));
        x += w;
    }
    return rects;
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = Theme::isDark();
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(palette().color(QPalette::Mid), 1));
    p.setBrush(dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xE3, 0xE3, 0xE6));
    p.drawRoundedRect(frame, 6, 6);
    const QList<QRect> rects = segmentRects();
    for (int i = 0; i < rects.size(); ++i) {
        const QRectF r = QRectF(rects[i]).adjusted(1.5, 1.5, -1.5, -1.5);
        if (i == m_current) {
            p.setPen(QPen(dark ? QColor(0x78, 0x78, 0x7C) : QColor(0xC4, 0xC4, 0xC8), 1));
            p.setBrush(dark ? QColor(0x5A, 0x5A, 0x5E) : QColor(0xFF, 0xFF, 0xFF));
            p.drawRoundedRect(r, 5, 5);
        } else if (i > 0 && i - 1 != m_current) {
            p.setPen(QPen(palette().color(QPalette::Mid), 1));
            p.drawLine(QPointF(rects[i].left(), 6), QPointF(rects[i].left(), height() - 6));
        }
        p.setPen(palette().color(
            isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        p.drawText(rects[i], Qt::AlignCenter, m_titles[i]);
    }
    if (hasFocus()) {
        p.setPen(QPen(Theme::colour(Theme::Colour::accent), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* event)
{
    const QList<QRect> rects = segmentRects();
    for (int i = 0; i < rects.size(); ++i) {
        // A click on the frame pixels hits no segment and does nothing; a click on the current
        // segment still emits activated, since setCurrentIndex only skips the repaint.
        if (rects[i].contains(event->position().toPoint())) {
            setCurrentIndex(i);
            Q_EMIT activated(i);
            return;
        }
    }
}

void SegmentedControl::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    if (event->key() == Qt::Key_Left)
        step = -1;
    else if (event->key() == Qt::Key_Right)
        step = 1;
    const int next = m_current + step;
    // Other keys, and a step past either end, go to QWidget's handler: there is no wrap-around, so
    // Right on the last segment changes nothing.
    if (step == 0 || next < 0 || next >= count()) {
        QWidget::keyPressEvent(event);
        return;
    }
    setCurrentIndex(next);
    Q_EMIT activated(next);
}

AppearanceButton::AppearanceButton(QWidget* parent)
    : QToolButton(parent)
{
    setText(QStringLiteral("Appearance"));
    setToolTip(QStringLiteral("Light, dark, or follow the system"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setPopupMode(QToolButton::InstantPopup);
    setIconSize(QSize(20, 14));
    auto* menu = new QMenu(this);
    menu->addSection(QStringLiteral("Appearance"));
    m_group = new QActionGroup(this);
    for (Appearance appearance : allAppearances) {
        QAction* action = menu->addAction(Symbols::icon(symbolName(appearance)), title(appearance));
        action->setCheckable(true);
        action->setData(rawValue(appearance));
        m_group->addAction(action);
    }
    setMenu(menu);
    connect(m_group, &QActionGroup::triggered, this, [this](QAction* action) {
        if (const auto appearance = appearanceFromRawValue(action->data().toString()))
            Q_EMIT chosen(*appearance);
    });
    // Set after the group is filled, since setChoice checks its actions; the button starts on
    // following the system until a caller chooses.
    setChoice(Appearance::system);
}

QString AppearanceButton::symbolName(Appearance appearance)
{
    switch (appearance) {
    case Appearance::system:
        return QStringLiteral("circle.lefthalf.filled");
    case Appearance::light:
        return QStringLiteral("sun.max");
    case Appearance::dark:
        return QStringLiteral("moon");
    }
    return {};
}

QString AppearanceButton::title(Appearance appearance)
{
    switch (appearance) {
    case Appearance::system:
        return QStringLiteral("Follow System");
    case Appearance::light:
        return QStringLiteral("Light");
    case Appearance::dark:
        return QStringLiteral("Dark");
    }
    return {};
}

void AppearanceButton::setChoice(Appearance appearance)
{
    m_choice = appearance;
    // Only the icon follows the choice; the text stays "Appearance". setChecked does not fire
    // triggered, so setting a choice never emits chosen.
    setIcon(Symbols::icon(symbolName(appearance)));
    for (QAction* action : m_group->actions())
        action->setChecked(action->data().toString() == rawValue(appearance));
}

void AppearanceButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Clearing the menu features keeps the style from drawing a menu arrow, while InstantPopup
    // still opens the menu on press.
    option.features &= ~(QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

BarBackground::BarBackground(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void BarBackground::paintEvent(QPaintEvent*)
{
    // The whole rect is filled on each paint, so a new theme colour shows at the next repaint.
    QPainter(this).fillRect(rect(), Theme::colour(Theme::Colour::bar));
}
