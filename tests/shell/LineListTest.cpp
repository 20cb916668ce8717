/*
 * Tests LineList, a view that shows plain text lines, one per model row, and sizes itself to them
 * up to a fixed cap. The tests check its height for empty, short, wrapped and 4094-line content,
 * and that a popover holding it keeps few widgets and still confirms on Return. They also check
 * that lines are shown and copied verbatim, that the model resets only on a change, that nothing
 * is drawn in the right margin, and that every symbol name used for planned changes and panels
 * paints something.
 */
#include "shell/LineList.h"
#include "shell/Frames.h"
#include "shell/PanelLayout.h"
#include "shell/Symbols.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Builds count distinct lines, from "Delete VLAN 1 on en5" up to the given number.
QStringList manyLines(int count)
{
    QStringList lines;
    for (int tag = 1; tag <= count; ++tag)
        lines.append(
            QStringLiteral("Delete VLAN ") + QString::number(tag) + QStringLiteral(" on en5"));
    return lines;
}

} // namespace

TEST(LineList, HeightFollowsItsLinesUpToTheCap)
{
    LineList list(LineList::Style{});
    const int line = list.fontMetrics().height();
    // Empty: only the margins.
    EXPECT_EQ(list.heightForWidth(480), 28);
    list.setTexts({QStringLiteral("Turn 1010 - Control (DOCK) on"),
        QStringLiteral("Turn 1010 - Control (DOCK) on")});
    EXPECT_EQ(list.model()->rowCount(), 2);
    // Two lines add two font lines and one gap of 5; with a 16-pixel font that is 28 + 32 + 5 =
    // 65.
    EXPECT_EQ(list.heightForWidth(480), 28 + 2 * line + 5);

    // A line wider than the list wraps: it takes more room, never less.
    list.setTexts({QString(QStringLiteral("Rename 1010 - Control (DOCK) ")).repeated(8)});
    EXPECT_GT(list.heightForWidth(480), 28 + 3 * line);
    EXPECT_GT(list.lineHeight(0, 480), 3 * line);

    // 4094 lines stop at the 220-pixel cap, while the content grows past 4094 font lines and the
    // rest scrolls.
    list.setTexts(manyLines(4094));
    EXPECT_EQ(list.heightForWidth(480), 220);
    EXPECT_GT(list.contentHeight(480), 4094 * line);
}

TEST(LineList, ShowsThousandsOfLinesWithoutAWidgetPerLine)
{
    auto* panel = new PanelLayout(480, Theme::popoverPanel());
    panel->setTitle(QStringLiteral("Delete 4094 VLANs?"));
    auto* list = new LineList(LineList::Style{}, panel);
    panel->addBlock(list);
    int confirmed = 0;
    QObject::connect(panel->addConfirmButton(QStringLiteral("Delete"), true), &QPushButton::clicked,
        [&confirmed] { ++confirmed; });
    QWidget window;
    window.resize(300, 40);
    window.show();
    // The popover shows the panel over the window, and processEvents lets it lay out before the
    // widgets are counted.
    Popover popover(&window, panel, [] {});
    list->setTexts(manyLines(4094));
    popover.present();
    QApplication::processEvents();
    // Fewer than 30 child widgets for 4094 lines shows that the lines are drawn rather than built
    // as widgets.
    EXPECT_LT(panel->findChildren<QWidget*>().size(), 30);
    EXPECT_EQ(list->height(), 220);

    // The list keeps the keys of the panel: Return still confirms, once.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(confirmed, 1);
    popover.dismissByOwner();
}

TEST(LineList, LinesAreVerbatimAndCanBeCopied)
{
    LineList list(LineList::Style{});
    // Characters that look like markup, an ampersand and curly quotes must be stored exactly as
    // given.
    const QStringList texts{QStringLiteral("Rename “R&D” to <b>50%</b>"), QStringLiteral("second"),
        QStringLiteral("third")};
    list.setTexts(texts);
    EXPECT_EQ(list.model()->index(0, 0).data().toString(), texts[0]);
    // Rows 0 and 2 are selected. The copy joins them with a newline in row order and skips the
    // unselected row.
    list.selectionModel()->select(list.model()->index(0, 0), QItemSelectionModel::Select);
    list.selectionModel()->select(list.model()->index(2, 0), QItemSelectionModel::Select);
    QTest::keySequence(&list, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), texts[0] + QStringLiteral("\nthird"));

    // The same lines again change nothing: the view is not rebuilt.
    QSignalSpy reset(list.model(), &QAbstractItemModel::modelReset);
    // Setting equal texts leaves the model alone, while different texts reset it once.
    list.setTexts(texts);
    EXPECT_EQ(reset.count(), 0);
    list.setTexts(manyLines(2));
    EXPECT_EQ(reset.count(), 1);
}

TEST(Symbols, EveryPlannedChangeKindDrawsItsSymbol)
{
    // Each change kind value from 0 through setHardware must map to a symbol name that Symbols
    // knows.
    for (int kind = 0; kind <= int(PlannedChange::Kind::setHardware); ++kind) {
        const QString name = Symbols::forChange(PlannedChange::Kind(kind));
        ASSERT_TRUE(Symbols::has(name)) << kind;
    }
    for (const char* name : {"exclamationmark.triangle.fill", "lock.fill", "arrow.right",
             "info.circle", "checkmark.shield.fill", "trash", "power", "network"}) {
        // Each named symbol is painted in the accent colour onto a clear 16 × 16 image, and more
        // than 12 pixels with any alpha count as drawn.
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Symbols::icon(QString::fromLatin1(name), Theme::Colour::accent)
            .paint(&painter, image.rect());
        painter.end();
        int inked = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x)
                inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
        EXPECT_GT(inked, 12) << name;
    }
}

TEST(LineList, AWordWiderThanTheListWrapsInsteadOfRunningPastTheEdge)
{
    const LineList::Style style;
    LineList list(style);
    list.setFixedWidth(480);
    // A 300-letter word with no break point is far wider than the 480-pixel list.
    const QString name = QString(300, u'n');
    list.setTexts({QStringLiteral("Create VLAN 1010 named “") + name + QStringLiteral("” on en5"),
        QStringLiteral("Turn on 1020 - Net")});
    list.setFixedHeight(list.heightForWidth(480));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const int width = list.viewport()->width();
    const int line = list.fontMetrics().height();
    // The usable text width inside the viewport; each piece of the broken word fills at most this
    // width.
    const int room = list.textWidth(width);
    const int needed = list.fontMetrics().horizontalAdvance(name);
    // Every piece of the word on a line of its own width, the short line on one line.
    EXPECT_GE(list.lineHeight(0, width), (needed / room + 1) * line);
    EXPECT_EQ(list.lineHeight(1, width), line);
    EXPECT_EQ(list.contentHeight(width),
        2 * style.margin + list.lineHeight(0, width) + style.spacing + line);

    // Nothing is drawn in the right margin.
    const QImage picture = list.viewport()->grab().toImage();
    // The top-right pixel gives the background colour, and every column from one past the margin's
    // inner edge to the right edge must match it.
    const QRgb background = picture.pixel(picture.width() - 1, 0);
    for (int x = width - style.margin + 1; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            ASSERT_EQ(picture.pixel(x, y), background) << x << "," << y;
}
