/*
 * A virtual list of keyed rows in a scroll area: only the rows within the viewport and a margin
 * around it get widgets, each row having an id and a kind whose Kind callbacks make, bind and
 * unbind widgets and may give a fixed or computed height; rows of other registered kinds are
 * measured. m_top holds running sums of the row heights, one entry more than there are rows, and
 * gives each row's place; wantedRange() searches it for the rows to build. layoutRows() releases
 * out-of-range widgets to a per-kind pool, binds widgets for the rows newly in range, places them,
 * and repeats while a measurement moves the rows below. Rows that hold the focus, are busy or have
 * an open child window stay built; a vanished row that is busy or has an open window waits hidden
 * until a scheduled layout returns it to the pool. The focus chain runs through the fields of the
 * built rows in reading order, and Tab scrolls to a row not yet built.
 */
#include "shell/KeyedRowList.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace
{

// Rows of a measured kind are guessed at this height until one of them has been measured.
constexpr int kFirstGuess = 24;
// Spare widgets kept per kind beyond those in use.
constexpr int kPoolSize = 8;

// True when the focus widget is the row or inside it.
bool holdsFocus(const QWidget* row)
{
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == row || row->isAncestorOf(focus));
}

// Searches every descendant for a top-level widget parented inside the row, such as a popup, that
// is showing.
bool hasOpenWindow(const QWidget* row)
{
    const QList<QWidget*> children = row->findChildren<QWidget*>();
    return std::any_of(children.begin(), children.end(),
        [](const QWidget* child) { return child->isWindow() && child->isVisible(); });
}

} // namespace

KeyedRowList::KeyedRowList(QWidget* parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    // Not resizable: layoutRows() sizes the content widget itself.
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_content->setAutoFillBackground(false);
    setWidget(m_content);
    viewport()->setAutoFillBackground(false);
    // The filter turns a LayoutRequest on the content into a scheduled layout.
    m_content->installEventFilter(this);
    // A single 0: an empty list still has a total height in m_top.
    m_top.push_back(0);
    // Any focus change in the application reschedules layout: a row that lost the focus out of
    // range is no longer pinned and can be released.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this] {
        if (!m_rows.isEmpty())
            scheduleLayout();
    });
}

// Deleting the row widgets moves the focus, after this list's own members are gone: the
// focus watch must not outlive them.
KeyedRowList::~KeyedRowList()
{
    disconnect(m_focusWatch);
}

void KeyedRowList::setKind(int kind, Kind kindInfo)
{
    // Nothing is laid out here; the kind's callbacks and heights apply to what is bound and
    // measured from then on.
    m_kinds[kind] = std::move(kindInfo);
}

void KeyedRowList::setRows(const QList<Row>& rows)
{
    m_rows = rows;
    m_index.clear();
    m_index.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        m_index.insert(rows[i].id, i);
    // Ids that vanished, or now stand for a row of another kind, give up their widgets.
    const QList<QWidget*> bound = m_widgetOf.values();
    // The list of bound widgets is a copy, so drop() can change the maps while this loop runs.
    for (QWidget* row : bound) {
        const Slot slot = m_slots.value(row);
        const int index = m_index.value(slot.id, -1);
        if (index < 0 || m_rows[index].kind != slot.kind)
            drop(row);
    }
    // Measured heights of vanished ids are forgotten; those of persisting ids are kept for their
    // rows.
    for (auto it = m_measured.begin(); it != m_measured.end();) {
        it = m_index.contains(it.key()) ? std::next(it) : m_measured.erase(it);
    }
    // The tops must match the new rows before any widget is bound or placed.
    computeTops();
    // The object behind a persisting id may be new: its widget shows it now.
    for (QWidget* row : builtRows())
        bindTo(row, m_index.value(m_slots.value(row).id));
    // Laid out at once, not scheduled, so the new rows are built when setRows returns.
    layoutRows();
}

void KeyedRowList::refresh()
{
    // Rebinds every built row to its current data; layout is scheduled since heights may have
    // changed.
    for (QWidget* row : builtRows())
        bindTo(row, m_index.value(m_slots.value(row).id));
    scheduleLayout();
}

