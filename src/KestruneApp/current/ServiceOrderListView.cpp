/*
 * A QListView that shows the service order through ServiceOrderItems and paints its rows with
 * ServiceOrderDelegate; the view is the parent of both. Dragging is done by hand: startDrag builds
 * the drag, and dropEvent turns the dropped IDs into rows and a destination and keeps them as a
 * pending move. handOverMove passes the move to AppModel::moveServices once the drag is over,
 * either right after QDrag::exec returns or from a queued call. The model's reset then rebuilds
 * the rows, and the current row is found again by its service ID.
 */
#include "current/ServiceOrderListView.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

ServiceOrderListView::ServiceOrderListView(AppModel& model, QWidget* parent)
    : QListView(parent)
    , m_model(model)
    , m_items(new ServiceOrderItems(model, this))
    , m_delegate(new ServiceOrderDelegate(model, *m_items, this))
{
    setModel(m_items);
    setItemDelegate(m_delegate);
    // Every row is 24 high, so the view can skip measuring each one.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    // The order has already changed when the list hears of it: the current row's service is
    // noted as the user moves it, and found again after each change.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) {
            // Only valid indexes are noted, so the invalid current index during a reset does not
            // erase the remembered ID.
            if (current.isValid())
                m_currentID = current.data(Qt::UserRole).toString();
        });
    // After each reset the current row goes back to the remembered service, wherever it now
    // stands.
    connect(m_items, &QAbstractItemModel::modelReset, this, [this] { restoreCurrent(); });
}

int ServiceOrderListView::destinationAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return point.y() < 0 ? 0 : m_items->rowCount();
    const QRect rect = visualRect(index);
    // Example: in row 3, 24 points high, a point 10 below its top lies above the centre and gives
    // 3; a point 20 below gives 4.
    return point.y() < rect.center().y() ? index.row() : index.row() + 1;
}

void ServiceOrderListView::startDrag(Qt::DropActions)
{
    // With single selection this holds at most one row.
    const QModelIndexList chosen = selectedIndexes();
    if (chosen.isEmpty())
        return;
    const QModelIndex first = chosen.first();
    const QRect rect = visualRect(first);
    // The pixmap is sized in device pixels, so the drag image stays sharp on high-density screens.
    QPixmap picture(rect.size() * devicePixelRatioF());
    picture.setDevicePixelRatio(devicePixelRatioF());
    picture.fill(palette().color(QPalette::Base));
    {
        QPainter painter(&picture);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = QRect(QPoint(), rect.size());
        // The delegate paints the first chosen row into the pixmap at the pixmap's own origin.
        m_delegate->paint(&painter, option, first);
    }
    auto* drag = new QDrag(this);
    drag->setMimeData(m_items->mimeData(chosen));
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(rect.width() / 2, rect.height() / 2));
    // m_dragging stays true while exec runs its own event loop. A drop on this same view therefore
    // only notes the move, and handOverMove runs here once exec has returned.
    m_dragging = true;
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    m_dragging = false;
    // Also runs when the drop went elsewhere or was refused; with no pending move it does nothing.
    handOverMove();
}

// Rows of this list are taken wherever the drag was started from: the data names the
// services, and a drag of another program cannot carry it.
void ServiceOrderListView::dragEnterEvent(QDragEnterEvent* event)
{
    QListView::dragEnterEvent(event);
    if (event->mimeData()->hasFormat(ServiceOrderItems::mimeType)) {
        setState(DraggingState);
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void ServiceOrderListView::dragMoveEvent(QDragMoveEvent* event)
{
    QListView::dragMoveEvent(event);
    if (event->mimeData()->hasFormat(ServiceOrderItems::mimeType)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    }
}

void ServiceOrderListView::dropEvent(QDropEvent* event)
{
    // An empty result, from foreign data or from a service that has gone, refuses the drop after
    // the drag state has been cleared.
    const QList<int> rows = m_items->draggedRows(event->mimeData());
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
    if (rows.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    // The base dropEvent is not called, so the view never moves rows on its own. The destination
    // comes from the drop point.
    m_pendingMove = Move{rows, destinationAt(event->position().toPoint())};
    // Never from inside the drop: the model's change resets this very list.
    if (!m_dragging)
        QMetaObject::invokeMethod(
            this, [this] { handOverMove(); }, Qt::QueuedConnection);
}

void ServiceOrderListView::handOverMove()
{
    // With nothing pending nothing is written, so the call after exec does no harm.
    if (!m_pendingMove)
        return;
    const Move move = *m_pendingMove;
    m_pendingMove.reset();
    // A row dropped on its own place changes nothing and writes nothing.
    bool unchanged = true;
    // Example: offsets {2, 3} form a block, so a destination of 2, 3 or 4 keeps the order and 5
    // writes. Offsets {1, 3} do not, so any destination writes.
    for (int i = 0; i < move.offsets.size() && unchanged; ++i)
        unchanged = move.offsets[i] == move.offsets.first() + i;
    if (unchanged && move.destination >= move.offsets.first()
        && move.destination <= move.offsets.last() + 1)
        return;
    m_model.moveServices(move.offsets, move.destination);
}

void ServiceOrderListView::restoreCurrent()
{
    if (m_currentID.isEmpty())
        return;
    // If the remembered service is gone, the current index stays as the reset left it.
    if (const std::optional<int> row = m_items->rowOf(m_currentID))
        setCurrentIndex(m_items->index(*row));
}
