/*
 * Measures the sheet's column widths, presents the model's service order as list rows and paints
 * each row by hand. ServiceOrderItems never copies the order: every row lookup reads
 * AppModel::serviceOrder() afresh, and the only thing it keeps is a map from service ID to first
 * 1-based place, rebuilt inside a model reset whenever the order changes. ServiceOrderDelegate
 * paints from that same order with the widths the sheet passes through setColumns. Painting, click
 * handling and tooltips all use the same tickRect, riskMarkRect and nameRect geometry, so hit
 * areas follow what is drawn. Drags carry service IDs, which draggedRows turns back into the rows
 * they occupy now.
 */
#include "current/ServiceOrderListParts.h"

#include "shell/OutsideText.h"
#include "shell/PlainText.h"
#include "shell/Separators.h"
#include "shell/ShownTexts.h"
#include "shell/Symbols.h"
#include "shell/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace
{

// Tooltip texts that helpEvent shows over the tick and over the risk mark.
const QString kTickHelp = QStringLiteral("Tick if this service reaches the internet");
const QString kRiskHelp
    = QStringLiteral("Closed VLAN ranked above an adapter that carries internet");

// Rounds a text's advance up, so a measured column is never a fraction of a point too narrow for
// the text.
int measured(const QFontMetricsF& metrics, const QString& text)
{
    return int(std::ceil(metrics.horizontalAdvance(text)));
}

// A VLAN with a known tag shows its number in the capsule; one without a tag shows the word
// "VLAN".
QString capsuleText(const ServiceRecord& service)
{
    return service.vlanTag ? QString::number(*service.vlanTag) : QStringLiteral("VLAN");
}

// The quaternary fill of the tag capsule: the text colour, faintly.
QColor quaternary()
{
    QColor c = Theme::colour(Theme::Colour::primary);
    c.setAlphaF(Theme::isDark() ? 0.16 : 0.10);
    return c;
}

} // namespace

// ---- Columns ------------------------------------------------------------------------------

ServiceOrderColumns ServiceOrderColumns::measure(
    const QList<ServiceRecord>& services, int widestSheet)
{
    // With no services the defaults stand: 220 for the service column and 60 for the address,
    // which gives the 560-wide minimum sheet.
    ServiceOrderColumns columns;
    if (services.isEmpty())
        return columns;
    // Measured in the 12-point font that the delegate uses to draw names and addresses.
    const QFontMetricsF metrics(Theme::font(12));
    int name = 0;
    int address = 0;
    for (const ServiceRecord& service : services) {
        name = std::max(name, measured(metrics, OutsideText::oneLine(service.name)));
        address = std::max(address, measured(metrics, addressText(service)));
    }
    // The service column is the widest name plus 64, at least 220; the address column is the
    // widest address plus 4, at least 60.
    columns.serviceWidth = std::max(220, name + 64);
    columns.addressWidth = std::max(60, address + 4);
    // Example: names up to 300 and addresses up to 80 give columns of 364 and 84 and a sheet of
    // 274 + 364 + 84 = 722; with widestSheet at 700 the excess 22 comes off the service column,
    // leaving 342. Because of the 220 floor, the sheet can still end up wider than widestSheet.
    const int over = columns.sheetWidth() - widestSheet;
    if (over > 0)
        columns.serviceWidth = std::max(220, columns.serviceWidth - over);
    return columns;
}

QString ServiceOrderColumns::addressText(const ServiceRecord& service)
{
    // A disabled service shows "off" in place of its address summary.
    return service.enabled ? OutsideText::oneLine(service.ip.summary()) : QStringLiteral("off");
}

int ServiceOrderColumns::listHeight(qsizetype services)
{
    // Zero services still get one row's height, so the list keeps a visible area.
    if (services <= 1)
        return rowHeight;
    if (services <= 18)
        return int(services) * rowHeight;
    // From 19 services on, the height stays at lround(18.5 × 24) = 444, with half a row showing at
    // the bottom edge.
    return int(std::lround(18.5 * rowHeight));
}