void KeyedRowList::refresh(const QString& id)
{
    // An id without a widget needs nothing: it is bound when it is built.
    if (QWidget* row = m_widgetOf.value(id)) {
        bindTo(row, m_index.value(id));
        scheduleLayout();
    }
}

QString KeyedRowList::idOf(const QWidget* row) const
{
    const auto found = m_slots.constFind(row);
    // An empty id for a widget that is not bound.
    return found == m_slots.constEnd() ? QString() : found->id;
}

QList<QWidget*> KeyedRowList::builtRows() const
{
    QList<QWidget*> rows = m_widgetOf.values();
    std::sort(rows.begin(), rows.end(), [this](const QWidget* a, const QWidget* b) {
        // Built rows in row order; an id missing from the index counts as position 0.
        return m_index.value(m_slots.value(a).id) < m_index.value(m_slots.value(b).id);
    });
    return rows;
}

void KeyedRowList::setBusy(QWidget* row, bool busy)
{
    // Marking busy needs no layout; clearing it schedules one, so a row that was only pinned by
    // being busy can now be released.
    if (busy)
        m_busy.insert(row);
    else if (m_busy.remove(row))
        scheduleLayout();
}

void KeyedRowList::setMargin(int points)
{
    // A negative margin counts as 0.
    m_margin = qMax(0, points);
    layoutRows();
}

void KeyedRowList::setMinimumContentWidth(int width)
{
    // Called on every keystroke of a row edit: a full layout only when the width moves.
    if (width == m_minimumWidth)
        return;
    m_minimumWidth = width;
    layoutRows();
}

int KeyedRowList::rowTop(const QString& id) const
{
    const int index = m_index.value(id, -1);
    // The top in content coordinates, or -1 for an unknown id.
    return index < 0 ? -1 : m_top[size_t(index)];
}

QWidget* KeyedRowList::scrollToRow(const QString& id)
{
    const int index = m_index.value(id, -1);
    if (index < 0)
        return nullptr;
    const int top = m_top[size_t(index)];
    const int bottom = m_top[size_t(index) + 1];
    QScrollBar* bar = verticalScrollBar();
    const int shown = viewport()->height();
    // Scrolls as little as needed: a row above the view goes to its top edge, a row below it to
    // its bottom edge, but never past the row's top: top 100, bottom 400, a view 200 high at 0
    // scrolls to min(100, 200) = 100.
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + shown)
        bar->setValue(qMin(top, bottom - shown));
    // The layout runs at once, so the row's widget is built when it falls in the range of the new
    // scroll position.
    layoutRows();
    return m_widgetOf.value(id);
}

// Heights and places ---------------------------------------------------------------------------

int KeyedRowList::heightAt(int index) const
{
    // Height by priority: the kind's heightOf, then its fixed height, then the row's measured
    // height, then the kind's estimate, then 24.
    const Row& row = m_rows[index];
    const auto kind = m_kinds.find(row.kind);
    if (kind != m_kinds.end()) {
        if (kind->second.heightOf)
            return kind->second.heightOf(row.id);
        if (kind->second.height > 0)
            return kind->second.height;
    }
    if (const auto measured = m_measured.constFind(row.id); measured != m_measured.constEnd())
        return *measured;
    const auto guess = m_estimate.find(row.kind);
    return guess == m_estimate.end() ? kFirstGuess : guess->second;
}

void KeyedRowList::computeTops()
{
    // m_top[i] is the top of row i and the last entry the total height: heights 24 and 30 give {0,
    // 24, 54}.
    m_top.resize(size_t(m_rows.size()) + 1);
    m_top[0] = 0;
    for (int i = 0; i < m_rows.size(); ++i)
        m_top[size_t(i) + 1] = m_top[size_t(i)] + heightAt(i);
}

std::pair<int, int> KeyedRowList::wantedRange() const
{
    // The wanted band reaches the margin beyond each edge of the view.
    const int from = verticalScrollBar()->value() - m_margin;
    const int to = verticalScrollBar()->value() + viewport()->height() + m_margin;
    if (viewport()->height() <= 0 || m_rows.isEmpty())
        return {0, 0};
    // First row whose bottom is below `from`; first row whose top is at or below `to`.
    const auto first = std::upper_bound(m_top.begin() + 1, m_top.end(), from);
    const auto last = std::lower_bound(m_top.begin(), m_top.end() - 1, to);
    return {int(first - (m_top.begin() + 1)), int(last - m_top.begin())};
}

