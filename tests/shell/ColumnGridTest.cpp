#include "shell/ColumnGrid.h"
#include "shell/Theme.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <cmath>

#include <gtest/gtest.h>

using ColumnGrid::Column;
using ColumnGrid::Table;

TEST(ColumnGrid, CurrentTabColumnsLineUpInBothTablesAndTheFootBar)
{
    for (const double name : {180.0, 212.4}) {
        const int n = int(std::ceil(name));
        EXPECT_EQ(ColumnGrid::width(Column::name, Table::vlans, name), n);
        EXPECT_EQ(ColumnGrid::width(Column::name, Table::adapters, name), n + 132);
        // The IPv4 column and every one after it start at the same place in both tables.
        for (Column column : {Column::ipv4, Column::ipv6, Column::on, Column::more}) {
            EXPECT_EQ(ColumnGrid::leading(column, Table::adapters, name),
                ColumnGrid::leading(column, Table::vlans, name));
        }
        EXPECT_EQ(
            ColumnGrid::leading(Column::ipv4, Table::vlans, name), 18 + 22 + 64 + n + 122 + 40);
        EXPECT_EQ(ColumnGrid::footWidth(name), n + 940);
        EXPECT_EQ(ColumnGrid::footWidth(name) + 18,
            ColumnGrid::leading(Column::on, Table::vlans, name) + 30);
    }
    EXPECT_FALSE(ColumnGrid::has(Table::adapters, Column::parent));
}

// The foot bar's "Save all…" frame stands under the rows' Save and More… cells, and the
// button it holds fits in it at the foot bar's font.
TEST(ColumnGrid, SaveAllCoversTheSaveAndMoreCellsAndItsButtonFits)
{
    const double name = 180;
    EXPECT_EQ(ColumnGrid::leading(Column::save, Table::vlans, name) + ColumnGrid::saveAllWidth(),
        ColumnGrid::leading(Column::more, Table::vlans, name)
            + ColumnGrid::width(Column::more, Table::vlans, name));
    QPushButton button(QStringLiteral("Save all…"));
    button.setFont(Theme::font(12));
    EXPECT_LE(button.sizeHint().width(), ColumnGrid::saveAllWidth());
}

// Every cell of a build line is wide enough for what is typed into it: the widest text each
// column takes, in the build rows' font, fits.
TEST(ColumnGrid, BuildCellsHoldTheWidestTextTheyTake)
{
    const QFontMetrics metrics(Theme::font(13));
    const struct {
        Column column;
        QString widest;
    } cells[] = {
        {Column::device, QStringLiteral("4094")},
        {Column::ipv4, QStringLiteral("Manual")},
        {Column::address, QStringLiteral("255.255.255.255")},
        {Column::subnetMask, QStringLiteral("255.255.255.255")},
        {Column::router, QStringLiteral("255.255.255.255")},
    };
    for (const auto& cell : cells) {
        if (!ColumnGrid::has(Table::build, cell.column))
            continue;
        EXPECT_LT(metrics.horizontalAdvance(cell.widest),
            ColumnGrid::width(cell.column, Table::build, 200))
            << cell.widest.toStdString();
    }
}

TEST(ColumnGrid, LinePlacesCellsOnTheGridAndFollowsTheNameWidth)
{
    QWidget line;
    auto* layout = new QHBoxLayout(&line);
    ColumnLine grid(layout, Table::vlans, 180);
    auto* select = new QCheckBox(&line);
    auto* tag = new QLabel(QStringLiteral("TAG"), &line);
    auto* name = new QLabel(QStringLiteral("NAME"), &line);
    auto* parent = new QLabel(QStringLiteral("PARENT"), &line);
    auto* block = new QLabel(QStringLiteral("six columns"), &line);
    grid.add(Column::select, select, Qt::AlignCenter);
    grid.add(Column::device, tag);
    grid.add(Column::name, name);
    grid.add(Column::parent, parent);
    grid.addSpan(Column::ipv4, Column::on, block);
    grid.addRest();
    line.resize(1400, 30);
    line.show();
    QApplication::processEvents();
    const auto leftOf = [&line](QWidget* w) { return w->mapTo(&line, QPoint(0, 0)).x(); };
    EXPECT_EQ(leftOf(tag), ColumnGrid::leading(Column::device, Table::vlans, 180));
    EXPECT_EQ(leftOf(parent), ColumnGrid::leading(Column::parent, Table::vlans, 180));
    EXPECT_EQ(block->width(), 692);
    // The checkbox sits in the middle of its 22-point cell.
    EXPECT_NEAR(leftOf(select) + select->width() / 2.0, 18 + 11, 1.0);

    grid.setNameWidth(240);
    QApplication::processEvents();
    EXPECT_EQ(name->width(), 240);
    EXPECT_EQ(leftOf(block), ColumnGrid::leading(Column::ipv4, Table::vlans, 240));
}
