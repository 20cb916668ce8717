#include "shell/LineList.h"

#include "shell/OutsideText.h"
#include "shell/PlainText.h"
#include "shell/ShownTexts.h"
#include "shell/Symbols.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolTip>
#include <QtMath>

#include <algorithm>

class LineListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(lines.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= lines.size())
            return {};
        const LineList::Line& line = lines[index.row()];
        if (role == Qt::DisplayRole)
            return line.text;
        if (role == ShownTexts::role)
            return QStringList{line.text, line.name, line.lead, line.trail};
        return {};
    }
    void replace(const QList<LineList::Line>& next)
    {
        beginResetModel();
        lines = next;
        endResetModel();
    }

    QList<LineList::Line> lines;
};

namespace
{

// Lays `text` out in lines no wider than `room`, one font line apart. Lines break between
// words, and inside a word only when the word alone is wider than the room (a long name), so
// no text ever runs past the edge. Returns the widest line's width.
qreal layOut(QTextLayout& layout, int room, const QFontMetrics& metrics)
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal widest = 0;
    int count = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room);
        line.setPosition(QPointF(0, count++ * metrics.height()));
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return widest;
}

// A line break of the text is a line separator to the layout.
QString forLayout(QString text)
{
    return text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

// Draws one line: its symbol level with the first text line, its text wrapped in the text
// area; the list's margins and spacing are part of each line's room.
class LineDelegate : public QStyledItemDelegate
{
public:
    explicit LineDelegate(LineList* list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const int width = m_list->viewport()->width();
        return {width, above(index) + m_list->lineHeight(index.row(), width) + below(index)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override
    {
        const LineList::Style& style = m_list->style();
        const int width = m_list->viewport()->width();
        const int top = option.rect.top() + above(index);
        const QRect text(option.rect.left() + m_list->textLeft(), top, m_list->textWidth(width),
            m_list->lineHeight(index.row(), width));
        painter->save();
        // A name of stacked combining marks reaches far above its line: a row paints within
        // itself, never over the rows around it.
        painter->setClipRect(option.rect, Qt::IntersectClip);
        if (option.state & QStyle::State_Selected) {
            QColor fill = Theme::colour(Theme::Colour::accent);
            fill.setAlphaF(0.25);
            painter->fillRect(text.adjusted(-2, 0, 2, 0), fill);
        }
        const LineList::Line& line = m_list->lines()[index.row()];
        painter->setFont(m_list->font());
        if (!line.lead.isEmpty() && style.symbolWidth > 0) {
            painter->setPen(Theme::colour(style.leadTint));
            painter->drawText(QRect(option.rect.left() + style.margin, top, style.symbolWidth,
                                  m_list->fontMetrics().height()),
                style.leadAlignment | Qt::AlignTop, line.lead);
        }
        if (!line.symbol.isEmpty() && style.symbolWidth > 0) {
            const int side = qMin(style.symbolWidth, m_list->fontMetrics().height());
            const QRect cell(option.rect.left() + style.margin, top, style.symbolWidth,
                m_list->fontMetrics().height());
            Symbols::icon(line.symbol, style.symbolTint)
                .paint(
                    painter, QRect(cell.center() - QPoint(side / 2, side / 2), QSize(side, side)));
        }
        const int height = m_list->fontMetrics().height();
        if (!line.name.isEmpty() && style.nameWidth > 0) {
            painter->setPen(Theme::colour(Theme::Colour::primary));
            painter->drawText(
                QRect(option.rect.left() + m_list->nameLeft(), top, style.nameWidth, height),
                Qt::AlignLeft | Qt::AlignTop, m_list->shownName(index.row()));
        }
        painter->setPen(Theme::colour(line.tint));
        QRect room = text;
        room.setWidth(m_list->roomAfterTrail(line, text.width()));
        QFont font = m_list->font();
        font.setStrikeOut(line.struck);
        QTextLayout layout(forLayout(line.text), font);
        const int used = qCeil(layOut(layout, room.width(), m_list->fontMetrics()));
        layout.draw(painter, room.topLeft());
        if (!line.trail.isEmpty()) {
            int x = room.left() + used + style.trailGap;
            if (!style.trailSymbol.isEmpty()) {
                constexpr int side = LineList::kTrailSymbolSize;
                Symbols::icon(style.trailSymbol, Theme::Colour::secondary)
                    .paint(painter, QRect(x, top + (height - side) / 2, side, side));
                x += side + LineList::kTrailSymbolGap;
            }
            painter->setPen(Theme::colour(style.trailTint));
            painter->drawText(QRect(x, top, text.right() + 1 - x, height),
                Qt::AlignLeft | Qt::AlignTop, line.trail);
        }
        painter->restore();
    }

private:
    int above(const QModelIndex& index) const
    {
        return index.row() == 0 ? m_list->style().margin : 0;
    }
    int below(const QModelIndex& index) const
    {
        const bool last = index.row() + 1 == index.model()->rowCount();
        return last ? m_list->style().margin : m_list->style().spacing;
    }

    LineList* m_list;
};

} // namespace

LineList::LineList(const Style& style, QWidget* parent)
    : QListView(parent)
    , m_style(style)
    , m_model(new LineListModel(this))
{
    setFont(Theme::font(style.points));
    setModel(m_model);
    setItemDelegate(new LineDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

LineList::~LineList() = default;

void LineList::setLines(const QList<Line>& given)
{
    // The lines name things read from the Mac or a project: a control character in one is
    // shown escaped, so it cannot break the line or reorder it.
    QList<Line> lines = given;
    for (Line& line : lines) {
        line.text = OutsideText::oneLine(line.text);
        line.trail = OutsideText::oneLine(line.trail);
        line.name = OutsideText::oneLine(line.name);
    }
    setShownLines(lines);
}

void LineList::setShownLines(const QList<Line>& lines)
{
    if (lines == m_model->lines)
        return;
    m_heightsWidth = -1;
    m_model->replace(lines);
    updateGeometry();
}

namespace
{

// Lines of plain text, without symbols, leads, trails or names.
QList<LineList::Line> plainLines(const QStringList& texts)
{
    QList<LineList::Line> lines;
    lines.reserve(texts.size());
    for (const QString& text : texts)
        lines.append({text, {}, {}, {}});
    return lines;
}

} // namespace

void LineList::setTexts(const QStringList& texts)
{
    setLines(plainLines(texts));
}

void LineList::setSentences(const QStringList& sentences)
{
    setShownLines(plainLines(sentences));
}

const QList<LineList::Line>& LineList::lines() const
{
    return m_model->lines;
}

int LineList::textLeft() const
{
    return nameLeft() + (m_style.nameWidth > 0 ? m_style.nameWidth + m_style.nameGap : 0);
}

int LineList::narrowestRoom() const
{
    return kNarrowestCharacters * fontMetrics().averageCharWidth();
}

int LineList::textWidth(int width) const
{
    // A layout asking how tall the list is at a sliver of a width would have every line broken
    // after each character: lines are never wrapped narrower than this.
    return qMax(narrowestRoom(), width - textLeft() - m_style.margin);
}

int LineList::roomAfterTrail(const Line& line, int room) const
{
    return qMax(narrowestRoom(), room - trailRoom(line));
}

int LineList::trailRoom(const Line& line) const
{
    if (line.trail.isEmpty())
        return 0;
    const int symbol = m_style.trailSymbol.isEmpty() ? 0 : kTrailSymbolSize + kTrailSymbolGap;
    return QFontMetrics(font()).horizontalAdvance(line.trail) + m_style.trailGap + symbol;
}

int LineList::measure(const Line& line, int room) const
{
    return measure(line.text, roomAfterTrail(line, room));
}

int LineList::measure(const QString& text, int room) const
{
    const QFontMetrics metrics(font());
    // Most lines fit on one line; only the others are laid out word by word.
    if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= room)
        return metrics.height();
    QTextLayout layout(forLayout(text), font());
    layOut(layout, room, metrics);
    return layout.lineCount() * metrics.height();
}

int LineList::lineHeight(int row, int width) const
{
    const int room = textWidth(width);
    if (room != m_heightsWidth) {
        m_heights.assign(size_t(m_model->lines.size()), 0);
        for (size_t i = 0; i < m_heights.size(); ++i)
            m_heights[i] = measure(m_model->lines[qsizetype(i)], room);
        m_heightsWidth = room;
    }
    return row >= 0 && size_t(row) < m_heights.size() ? m_heights[size_t(row)] : 0;
}

int LineList::contentHeight(int width) const
{
    const int count = int(m_model->lines.size());
    int height = 2 * m_style.margin + qMax(0, count - 1) * m_style.spacing;
    for (int row = 0; row < count; ++row)
        height += lineHeight(row, width);
    return height;
}

int LineList::heightForWidth(int width) const
{
    // Up to the cap only: a long list stops measuring once it is taller than that.
    const int room = textWidth(width - 2 * frameWidth());
    int height = 2 * m_style.margin + 2 * frameWidth();
    for (qsizetype row = 0; row < m_model->lines.size() && height < m_style.maximumHeight; ++row)
        height += measure(m_model->lines[row], room) + (row > 0 ? m_style.spacing : 0);
    return qMin(m_style.maximumHeight, height);
}

QSize LineList::sizeHint() const
{
    const int width = qMax(this->width(), 100);
    return {width, heightForWidth(width)};
}

QSize LineList::minimumSizeHint() const
{
    return {0, qMin(m_style.maximumHeight, 2 * m_style.margin)};
}

QString LineList::selectedText() const
{
    QModelIndexList chosen = selectionModel()->selectedIndexes();
    std::sort(chosen.begin(), chosen.end(),
        [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QStringList texts;
    for (const QModelIndex& index : chosen)
        texts.append(m_model->lines[index.row()].text);
    return texts.join(QLatin1Char('\n'));
}

QString LineList::shownName(int row) const
{
    return fontMetrics().elidedText(m_model->lines[row].name, Qt::ElideRight, m_style.nameWidth);
}

QString LineList::helpAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || m_style.nameWidth <= 0)
        return {};
    const int row = index.row();
    const int top = visualRect(index).top() + (row == 0 ? m_style.margin : 0);
    const QRect cell(nameLeft(), top, m_style.nameWidth, fontMetrics().height());
    if (!cell.contains(point) || shownName(row) == m_model->lines[row].name)
        return {};
    return m_model->lines[row].name;
}

bool LineList::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        const bool handled = QListView::viewportEvent(event);
        followWidth();
        return handled;
    }
    if (event->type() != QEvent::ToolTip)
        return QListView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = helpAt(help->pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), PlainText::toolTip(text), viewport());
    return true;
}

void LineList::copySelection() const
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

void LineList::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void LineList::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Copy"));
    copy->setEnabled(selectionModel()->hasSelection());
    if (menu.exec(event->globalPos()) == copy)
        copySelection();
}

void LineList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    followWidth();
}

void LineList::followWidth()
{
    // The wrapping changed with the width: heights and the cap follow. The rows are placed
    // again at once, not on the list's delayed pass: until then a row that now wraps to more
    // lines would be drawn at its new height in its old place, over the next one. The
    // viewport narrows without a resize of the list when the scroll bar comes.
    const int width = viewport()->width();
    if (width == m_placedWidth)
        return;
    m_placedWidth = width;
    doItemsLayout();
    updateGeometry();
}