void KeyedRowList::layoutRows()
{
    // A layout started inside this one only asks for another round.
    if (m_inLayout) {
        m_again = true;
        return;
    }
    m_inLayout = true;
    // Measuring a row can move the rows under it and the scroll range with them; a few
    // rounds settle it.
    for (int round = 0; round < 4; ++round) {
        m_again = false;
        // The content is never narrower than the minimum width; a wider content shows the
        // horizontal bar.
        const int width = qMax(viewport()->width(), m_minimumWidth);
        m_content->resize(width, qMax(contentHeight(), 1));
        const auto [first, last] = wantedRange();
        for (QWidget* row : m_widgetOf.values()) {
            const int index = m_index.value(m_slots.value(row).id);
            // A copy of the bound widgets, so release() can change the maps; pinned rows stay
            // built outside the range.
            if ((index < first || index >= last) && !pinned(row))
                release(row);
        }
        for (int i = first; i < last; ++i) {
            // Only rows without a widget get one, from the pool or newly made.
            if (!m_widgetOf.contains(m_rows[i].id))
                bindTo(obtain(m_rows[i].kind), i);
        }
        const bool moved = placeBuilt(width);
        // Stops when nothing moved and no nested layout asked again, after four rounds at most.
        if (!moved && !m_again)
            break;
    }
    // Each kind keeps at most eight spare widgets; the rest are deleted later and forgotten in
    // m_kindOf.
    for (auto& [kind, spare] : m_pool) {
        while (spare.size() > kPoolSize) {
            QWidget* extra = spare.takeLast();
            m_kindOf.remove(extra);
            extra->deleteLater();
        }
    }
    m_inLayout = false;
    // The tab order is chained once the rows have settled.
    chainTabOrder();
}

// Places every built row; true when a measured height changed (the rows below moved).
bool KeyedRowList::placeBuilt(int width)
{
    bool changed = false;
    for (QWidget* row : m_widgetOf.values())
        changed = measure(row, m_index.value(m_slots.value(row).id), width) || changed;
    if (changed)
        computeTops();
    for (QWidget* row : m_widgetOf.values()) {
        const int index = m_index.value(m_slots.value(row).id);
        // The geometry comes from the tops, recomputed above if a height changed.
        row->setGeometry(0, m_top[size_t(index)], width, heightAt(index));
        if (row->isHidden())
            row->show();
        if (QLayout* layout = row->layout())
            layout->activate();
    }
    if (changed)
        m_content->resize(width, qMax(contentHeight(), 1));
    return changed;
}

bool KeyedRowList::measure(QWidget* row, int index, int width)
{
    const Row& rowInfo = m_rows[index];
    const auto kind = m_kinds.find(rowInfo.kind);
    // Rows of a kind with a fixed or computed height, and rows of an unregistered kind, are never
    // measured; the latter keep the kind's estimate or 24.
    if (kind == m_kinds.end() || kind->second.heightOf || kind->second.height > 0)
        return false;
    int height = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
    // Never below the row's minimum hints, nor below 1.
    height = std::max({height, row->minimumSizeHint().height(), row->minimumHeight(), 1});
    // The first row measured of a kind sets the guess for the rows not built yet.
    const bool firstOfKind = m_estimate.emplace(rowInfo.kind, height).second;
    m_measured.insert(rowInfo.id, height);
    // A change when the first of a kind sets the estimate, which moves the unbuilt rows of that
    // kind, or when the height differs from the row's current place in m_top.
    return firstOfKind || height != m_top[size_t(index) + 1] - m_top[size_t(index)];
}

// Binding -----------------------------------------------------------------------------------------

