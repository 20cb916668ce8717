/*
 * Builds the service order sheet: a panel with the badge in its head, a column header over a
 * ServiceOrderListView and an issue line, and a footer with the recommended-order button and Done.
 * Column widths are measured from the model's order, capped so the sheet fits the window at its
 * narrowest width. They are pushed to the header labels, the list's delegate and the panel
 * together whenever the order changes, so labels and painted cells line up. The explanation, the
 * error and the footer each follow their own model signal, and Done only tells the model to stop
 * showing the sheet.
 */
#include "current/ServiceOrderSheet.h"

#include "current/RecommendedOrderButton.h"
#include "current/ServiceOrderBadge.h"
#include "model/AppModel.h"
#include "shell/ContentView.h"
#include "shell/Frames.h"
#include "shell/IssueLine.h"
#include "shell/OutsideText.h"
#include "shell/PanelLayout.h"
#include "shell/PlainText.h"
#include "shell/Separators.h"
#include "shell/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

Theme::PanelMetrics sheetMetrics()
{
    // Starts from the shared sheet panel look and changes only the spacing and body margins.
    Theme::PanelMetrics metrics = Theme::sheetPanel();
    metrics.headSpacing = 8;
    metrics.bodyMargins = QMargins(20, 14, 20, 10);
    metrics.bodySpacing = 0;
    return metrics;
}

// A long service name must not make the sheet wider than the window it is shown on, at its
// narrowest: it keeps 20 points of the window on each side.
int widestSheet(const AppModel& model)
{
    return ContentView::minimumWidthFor(model.nameColumnWidth()) - 2 * 20;
}

} // namespace

ServiceOrderSheet::ServiceOrderSheet(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_columns(ServiceOrderColumns::measure(model.serviceOrder(), widestSheet(model)))
    , m_panel(new PanelLayout(m_columns.sheetWidth(), sheetMetrics(), this))
    , m_badge(new ServiceOrderBadge(model, m_panel))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_panel);

    m_panel->setTitle(QStringLiteral("Service order"));
    m_panel->headLayout()->addWidget(m_badge);
    // Must come before the calls below: showError, refreshOrder and refreshFooter use the list,
    // header labels and issue line that it creates.
    makeListBlock();

    // The confirmation opens above the button, inside the sheet, as the strip's does.
    m_apply = new RecommendedOrderButton(model, Popover::Side::above, m_panel);
    m_panel->addLeading(m_apply);
    m_done = m_panel->addConfirmButton(QStringLiteral("Done"));
    // Done closes nothing itself; the model's flag decides whether the sheet is shown.
    connect(m_done, &QPushButton::clicked, this, [this] { m_model.setShowingServiceOrder(false); });

    // The explanation names the selected Location and is rebuilt whenever that changes.
    const auto explain = [this] { m_panel->setDetail(explanation(m_model.selectedLocation())); };
    explain();
    connect(&m_model, &AppModel::selectedLocationChanged, this, explain);
    connect(&m_model, &AppModel::serviceOrderChanged, this, [this] { refreshOrder(); });
    connect(&m_model, &AppModel::orderNeedsFixingChanged, this, [this] { refreshFooter(); });
    const auto showError = [this] { m_error->setIssue(m_model.orderError()); };
    showError();
    connect(&m_model, &AppModel::orderErrorChanged, this, showError);
    refreshOrder();
    refreshFooter();
}

QString ServiceOrderSheet::explanation(const QString& location)
{
    // The location name is put into the sentence through OutsideText::sentence.
    return OutsideText::sentence(
        u"The services in %1, highest first. macOS gives the internet to the highest one that "
        u"has a route to it. Tick the ones that reach the internet where you are, and drag a "
        u"row to move it: the new order is written straight away.",
        {location});
}

QWidget* ServiceOrderSheet::makeHeader()
{
    auto* header = new QWidget(m_panel);
    auto* row = new QHBoxLayout(header);
    // The side margins and spacing repeat listInset and gap, so each label starts where the
    // delegate paints its column.
    row->setContentsMargins(ServiceOrderColumns::listInset, 0, ServiceOrderColumns::listInset, 5);
    row->setSpacing(ServiceOrderColumns::gap);
    // The labels follow the order of the widths array in refreshOrder, which sets their widths by
    // index.
    const std::pair<const char*, Qt::Alignment> labels[]
        = {{"#", Qt::AlignRight}, {"Internet", Qt::AlignHCenter}, {"Service", Qt::AlignLeft},
            {"Interface", Qt::AlignLeft}, {"IPv4", Qt::AlignLeft}};
    for (const auto& [text, alignment] : labels) {
        auto* label = new QLabel(header);
        Theme::columnLabel(label, QString::fromUtf8(text));
        label->setAlignment(alignment | Qt::AlignVCenter);
        row->addWidget(label);
        m_headerLabels.append(label);
    }
    row->addStretch(1);
    return header;
}

void ServiceOrderSheet::makeListBlock()
{
    // The header, its separator, the list and the issue line stack in one block of the panel.
    QVBoxLayout* block = m_panel->addBlock();
    m_header = makeHeader();
    block->addWidget(m_header);
    block->addWidget(new HeaderSeparator(m_panel));
    m_list = new ServiceOrderListView(m_model, m_panel);
    block->addWidget(m_list);
    block->addSpacing(8);
    m_error = new IssueLine(m_panel);
    block->addWidget(m_error);
}

void ServiceOrderSheet::refreshOrder()
{
    m_columns = ServiceOrderColumns::measure(m_model.serviceOrder(), widestSheet(m_model));
    // Rank, Internet and Interface keep fixed widths; only Service and Address follow the measured
    // texts.
    const int widths[] = {ServiceOrderColumns::rankWidth, ServiceOrderColumns::internetWidth,
        m_columns.serviceWidth, ServiceOrderColumns::interfaceWidth, m_columns.addressWidth};
    for (int i = 0; i < m_headerLabels.size(); ++i)
        m_headerLabels[i]->setFixedWidth(widths[i]);
    m_list->delegate()->setColumns(m_columns);
    // The list's height follows the number of services, up to 18 and a half rows.
    m_list->setFixedHeight(ServiceOrderColumns::listHeight(m_model.serviceOrder().size()));
    m_list->viewport()->update();
    const int width = m_columns.sheetWidth();
    // The panel and the widget are both fixed to the sheet width, so the sheet grows and shrinks
    // with its longest name.
    m_panel->setFixedWidth(width);
    setFixedWidth(width);
}

void ServiceOrderSheet::refreshFooter()
{
    const bool needsFixing = m_model.orderNeedsFixing();
    // The apply button is enabled only when the model says the order needs fixing, and its tooltip
    // says which case applies.
    m_apply->setEnabled(needsFixing);
    m_apply->setToolTip(needsFixing
            ? QStringLiteral("Internet first, then the adapters, then the closed VLANs")
            : QStringLiteral("The order is already the recommended one"));
}
