// The recommended-order confirmation: its lines, their wrapping within the panel's width,
// the list's cap with thousands of services, and its two keys.

#include "current/OrderConfirmation.h"
#include "shell/Frames.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Builds count lines ranked 1 to count and named "VLAN 1", "VLAN 2" and so on, none with a former
// place.
QList<AppModel::OrderLine> numbered(int count)
{
    QList<AppModel::OrderLine> lines;
    for (int i = 1; i <= count; ++i)
        lines.append({i, QStringLiteral("VLAN ") + QString::number(i), std::nullopt});
    return lines;
}

} // namespace

TEST(OrderConfirmation, ShowsTheRankTheNameAndTheFormerPlaceOfAServiceThatMoves)
{
    // Each OrderLine is a rank, a name and an optional former place. lead is the rank as text, and
    // trail reads "was N" only when a former place is set: {2, Wi-Fi, 5} gives lead "2" and trail
    // "was 5". The markup characters in the third name must come back unchanged in text.
    const struct {
        AppModel::OrderLine line;
        const char* lead;
        const char* trail;
    } table[] = {
        {{1, QStringLiteral("Ethernet"), std::nullopt}, "1", ""},
        {{2, QStringLiteral("Wi-Fi"), 5}, "2", "was 5"},
        {{12, QStringLiteral("A & B <b>"), 3}, "12", "was 3"},
    };
    for (const auto& row : table) {
        const LineList::Line shown = OrderConfirmation::line(row.line);
        EXPECT_EQ(shown.text, row.line.name);
        EXPECT_EQ(shown.lead, QString::fromUtf8(row.lead));
        EXPECT_EQ(shown.trail, QString::fromUtf8(row.trail));
        EXPECT_TRUE(shown.symbol.isEmpty());
    }
}

TEST(OrderConfirmation, ALongNameWrapsWithinTheWidthAndALongListScrolls)
{
    QList<AppModel::OrderLine> lines = numbered(3);
    // Row 1 becomes three 40-letter words. At the panel's 480 px width it must wrap to at least
    // three lines, while row 0 stays one line high.
    lines[1].name = QString(40, u'x') + QStringLiteral(" ") + QString(40, u'y')
        + QStringLiteral(" ") + QString(40, u'z');
    lines[1].was = 3;
    OrderConfirmation panel(lines, {}, {});
    const QSize size = fittingSize(&panel);
    EXPECT_EQ(size.width(), 480);
    panel.setFixedSize(size);
    panel.show();
    const int oneLine = panel.list()->fontMetrics().height();
    const int width = panel.list()->viewport()->width();
    EXPECT_EQ(panel.list()->lineHeight(0, width), oneLine);
    EXPECT_GE(panel.list()->lineHeight(1, width), 3 * oneLine);

    // All 4100 lines are kept and the width stays 480. The list's height stops at 420, so the
    // remaining lines scroll.
    panel.setLines(numbered(4100));
    EXPECT_EQ(panel.list()->lines().size(), 4100);
    EXPECT_EQ(fittingSize(&panel).width(), 480);
    panel.setFixedSize(fittingSize(&panel));
    QApplication::processEvents();
    EXPECT_EQ(panel.list()->height(), 420);
    EXPECT_GT(panel.list()->verticalScrollBar()->maximum(), 0);
}

TEST(OrderConfirmation, ReturnAppliesAndEscapeCancelsOnce)
{
    // The panel is shown in a Popover anchored to a visible widget. Return confirms once and
    // Escape then cancels once, and neither key also fires the other callback.
    QWidget anchor;
    anchor.resize(200, 30);
    anchor.show();
    int cancelled = 0;
    int confirmed = 0;
    auto* panel = new OrderConfirmation(
        numbered(2), [&] { ++cancelled; }, [&] { ++confirmed; });
    EXPECT_EQ(panel->cancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(panel->confirmButton()->text(), QStringLiteral("Apply"));
    Popover popover(&anchor, panel, [] {});
    popover.present();
    QTest::keyClick(&popover, Qt::Key_Return);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(cancelled, 0);
    QTest::keyClick(&popover, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(confirmed, 1);
}

TEST(OrderConfirmation, RowsThatWrapNeverOverlap)
{
    // Long enough that the list scrolls: its scroll bar narrows the rows after they were
    // first placed, and the names wrap to more lines.
    const QString word300(300, u'w');
    // Eight groups of "Stage " plus 40 x's give text that can break. The megabyte name has no
    // break point, and hostile adds an override and a newline.
    const QString spaced = QString(QStringLiteral("Stage ") + QString(40, u'x') + u' ').repeated(8);
    const QString megabyte(1024 * 1024, u'm');
    QList<AppModel::OrderLine> lines;
    int rank = 0;
    const QString hostile = word300 + QStringLiteral("\u202E\nB");
    for (const QString& name : {word300, spaced, megabyte, hostile})
        for (int i = 0; i < 3; ++i)
            lines.append({++rank, name, rank % 2 ? std::optional<int>(rank + 9) : std::nullopt});
    OrderConfirmation panel(lines, {}, {});
    panel.setFixedSize(fittingSize(&panel));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    LineList* list = panel.list();
    const int width = list->viewport()->width();
    QRect previous;
    // Rows are walked from top to bottom. Each row must start below the previous row's bottom
    // edge.
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        const QRect rect = list->visualRect(index);
        SCOPED_TRACE(row);
        // Each row is as tall as its wrapped text at the width it is drawn in.
        EXPECT_GE(rect.height(), list->lineHeight(row, width)) << rect.height();
        if (row > 0) {
            EXPECT_GT(rect.top(), previous.bottom());
        }
        previous = rect;
    }
}