QWidget* KeyedRowList::obtain(int kind)
{
    QList<QWidget*>& spare = m_pool[kind];
    // A spare widget of the same kind is reused before a new one is made.
    if (!spare.isEmpty())
        return spare.takeLast();
    const auto found = m_kinds.find(kind);
    // The kind's make callback, or a plain widget when the kind has none or is unregistered.
    QWidget* row = found != m_kinds.end() && found->second.make ? found->second.make(m_content)
                                                                : new QWidget(m_content);
    if (row->parentWidget() != m_content)
        row->setParent(m_content);
    // m_made counts every widget made, reused ones excepted.
    ++m_made;
    // The kind is remembered, so a retired widget can later go back to its own pool.
    m_kindOf.insert(row, kind);
    return row;
}

void KeyedRowList::bindTo(QWidget* row, int index)
{
    const Row& rowInfo = m_rows[index];
    // The maps from id to widget and from widget to id and kind are kept in step.
    m_widgetOf.insert(rowInfo.id, row);
    m_slots.insert(row, Slot{rowInfo.id, rowInfo.kind});
    const auto kind = m_kinds.find(rowInfo.kind);
    if (kind != m_kinds.end() && kind->second.bind)
        kind->second.bind(row, rowInfo.id);
}

// Unbinds and hides `row`; it goes to the pool, or, while it is busy, waits among the retired.
void KeyedRowList::release(QWidget* row, bool retire)
{
    // The slot is removed, so the widget no longer counts as bound to any id.
    const Slot slot = m_slots.take(row);
    m_widgetOf.remove(slot.id);
    const auto kind = m_kinds.find(slot.kind);
    if (kind != m_kinds.end() && kind->second.unbind)
        kind->second.unbind(row, slot.id);
    row->hide();
    if (retire)
        m_retired.append(row);
    else
        m_pool[slot.kind].append(row);
}

// An id that vanished: a busy widget waits, hidden, until it is free again.
void KeyedRowList::drop(QWidget* row)
{
    // A vanished row that is busy or has an open window is retired; holding the focus alone does
    // not keep it.
    release(row, m_busy.contains(row) || hasOpenWindow(row));
}

bool KeyedRowList::pinned(QWidget* row) const
{
    // Pinned rows are not released for being out of range.
    return m_busy.contains(row) || holdsFocus(row) || hasOpenWindow(row);
}

void KeyedRowList::scheduleLayout()
{
    // At most one layout is pending: further requests before it runs are merged into it.
    if (m_scheduled)
        return;
    m_scheduled = true;
    // Runs from the event loop, with this list as the context of the call.
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        for (auto it = m_retired.begin(); it != m_retired.end();) {
            QWidget* row = *it;
            // A retired widget that is still busy or has an open window waits another round; a
            // null entry is only removed.
            if (row && (m_busy.contains(row) || hasOpenWindow(row))) {
                ++it;
                continue;
            }
            if (row)
                m_pool[m_kindOf.value(row)].append(row);
            it = m_retired.erase(it);
        }
        layoutRows();
    });
}

// Tab order ---------------------------------------------------------------------------------------

namespace
{

// Fields in the order a reader meets them: line by line, left to right.
void sortByReading(QList<QWidget*>& fields, const QWidget* row)
{
    QList<std::pair<QRect, QWidget*>> placed;
    for (QWidget* field : fields)
        placed.append({QRect(field->mapTo(row, QPoint(0, 0)), field->size()), field});
    std::stable_sort(placed.begin(), placed.end(),
        [](const auto& a, const auto& b) { return a.first.center().y() < b.first.center().y(); });
    QList<std::pair<std::pair<int, int>, QWidget*>> keyed;
    int line = -1;
    int lineBottom = std::numeric_limits<int>::min();
    for (const auto& [rect, field] : placed) {
        if (rect.center().y() > lineBottom) {
            ++line;
            lineBottom = rect.bottom();
        } else {
            lineBottom = qMax(lineBottom, rect.bottom());
        }
        keyed.append({{line, rect.left()}, field});
    }
    // Sorted by line, then by left edge; the stable sort keeps equal keys in their first order.
    std::stable_sort(
        keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    fields.clear();
    for (const auto& entry : keyed)
        fields.append(entry.second);
}

void collectFields(QWidget* parent, QList<QWidget*>& fields)
{
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Windows and hidden widgets are skipped together with everything inside them.
        if (!widget || widget->isWindow() || widget->isHidden())
            continue;
        // A widget that takes Tab focus and has no focus proxy is a field and its children are not
        // searched; any other widget is searched.
        if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
            fields.append(widget);
        else
            collectFields(widget, fields);
    }
}

bool canTakeFocus(const QWidget* field)
{
    // isVisible is false also when any ancestor is hidden.
    return field->isEnabled() && field->isVisible();
}

} // namespace

