#pragma once
// The service order sheet's list: one painted row per service of the shown Location, highest
// first, with its Internet tick, and rows that can be dragged to another place. The rows are
// drawn, not made of widgets, so that thousands of services open as quickly as a handful.
// The list reads the model's order and never keeps a copy of it.

#include "current/ServiceOrderListParts.h"

#include <QListView>

#include <optional>

// The list view: drag to move. A drop only notes the move; the model gets it once the view's
// own drop handling is over, and its change of the order redraws the list.
class ServiceOrderListView : public QListView
{
    Q_OBJECT

public:
    ServiceOrderListView(AppModel& model, QWidget* parent = nullptr);

    ServiceOrderItems* items() const { return m_items; }
    ServiceOrderDelegate* delegate() const { return m_delegate; }
    // The offset a drop at this point puts the rows before (the row count: at the end).
    int destinationAt(const QPoint& point) const;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Move {
        QList<int> offsets;
        int destination = 0;
    };

    void handOverMove();
    void restoreCurrent();

    AppModel& m_model;
    ServiceOrderItems* m_items;
    ServiceOrderDelegate* m_delegate;
    std::optional<Move> m_pendingMove;
    bool m_dragging = false;
    QString m_currentID;
};
