/*
 * Builds a table's column header row through a ColumnLine, which places each title in its column
 * of the VLAN or adapter grid. It also keeps the select-all box in step with the table's rows and
 * selection.
 */
#include "current/ColumnHeader.h"

#include "model/ServiceEdit.h"
#include "shell/CapsuleLabel.h"
#include "shell/ColumnGrid.h"
#include "shell/PlainText.h"
#include "shell/StatusDot.h"
#include "shell/Symbols.h"
#include "shell/Theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

ColumnHeader::ColumnHeader(const QString& first, bool vlans, QWidget* parent)
    : QWidget(parent)
{
    using C = ColumnGrid::Column;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 5);
    m_line = std::make_unique<ColumnLine>(
        row, vlans ? ColumnGrid::Table::vlans : ColumnGrid::Table::adapters, 210);
    m_selectAll = new QCheckBox(this);
    m_selectAll->setToolTip(
        vlans ? QStringLiteral("Select every VLAN") : QStringLiteral("Select every adapter"));
    m_line->add(C::select, m_selectAll, Qt::AlignCenter);

    const auto title = [&](C column, const QString& text) {
        auto* label = new QLabel(this);
        Theme::columnLabel(label, text);
        m_line->add(column, label);
        return label;
    };
    title(C::device, first);
    m_name = title(C::name, QStringLiteral("Name"));
    // Only the VLAN table has a Parent column.
    if (vlans)
        title(C::parent, QStringLiteral("Parent"));
    title(C::ipv4, QStringLiteral("IPv4"));
    title(C::address, QStringLiteral("Address"));
    title(C::subnetMask, QStringLiteral("Subnet mask"));
    title(C::router, QStringLiteral("Router"));
    title(C::ipv6, QStringLiteral("IPv6"));
    title(C::on, QStringLiteral("On"));
    m_line->addRest();

    connect(m_selectAll, &QCheckBox::clicked, this, &ColumnHeader::selectAllClicked);
    // Starts unchecked and disabled until the table reports rows.
    setSelection(false, false);
}

ColumnHeader::~ColumnHeader() = default;

void ColumnHeader::setNameWidth(double nameWidth)
{
    m_line->setNameWidth(nameWidth);
}

void ColumnHeader::setSelection(bool allSelected, bool hasRows)
{
    // Blocking signals keeps these programmatic updates from emitting the box's change signals.
    const QSignalBlocker quiet(m_selectAll);
    // With no rows the box is never checked, even when allSelected is true, and it cannot be
    // clicked.
    m_selectAll->setChecked(hasRows && allSelected);
    m_selectAll->setEnabled(hasRows);
}