int ServiceOrderColumns::sheetWidth() const
{
    // The fixed parts add up to 274: insets 16, rank 26, tick 62, interface 90, four gaps 40, and
    // 20 on each side 40. The minimum widths of 220 and 60 give 554, which the 560 floor lifts.
    const int list = 2 * listInset + rankWidth + internetWidth + serviceWidth + interfaceWidth
        + addressWidth + 4 * gap + 2 * 20;
    return std::max(560, list);
}

// ---- Items --------------------------------------------------------------------------------

ServiceOrderItems::ServiceOrderItems(AppModel& model, QObject* parent)
    : QAbstractListModel(parent)
    , m_model(model)
{
    // Ranks are built before any view is attached, so the first paint already has them.
    orderChanged();
    // A changed order resets the model, and the ranks are rebuilt between begin and end so that no
    // view reads old ranks against new rows.
    connect(&m_model, &AppModel::serviceOrderChanged, this, [this] {
        beginResetModel();
        orderChanged();
        endResetModel();
    });
    // Tick and risk changes leave the rows in place, so a dataChanged over every row repaints them
    // without the reset that would drop selection and scroll position. The rowCount check avoids
    // index(-1) on an empty list.
    const auto repaint = [this] {
        if (rowCount() > 0)
            Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    };
    connect(&m_model, &AppModel::internetServiceIDsChanged, this, repaint);
    connect(&m_model, &AppModel::riskyVLANIDsChanged, this, repaint);
}

void ServiceOrderItems::orderChanged()
{
    // Only the first place of each service ID is stored. For an order A, B, A the map holds A→1
    // and B→2, so both A rows show rank 1 and rowOf finds row 0.
    m_ranks.clear();
    const QList<ServiceRecord>& order = m_model.serviceOrder();
    m_ranks.reserve(order.size());
    for (int i = 0; i < order.size(); ++i)
        if (!m_ranks.contains(order[i].serviceID))
            m_ranks.insert(order[i].serviceID, i + 1);
}

const ServiceRecord* ServiceOrderItems::service(int row) const
{
    const QList<ServiceRecord>& order = m_model.serviceOrder();
    // A row outside the order, including -1 from an invalid index, gives null. The pointer points
    // into the model's list, so callers use it at once and do not keep it across a change of
    // order.
    return row >= 0 && row < order.size() ? &order[row] : nullptr;
}

int ServiceOrderItems::rank(const ServiceRecord& service) const
{
    // A service whose ID is not in the map ranks 0.
    return m_ranks.value(service.serviceID, 0);
}

std::optional<int> ServiceOrderItems::rowOf(const QString& serviceID) const
{
    const auto found = m_ranks.constFind(serviceID);
    if (found == m_ranks.cend())
        return std::nullopt;
    // Ranks are 1-based and rows are 0-based.
    return *found - 1;
}

int ServiceOrderItems::rowCount(const QModelIndex& parent) const
{
    // A flat list: only the root has children.
    return parent.isValid() ? 0 : int(m_model.serviceOrder().size());
}

QVariant ServiceOrderItems::data(const QModelIndex& index, int role) const
{
    const ServiceRecord* record = service(index.row());
    if (!record)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return record->name;
    // Gives the four texts as they are drawn, in column order: name, capsule text, interface and
    // address.
    case ShownTexts::role:
        return QStringList{OutsideText::oneLine(record->name), capsuleText(*record),
            OutsideText::oneLine(record->interfaceBSD), ServiceOrderColumns::addressText(*record)};
    // The service ID, which the view reads to find its current row again after a reset.
    case Qt::UserRole:
        return record->serviceID;
    case Qt::CheckStateRole:
        // The tick is read from the model's set of internet service IDs. No setData is declared,
        // so ticking goes through the delegate's toggle.
        return m_model.internetServiceIDs().contains(record->serviceID) ? Qt::Checked
                                                                        : Qt::Unchecked;
    default:
        return {};
    }
}

