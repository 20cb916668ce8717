/*
 * Holds each table's column order and widths and derives spans and leading edges from them.
 * ColumnLine applies those widths to the widgets of one horizontal layout and remembers each
 * cell's first and last column, so that a later name-width change can re-size every cell by
 * recomputing its span.
 */
#include "shell/ColumnGrid.h"

#include <QHBoxLayout>
#include <QWidget>

#include <cmath>

namespace ColumnGrid
{

const QList<Column>& columns(Table table)
{
    using C = Column;
    // The lists are built once on first call and returned by reference, so callers may keep the
    // reference.
    static const QList<Column> adapters{C::select, C::device, C::name, C::ipv4, C::address,
        C::subnetMask, C::router, C::ipv6, C::on, C::save, C::more};
    static const QList<Column> vlans{C::select, C::device, C::name, C::parent, C::ipv4, C::address,
        C::subnetMask, C::router, C::ipv6, C::on, C::save, C::more};
    static const QList<Column> build{
        C::device, C::name, C::ipv4, C::address, C::subnetMask, C::router, C::dns};
    switch (table) {
    case Table::adapters:
        return adapters;
    case Table::vlans:
        return vlans;
    case Table::build:
        return build;
    }
    // Reached only when `table` holds a value outside the enum; the VLAN grid is then used.
    return vlans;
}

bool has(Table table, Column column)
{
    return columns(table).contains(column);
}

int width(Column column, Table table, double nameWidth)
{
    switch (column) {
    case Column::select:
        return 22;
    case Column::device:
        return 64;
    case Column::name: {
        // Rounded up so a fractional name width never clips: 87.2 becomes 88, and in the adapter
        // table 88 + 132 = 220.
        const int name = int(std::ceil(nameWidth));
        return table == Table::adapters ? name + adapterNameExtra : name;
    }
    case Column::parent:
        return 122;
    case Column::ipv4:
        return 100;
    case Column::address:
    case Column::subnetMask:
    case Column::router:
        return 124;
    case Column::ipv6:
        return 140;
    case Column::on:
        return 30;
    case Column::save:
        return 58;
    case Column::more:
        return 70;
    case Column::dns:
        return 150;
    }
    // Reached only for a value outside the enum.
    return 0;
}

int span(Column first, Column last, Table table, double nameWidth)
{
    const QList<Column>& all = columns(table);
    const qsizetype from = all.indexOf(first);
    const qsizetype to = all.indexOf(last);
    int total = 0;
    // A gap precedes each column but the first. A column missing from the table gives index -1,
    // which ends the loop before its first step, as does `first` after `last`; the span is then 0.
    // Save to More in the VLAN table: 58 + 10 + 70 = 138.
    for (qsizetype i = from; i >= 0 && i <= to; ++i)
        total += width(all[i], table, nameWidth) + (i > from ? gap : 0);
    return total;
}

int leading(Column column, Table table, double nameWidth)
{
    const QList<Column>& all = columns(table);
    const qsizetype at = all.indexOf(column);
    // Covers both the first column (index 0) and one absent from the table (index -1): each starts
    // at the inset.
    if (at <= 0)
        return inset;
    // The device column in the adapter table: 18 + 22 + 10 = 50.
    return inset + span(all.first(), all[at - 1], table, nameWidth) + gap;
}

int footWidth(double nameWidth)
{
    return span(Column::select, Column::on, Table::vlans, nameWidth);
}

int saveAllWidth()
{
    // Neither Save nor More depends on the name width, so 0 is passed.
    return span(Column::save, Column::more, Table::vlans, 0);
}

} // namespace ColumnGrid

ColumnLine::ColumnLine(QHBoxLayout* layout, ColumnGrid::Table table, double nameWidth)
    : m_layout(layout)
    , m_table(table)
    , m_nameWidth(nameWidth)
{
    // The trailing inset is the last item of the line (addRest), not a margin: it may pass
    // under a vertical scroll bar, where a margin would squeeze the cells out of their columns.
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(ColumnGrid::inset, margins.top(), 0, margins.bottom());
    layout->setSpacing(ColumnGrid::gap);
}

void ColumnLine::add(ColumnGrid::Column column, QWidget* widget, int alignment)
{
    QWidget* cell = widget;
    // An aligned widget goes into a plain container on the widget's parent; the container takes
    // the column width and the widget keeps its own size inside it.
    if (alignment != 0) {
        cell = new QWidget(widget->parentWidget());
        auto* inside = new QHBoxLayout(cell);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->setSpacing(0);
        inside->addWidget(widget, 0, Qt::Alignment(alignment));
    }
    // Kept as a one-column span, so setNameWidth re-sizes it like any spanned cell; a one-column
    // span equals that column's width.
    m_cells.push_back({cell, column, column});
    cell->setFixedWidth(ColumnGrid::width(column, m_table, m_nameWidth));
    m_layout->addWidget(cell);
}

void ColumnLine::addSpan(ColumnGrid::Column first, ColumnGrid::Column last, QWidget* widget)
{
    m_cells.push_back({widget, first, last});
    widget->setFixedWidth(ColumnGrid::span(first, last, m_table, m_nameWidth));
    m_layout->addWidget(widget);
}

void ColumnLine::addRest(int minimum)
{
    // The expanding spacer takes the spare width after the fixed cells; the second spacer, never
    // wider than the inset, forms the trailing inset.
    m_layout->addItem(
        new QSpacerItem(minimum, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    m_layout->addItem(
        new QSpacerItem(ColumnGrid::inset, 0, QSizePolicy::Maximum, QSizePolicy::Minimum));
}

void ColumnLine::setNameWidth(double nameWidth)
{
    // An exact comparison: any different value re-sizes all cells.
    if (nameWidth == m_nameWidth)
        return;
    m_nameWidth = nameWidth;
    // Every cell is recomputed, not only name cells; cells without the name column get the same
    // width again.
    for (const Cell& cell : m_cells) {
        cell.widget->setFixedWidth(ColumnGrid::span(cell.first, cell.last, m_table, m_nameWidth));
    }
}
