// The import sheet's preview list: a name longer than its cell is cut short with "…" and
// gives its whole name as the help text of that cell.

#include "add/ImportProfileSheet.h"

#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

TEST(ImportPreviewList, ANameWiderThanItsCellIsCutShortWithTheWholeNameAsHelp)
{
    const QString longName = QStringLiteral("1010 - ") + QString(300, u'n');
    const LineList::Style style = ImportProfileSheet::previewStyle();
    LineList list(style);
    list.setLines(ImportProfileSheet::previewLines(
        {{longName, QStringLiteral("192.168.10.5"), QStringLiteral("192.168.10.7")},
            {QStringLiteral("1020 - Net"), QStringLiteral("192.168.20.5"),
                QStringLiteral("192.168.20.7")}},
        true));
    list.resize(580, list.heightForWidth(580));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    EXPECT_TRUE(list.shownName(0).endsWith(QChar(0x2026)));
    EXPECT_LE(list.fontMetrics().horizontalAdvance(list.shownName(0)), style.nameWidth);
    EXPECT_EQ(list.shownName(1), QStringLiteral("1020 - Net"));

    const QPoint viewport = list.viewport()->mapTo(&list, QPoint(0, 0));
    const int first = style.margin + list.fontMetrics().height() / 2 - viewport.y();
    const int second = first + list.fontMetrics().height() + style.spacing;
    const int inName = style.margin + 10 - viewport.x();
    EXPECT_EQ(list.helpAt(QPoint(inName, first)), longName);
    // Elsewhere, and over a name shown whole, there is no help.
    EXPECT_TRUE(list.helpAt(QPoint(inName, second)).isEmpty());
    EXPECT_TRUE(list.helpAt(QPoint(style.margin + style.nameWidth + 20, first)).isEmpty());
    EXPECT_TRUE(list.helpAt(QPoint(inName, 2)).isEmpty());
}