Qt::ItemFlags ServiceOrderItems::flags(const QModelIndex& index) const
{
    // Only the root accepts drops, so a drop lands between rows and never onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList ServiceOrderItems::mimeTypes() const
{
    return {mimeType};
}

// A drag carries service IDs, not rows: a reload while the drag is under way may move them.
QMimeData* ServiceOrderItems::mimeData(const QModelIndexList& indexes) const
{
    // Each ID is written once, even when two indexes name the same service.
    QStringList ids;
    for (const QModelIndex& index : indexes)
        if (const ServiceRecord* record = service(index.row());
            record && !ids.contains(record->serviceID))
            ids.append(record->serviceID);
    // The IDs are written with QDataStream as a QStringList, and draggedRows reads them back the
    // same way.
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << ids;
    // Returned without an owner; QDrag::setMimeData in the view takes it over.
    auto* data = new QMimeData;
    data->setData(mimeType, bytes);
    return data;
}

QList<int> ServiceOrderItems::draggedRows(const QMimeData* data) const
{
    // Null data, or data in another format, gives no rows.
    if (!data || !data->hasFormat(mimeType))
        return {};
    QStringList ids;
    QDataStream stream(data->data(mimeType));
    stream >> ids;
    // Bytes that do not read back as a string list give no rows rather than a partial list.
    if (stream.status() != QDataStream::Ok)
        return {};
    QList<int> rows;
    for (const QString& id : std::as_const(ids)) {
        const std::optional<int> row = rowOf(id);
        // A single ID that is no longer in the order cancels the whole drop, so a move is never
        // written with some of its rows left out.
        if (!row)
            return {};
        rows.append(*row);
    }
    // Sorted ascending, which handOverMove relies on when it checks for a block of neighbouring
    // rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

Qt::DropActions ServiceOrderItems::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions ServiceOrderItems::supportedDragActions() const
{
    return Qt::MoveAction;
}

// ---- Delegate -----------------------------------------------------------------------------

ServiceOrderDelegate::ServiceOrderDelegate(
    AppModel& model, const ServiceOrderItems& items, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_items(items)
{
}

QRect ServiceOrderDelegate::tickRect(const QRect& row) const
{
    // A 16-point square centred in the Internet column. With the column constants its left edge is
    // 8 + 26 + 10 + (62 − 16) / 2 = 67 points from the row's left.
    const int side = 16;
    return QRect(row.left() + m_columns.internetX() + (m_columns.internetWidth - side) / 2,
        row.top() + (row.height() - side) / 2, side, side);
}

QRect ServiceOrderDelegate::capsuleRect(const QRect& row, const ServiceRecord& service) const
{
    // Only VLAN services get a capsule. Others get a null rect, which is invalid, so every caller
    // skips it.
    if (!service.isVLAN)
        return {};
    const QFontMetrics metrics(Theme::font(10, QFont::DemiBold));
    // The capsule's text in the 10-point demibold font, with 5 points on each side and 1 above and
    // below.
    const int width = metrics.horizontalAdvance(capsuleText(service)) + 10;
    const int height = metrics.height() + 2;
    // The capsule follows the name's drawn width, but is pulled left so that it, its 6-point gap
    // and a 16-point risk mark fit in the column. For a 220 column, a 40-wide capsule and a risk
    // mark, the name may take at most 220 − 40 − 6 − 16 = 158.
    const int name = std::min(
        QFontMetrics(Theme::font(12)).horizontalAdvance(OutsideText::oneLine(service.name)),
        m_columns.serviceWidth - width - 6
            - (m_model.riskyVLANIDs().contains(service.serviceID) ? 16 : 0));
    // The max(0, …) stops the capsule from starting left of the column when the capsule alone is
    // wider than the room left for the name.
    return QRect(row.left() + m_columns.serviceX() + std::max(0, name) + 6,
        row.top() + (row.height() - height) / 2, width, height);
}

QRect ServiceOrderDelegate::riskMarkRect(const QRect& row, const ServiceRecord& service) const
{
    if (!m_model.riskyVLANIDs().contains(service.serviceID))
        return {};
    const QRect capsule = capsuleRect(row, service);
    // After a capsule the mark sits 6 past the capsule's right edge. Without a capsule it follows
    // the name, whose width is capped at 15 short of the column width.
    const int left = capsule.isValid() ? capsule.right() + 1 + 6
                                       : row.left() + m_columns.serviceX()
            + std::min(
                QFontMetrics(Theme::font(12)).horizontalAdvance(OutsideText::oneLine(service.name)),
                m_columns.serviceWidth - 15)
            + 6;
    return QRect(left, row.top() + (row.height() - 9) / 2, 10, 9);
}

void ServiceOrderDelegate::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const ServiceRecord* service = m_items.service(index.row());
    if (!service)
        return;
    const QRect row = option.rect;
    // The save and restore bracket the clip, opacity, font and pen changes, so none of them carry
    // over to the next row.
    painter->save();
    // A name of combining marks stacks above its line: the row keeps it within itself.
    painter->setClipRect(row, Qt::IntersectClip);
    QColor line = RowSeparator::tint();
    // The separator is drawn on the row's bottom pixel line before the opacity is lowered, so it
    // keeps full strength under disabled services.
    painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), line);
    // For a disabled service everything after this is drawn at half opacity, the tick included.
    painter->setOpacity(service->enabled ? 1.0 : 0.5);

    const QRect rank(
        row.left() + m_columns.listInset, row.top(), m_columns.rankWidth, row.height());
    painter->setFont(Theme::font(11));
    painter->setPen(Theme::colour(Theme::Colour::secondary));
    painter->drawText(
        rank, Qt::AlignRight | Qt::AlignVCenter, QString::number(m_items.rank(*service)));

    // The tick state is read from the model at paint time, so a repaint after
    // internetServiceIDsChanged shows the new state.
    paintTick(
        painter, row, m_model.internetServiceIDs().contains(service->serviceID), option.widget);
    paintService(painter, row, *service);

    painter->setFont(Theme::font(12));
    painter->setPen(Theme::colour(Theme::Colour::secondary));
    const QRect interface(
        row.left() + m_columns.interfaceX(), row.top(), m_columns.interfaceWidth, row.height());
    // Interface and address are each cut with "…" to their own column width.
    painter->drawText(interface, Qt::AlignLeft | Qt::AlignVCenter,
        painter->fontMetrics().elidedText(
            OutsideText::oneLine(service->interfaceBSD), Qt::ElideRight, m_columns.interfaceWidth));
    const QRect address(
        row.left() + m_columns.addressX(), row.top(), m_columns.addressWidth, row.height());
    // The "off" of a disabled service is drawn in the tertiary colour.
    painter->setPen(
        Theme::colour(service->enabled ? Theme::Colour::secondary : Theme::Colour::tertiary));
    painter->drawText(address, Qt::AlignLeft | Qt::AlignVCenter,
        painter->fontMetrics().elidedText(
            ServiceOrderColumns::addressText(*service), Qt::ElideRight, m_columns.addressWidth));
    painter->restore();
}