QList<QWidget*> KeyedRowList::fieldsOf(QWidget* row) const
{
    QList<QWidget*> fields;
    collectFields(row, fields);
    sortByReading(fields, row);
    return fields;
}

int KeyedRowList::indexOfWidgetWith(const QWidget* descendant) const
{
    // Walks up from the widget to the first bound row, stopping at the content.
    for (const QWidget* w = descendant; w && w != m_content; w = w->parentWidget()) {
        if (const auto slot = m_slots.constFind(w); slot != m_slots.constEnd())
            return m_index.value(slot->id, -1);
    }
    return -1;
}

// The window's focus chain runs from the focusable widget before the list through the fields
// of the built rows in row order, so Tab enters and leaves the list where it stands.
void KeyedRowList::chainTabOrder()
{
    QList<QWidget*> fields;
    for (QWidget* row : builtRows())
        fields += fieldsOf(row);
    // An unchanged set of fields leaves the focus chain as it is.
    if (fields == m_chained)
        return;
    m_chained = fields;
    if (fields.isEmpty())
        return;
    QWidget* before = nullptr;
    // Walks back to the nearest widget outside the list in the same window that takes Tab focus,
    // stopping at the list itself.
    for (QWidget* w = previousInFocusChain(); w && w != this; w = w->previousInFocusChain()) {
        if (!isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->window() == window()) {
            before = w;
            break;
        }
    }
    if (before)
        QWidget::setTabOrder(before, fields.first());
    for (int i = 0; i + 1 < fields.size(); ++i)
        QWidget::setTabOrder(fields[i], fields[i + 1]);
}

bool KeyedRowList::focusNextPrevChild(bool next)
{
    QWidget* focus = QApplication::focusWidget();
    const int index = focus ? indexOfWidgetWith(focus) : -1;
    // With the focus outside the built rows, Tab works as usual.
    if (index < 0)
        return QScrollArea::focusNextPrevChild(next);
    const int step = next ? 1 : -1;
    const auto take = [next](QWidget* field) {
        field->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    };
    QList<QWidget*> fields = fieldsOf(m_widgetOf.value(m_rows[index].id));
    int at = int(std::find_if(fields.begin(), fields.end(), [focus](QWidget* f) {
        return f == focus || f->isAncestorOf(focus);
    }) - fields.begin());
    // The next field of the same row that is enabled and visible takes the focus first.
    for (at += step; at >= 0 && at < fields.size(); at += step) {
        if (canTakeFocus(fields[at])) {
            take(fields[at]);
            ensureWidgetVisible(fields[at]);
            return true;
        }
    }
    // The neighbouring row may not be built yet: scrolling to it builds it.
    for (int j = index + step; j >= 0 && j < m_rows.size(); j += step) {
        QWidget* row = scrollToRow(m_rows[j].id);
        if (!row)
            break;
        fields = fieldsOf(row);
        if (!next)
            std::reverse(fields.begin(), fields.end());
        const auto found = std::find_if(fields.begin(), fields.end(), canTakeFocus);
        if (found != fields.end()) {
            take(*found);
            ensureWidgetVisible(*found);
            return true;
        }
    }
    // Past the first or last row, Tab leaves the list as usual.
    return QScrollArea::focusNextPrevChild(next);
}

// Events ----------------------------------------------------------------------------------------

void KeyedRowList::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // A new viewport size changes the width and the wanted range.
    layoutRows();
}

void KeyedRowList::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    // Only vertical scrolling changes which rows are wanted.
    if (dy != 0)
        layoutRows();
}

bool KeyedRowList::eventFilter(QObject* watched, QEvent* event)
{
    // A row's size hint changed (a line appeared or went): measure again.
    if (watched == m_content && event->type() == QEvent::LayoutRequest)
        scheduleLayout();
    return QScrollArea::eventFilter(watched, event);
}
