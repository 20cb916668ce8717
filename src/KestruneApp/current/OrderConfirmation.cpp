/*
 * Builds the order confirmation as a PanelLayout, sized and measured like ChangeConfirmation,
 * holding one LineList and a Cancel/Apply pair. Each AppModel::OrderLine is turned into a list
 * line by line(). setLines keeps the given lines for lines() and hands the converted ones to the
 * list, and the constructor fills the first lines through the same path.
 */
#include "current/OrderConfirmation.h"

#include "current/ChangeConfirmation.h"
#include "shell/PanelLayout.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace
{

LineList::Style listStyle()
{
    LineList::Style style;
    style.points = 11;
    style.margin = 14;
    style.spacing = 5;
    style.symbolWidth = 22; // the rank, at the trailing edge of its column
    style.symbolGap = 8;
    style.trailGap = 8;
    style.maximumHeight = 420;
    return style;
}

} // namespace

OrderConfirmation::OrderConfirmation(const QList<AppModel::OrderLine>& lines,
    std::function<void()> cancel, std::function<void()> confirm, QWidget* parent)
    : QWidget(parent)
    , m_panel(new PanelLayout(ChangeConfirmation::panelWidth, ChangeConfirmation::metrics(), this))
    , m_list(new LineList(listStyle(), m_panel))
{
    setFixedWidth(ChangeConfirmation::panelWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_panel);

    m_panel->setTitle(QStringLiteral("Apply the recommended order?"));
    m_panel->setDetail(QStringLiteral(
        "Internet first, then the adapters, then the closed VLANs. Nothing has changed yet."));
    m_panel->addBlock(m_list);
    // The two actions are moved into the panel's buttons, and the pair it returns becomes m_cancel
    // and m_confirm.
    std::tie(m_cancel, m_confirm) = m_panel->addCancelAndConfirm(
        QStringLiteral("Apply"), false, std::move(cancel), std::move(confirm));
    setLines(lines);
}

LineList::Line OrderConfirmation::line(const AppModel::OrderLine& line)
{
    LineList::Line shown;
    shown.text = line.name;
    shown.lead = QString::number(line.rank);
    // Example: rank 2, formerly 5, shows as "2", the name, then "was 5"; a line with no former
    // place has no trail.
    if (line.was)
        shown.trail = QStringLiteral("was ") + QString::number(*line.was);
    return shown;
}

void OrderConfirmation::setLines(const QList<AppModel::OrderLine>& lines)
{
    m_lines = lines;
    QList<LineList::Line> shown;
    shown.reserve(lines.size());
    for (const AppModel::OrderLine& each : lines)
        shown.append(line(each));
    m_list->setLines(shown);
}
