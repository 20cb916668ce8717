/*
 * Draws the import preview straight into a scroll area's viewport instead of using item widgets.
 * setLines stores the rows and the host flag, and the scroll range and size hint follow from the
 * row count and the font height. paintEvent then hands only the rows that cross the exposed
 * rectangle to paintRow. Tooltip events go through helpAt, which maps a point back to a row and
 * gives the whole name only where the cell shows it cut short.
 */
#include "add/ImportPreviewList.h"

#include "shell/PlainText.h"
#include "shell/Symbols.h"
#include "shell/Theme.h"

#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

ImportPreviewList::ImportPreviewList(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFont(Theme::font(11));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ImportPreviewList::setLines(
    const QList<ImportProfileSheet::PreviewLine>& lines, bool hostChosen)
{
    if (lines == m_lines && hostChosen == m_hostChosen)
        return;
    const bool sameCount = lines.size() == m_lines.size();
    m_lines = lines;
    m_hostChosen = hostChosen;
    // The scroll range and the size hint depend on the count alone, so new texts with the same
    // count need only a repaint.
    if (!sameCount) {
        updateScrollRange();
        updateGeometry();
    }
    viewport()->update();
}

int ImportPreviewList::rowHeight() const
{
    return fontMetrics().height();
}

int ImportPreviewList::contentHeight() const
{
    const int count = int(m_lines.size());
    // Rows are separated by kSpacing, not followed by it. With 3 rows of height 14 this is 2*20 +
    // 3*14 + 2*4 = 90; with no rows it is 40.
    return 2 * kMargin + count * rowHeight() + std::max(0, count - 1) * kSpacing;
}

QSize ImportPreviewList::sizeHint() const
{
    return {kMargin * 2 + kNameWidth, std::min(kMaximumHeight, contentHeight())};
}

QSize ImportPreviewList::minimumSizeHint() const
{
    return sizeHint();
}

QString ImportPreviewList::shownName(qsizetype row) const
{
    return fontMetrics().elidedText(m_lines[row].name, Qt::ElideRight, kNameWidth);
}

QString ImportPreviewList::helpAt(const QPoint& point) const
{
    const int pitch = rowHeight() + kSpacing;
    const int y = point.y() + verticalScrollBar()->value() - kMargin;
    // Points in a margin, right of the name cell or in a spacing band get no text. With row height
    // 14 the pitch is 18, and y = 15 gives 15 % 18 = 15, which is past 14, so it falls in the gap
    // below row 0.
    if (y < 0 || y % pitch >= rowHeight() || point.x() < kMargin
        || point.x() >= kMargin + kNameWidth)
        return {};
    const qsizetype row = y / pitch;
    if (row >= m_lines.size() || shownName(row) == m_lines[row].name)
        return {};
    return m_lines[row].name;
}

bool ImportPreviewList::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = helpAt(help->pos());
    // An empty result hides any tip still showing, so moving from a cut name to a whole one clears
    // it. The event counts as handled either way.
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), PlainText::toolTip(text), viewport());
    return true;
}

void ImportPreviewList::updateScrollRange()
{
    verticalScrollBar()->setRange(0, std::max(0, contentHeight() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(rowHeight() + kSpacing);
}

void ImportPreviewList::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void ImportPreviewList::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const int pitch = rowHeight() + kSpacing;
    const int offset = verticalScrollBar()->value();
    // Only the rows that meet the exposed area are drawn.
    const int fromY = event->rect().top() + offset - kMargin;
    const int toY = event->rect().bottom() + offset - kMargin;
    const qsizetype first = std::max(0, fromY / pitch);
    // With no lines, last is -1 and nothing is drawn. For example, offset 36 and an exposed 0..219
    // give toY 235 and rows 0 through 13, capped at the last line.
    const qsizetype last = std::min<qsizetype>(m_lines.size() - 1, toY / pitch);
    for (qsizetype row = first; row <= last; ++row)
        paintRow(painter, row, kMargin + int(row) * pitch - offset);
}

void ImportPreviewList::paintRow(QPainter& painter, qsizetype row, int top) const
{
    const ImportProfileSheet::PreviewLine& line = m_lines[row];
    const int height = rowHeight();
    const QColor primary = Theme::colour(Theme::Colour::primary);
    const QColor secondary = Theme::colour(Theme::Colour::secondary);
    int x = kMargin;
    painter.setPen(primary);
    painter.drawText(
        QRect(x, top, kNameWidth, height), Qt::AlignLeft | Qt::AlignVCenter, shownName(row));
    x += kNameWidth + kGap;

    QFont before = font();
    before.setStrikeOut(m_hostChosen);
    painter.setFont(before);
    painter.setPen(secondary);
    const int beforeWidth = QFontMetrics(before).horizontalAdvance(line.before);
    painter.drawText(
        QRect(x, top, beforeWidth, height), Qt::AlignLeft | Qt::AlignVCenter, line.before);
    // Restored before returning, so the next row's name, drawn with the painter's current font, is
    // not struck through.
    painter.setFont(font());
    if (!m_hostChosen)
        return;
    x += beforeWidth + kGap;
    constexpr int arrow = 8;
    Theme::symbol(QStringLiteral("arrow.right"), Theme::Colour::secondary)
        .paint(&painter, QRect(x, top + (height - arrow) / 2, arrow, arrow));
    x += arrow + 4;
    painter.setPen(primary);
    painter.drawText(QRect(x, top, viewport()->width() - x, height),
        Qt::AlignLeft | Qt::AlignVCenter, line.after);
}
