#pragma once
// The parts of the service order sheet's list (ServiceOrderListView.h): the column widths, the
// rows read from the model's order, and the delegate that paints them.

#include "model/AppModel.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <optional>

// The sheet's column widths, measured from the services they show.
struct ServiceOrderColumns {
    static constexpr int rowHeight = 24;
    static constexpr int listInset = 8;
    static constexpr int rankWidth = 26;
    static constexpr int internetWidth = 62;
    static constexpr int interfaceWidth = 90;
    static constexpr int gap = 10;

    int serviceWidth = 220;
    int addressWidth = 60;

    // The service column follows the widest name until the sheet is `widestSheet` wide; a
    // longer name is cut short with "…", the whole name its help text.
    static ServiceOrderColumns measure(
        const QList<ServiceRecord>& services, int widestSheet = 1 << 24);
    // The text of a service's IPv4 cell.
    static QString addressText(const ServiceRecord& service);
    // The list is as high as its rows up to 18 of them, then 18 and a half rows and scrolls.
    static int listHeight(qsizetype services);
    int sheetWidth() const;

    int internetX() const { return listInset + rankWidth + gap; }
    int serviceX() const { return internetX() + internetWidth + gap; }
    int interfaceX() const { return serviceX() + serviceWidth + gap; }
    int addressX() const { return interfaceX() + interfaceWidth + gap; }
};

// The rows for the view: the model's service order, moved by dragging.
class ServiceOrderItems : public QAbstractListModel
{
    Q_OBJECT

public:
    static inline const QString mimeType = QStringLiteral("application/x-kestrune-service-rows");

    explicit ServiceOrderItems(AppModel& model, QObject* parent = nullptr);

    const ServiceRecord* service(int row) const;
    // The 1-based place of a service in the order; a service listed twice keeps its first.
    int rank(const ServiceRecord& service) const;
    // The row that shows this service now, if any.
    std::optional<int> rowOf(const QString& serviceID) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;

    // The rows of the services a drag carries, as the list stands now; empty when it is not a
    // drag of ours or one of its services has gone.
    QList<int> draggedRows(const QMimeData* data) const;

private:
    void orderChanged();

    AppModel& m_model;
    QHash<QString, int> m_ranks;
};

// Paints one row: rank, Internet tick, service with its tag capsule and risk mark, interface,
// IPv4. Only a user's click or Space on the tick changes it, through `toggle`.
class ServiceOrderDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    ServiceOrderDelegate(AppModel& model, const ServiceOrderItems& items, QObject* parent);

    void setColumns(const ServiceOrderColumns& columns) { m_columns = columns; }
    const ServiceOrderColumns& columns() const { return m_columns; }
    // Where the tick of a row is drawn, in the row's coordinates.
    QRect tickRect(const QRect& row) const;
    QRect riskMarkRect(const QRect& row, const ServiceRecord& service) const;
    // Where the service's name is drawn, and the name as drawn there.
    QRect nameRect(const QRect& row, const ServiceRecord& service) const;
    static QString shownName(const QRect& name, const ServiceRecord& service);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
        const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

private:
    void paintService(QPainter* painter, const QRect& row, const ServiceRecord& service) const;
    void paintTick(QPainter* painter, const QRect& row, bool ticked, const QWidget* widget) const;
    QRect capsuleRect(const QRect& row, const ServiceRecord& service) const;
    void toggle(const QModelIndex& index);

    AppModel& m_model;
    const ServiceOrderItems& m_items;
    ServiceOrderColumns m_columns;
};
