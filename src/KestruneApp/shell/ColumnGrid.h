#pragma once
// The column grids the tables' lines follow, so that a header, every row and a foot bar line
// up: items 10 points apart, 18 points in from the left and right. The Current tab's tables
// (adapters, VLANs) and the Add VLANs tab's build rows each have their own grid; the name
// column follows the model's name width, every other width is fixed here once.

#include <QList>

#include <vector>

class QHBoxLayout;
class QWidget;

namespace ColumnGrid
{

enum class Column {
    select,
    device, // the device in the adapter table, the tag in the VLAN table and the build rows
    name,
    parent,
    ipv4,
    address,
    subnetMask,
    router,
    ipv6,
    on,
    save,
    more,
    dns,
};

enum class Table { adapters, vlans, build };

constexpr int gap = 10;
// From the window's edges to the first and last item of a line: the tables' lines, and the
// bars and group lines above and below them, so that all of them start at one edge.
constexpr int inset = 18;
// The adapter table's name column takes the parent column and its gap.
constexpr int adapterNameExtra = 122 + gap;

// The columns of a table, left to right.
const QList<Column>& columns(Table table);
bool has(Table table, Column column);
// A column's width; the name column is `nameWidth` (rounded up) in the VLAN table and the
// build rows, and 132 points more in the adapter table.
int width(Column column, Table table, double nameWidth);
// From the leading edge of `first` to the trailing edge of `last`, the gaps between included.
int span(Column first, Column last, Table table, double nameWidth);
// The leading edge of a column, measured from the line's left edge (the inset included).
int leading(Column column, Table table, double nameWidth);

// The foot bar's left part ends where the rows' On column ends: the name column plus 940.
int footWidth(double nameWidth);
// The foot bar's "Save all…" frame covers the Save and More… columns: 138 points.
int saveAllWidth();

} // namespace ColumnGrid

// One line of a grid: places widgets in their columns' cells in a horizontal layout and
// re-sizes the name cells when the name width changes. A widget fills its cell unless an
// alignment is given; then it sits in a cell of the column's width with that alignment.
class ColumnLine
{
public:
    // Sets the layout's spacing and its left and right margins (top and bottom are kept).
    ColumnLine(QHBoxLayout* layout, ColumnGrid::Table table, double nameWidth);

    void add(ColumnGrid::Column column, QWidget* widget, int alignment = 0);
    // One widget in place of the columns from `first` to `last` (a block standing for them).
    void addSpan(ColumnGrid::Column first, ColumnGrid::Column last, QWidget* widget);
    // The flexible space that ends the line; `minimum` points at least.
    void addRest(int minimum = 0);
    void setNameWidth(double nameWidth);
    ColumnGrid::Table table() const { return m_table; }

private:
    struct Cell {
        QWidget* widget;
        ColumnGrid::Column first;
        ColumnGrid::Column last;
    };

    QHBoxLayout* m_layout;
    ColumnGrid::Table m_table;
    double m_nameWidth;
    std::vector<Cell> m_cells;
};