void ServiceOrderDelegate::paintTick(
    QPainter* painter, const QRect& row, bool ticked, const QWidget* widget) const
{
    QStyleOptionButton box;
    box.rect = tickRect(row);
    box.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
    // Without a widget in the option, the application's palette and style draw the checkbox.
    box.palette = widget ? widget->palette() : QApplication::palette();
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

QRect ServiceOrderDelegate::nameRect(const QRect& row, const ServiceRecord& service) const
{
    const QRect capsule = capsuleRect(row, service);
    const QRect risk = riskMarkRect(row, service);
    // The name loses room for the capsule and its 6-point gap, plus a flat 16 for a risk mark: 220
    // − (40 + 6) − 16 = 158, the same limit that capsuleRect uses to place the capsule.
    const int reserved = (capsule.isValid() ? capsule.width() + 6 : 0) + (risk.isValid() ? 16 : 0);
    return QRect(row.left() + m_columns.serviceX(), row.top(),
        std::max(0, m_columns.serviceWidth - reserved), row.height());
}

QString ServiceOrderDelegate::shownName(const QRect& name, const ServiceRecord& service)
{
    // Uses the same 12-point font as painting, so comparing the result with the full name in
    // helpEvent shows whether the drawn name was cut.
    return QFontMetrics(Theme::font(12))
        .elidedText(OutsideText::oneLine(service.name), Qt::ElideRight, name.width());
}

void ServiceOrderDelegate::paintService(
    QPainter* painter, const QRect& row, const ServiceRecord& service) const
{
    const QRect capsule = capsuleRect(row, service);
    const QRect risk = riskMarkRect(row, service);
    painter->setFont(Theme::font(12));
    painter->setPen(Theme::colour(Theme::Colour::primary));
    const QRect name = nameRect(row, service);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter, shownName(name, service));
    if (capsule.isValid()) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(quaternary());
        // A radius of half the height rounds the capsule's ends fully.
        const qreal radius = capsule.height() / 2.0;
        painter->drawRoundedRect(QRectF(capsule), radius, radius);
        // The brush and the removed pen are undone before the capsule's text, which needs a pen.
        painter->restore();
        painter->setFont(Theme::font(10, QFont::DemiBold));
        painter->setPen(Theme::colour(Theme::Colour::secondary));
        painter->drawText(capsule, Qt::AlignCenter, capsuleText(service));
    }
    if (risk.isValid())
        Symbols::icon(QStringLiteral("exclamationmark.triangle.fill"), Theme::Colour::orange)
            .paint(painter, risk);
}

QSize ServiceOrderDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // Every row is 24 points high whatever it shows, which matches the view's setUniformItemSizes.
    return QSize(option.rect.width(), ServiceOrderColumns::rowHeight);
}

bool ServiceOrderDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
    const QStyleOptionViewItem& option, const QModelIndex& index)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Only a left-button release within 4 points of the tick toggles it. Other clicks go on to
        // the view for selection and dragging.
        if (mouse->button() != Qt::LeftButton
            || !tickRect(option.rect).adjusted(-4, -4, 4, 4).contains(mouse->position().toPoint()))
            return false;
        toggle(index);
        return true;
    }
    // A double-click on the tick area is consumed, so the view does not act on it; anywhere else
    // it is passed on.
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return tickRect(option.rect).adjusted(-4, -4, 4, 4).contains(mouse->position().toPoint());
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Space or Select toggles the row the event came for; other keys go on to the view.
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        toggle(index);
        return true;
    }
    default:
        return false;
    }
}

// A row that has left the order does nothing. The model receives a copy of the record, not a
// reference into its own list.
void ServiceOrderDelegate::toggle(const QModelIndex& index)
{
    // Read at the moment of the click: the row stands for the service shown there now.
    if (const ServiceRecord* service = m_items.service(index.row()))
        m_model.toggleInternet(ServiceRecord(*service));
}

bool ServiceOrderDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
    const QStyleOptionViewItem& option, const QModelIndex& index)
{
    // Help events other than tooltips, such as What's This, go to the base class.
    if (!event || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const ServiceRecord* service = m_items.service(index.row());
    QString help;
    // The tick area comes first, then the risk mark widened by 3 points, then the name. The name
    // gets a tooltip only when it was drawn cut short, and the full name then goes through
    // PlainText::toolTip.
    if (tickRect(option.rect).adjusted(-4, -4, 4, 4).contains(event->pos()))
        help = kTickHelp;
    else if (service
        && riskMarkRect(option.rect, *service).adjusted(-3, -3, 3, 3).contains(event->pos()))
        help = kRiskHelp;
    else if (service && nameRect(option.rect, *service).contains(event->pos())
        && shownName(nameRect(option.rect, *service), *service)
            != OutsideText::oneLine(service->name))
        help = PlainText::toolTip(OutsideText::oneLine(service->name));
    // Where there is no help, any tooltip already showing is hidden and the event still counts as
    // handled.
    if (help.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), help, view);
    return true;
}
