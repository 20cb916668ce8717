// The import sheet's preview list: a name longer than its cell is cut short with "…" and
// gives its whole name as the help text of that cell.

#include "add/ImportPreviewList.h"

#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

TEST(ImportPreviewList, ANameWiderThanItsCellIsCutShortWithTheWholeNameAsHelp)
{
    const QString longName = QStringLiteral("1010 - ") + QString(300, u'n');
    ImportPreviewList list;
    list.setLines({{longName, QStringLiteral("192.168.10.5"), QStringLiteral("192.168.10.7")},
                      {QStringLiteral("1020 - Net"), QStringLiteral("192.168.20.5"),
                          QStringLiteral("192.168.20.7")}},
        true);
    list.resize(580, list.sizeHint().height());
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    EXPECT_TRUE(list.shownName(0).endsWith(QChar(0x2026)));
    EXPECT_LE(
        list.fontMetrics().horizontalAdvance(list.shownName(0)), ImportPreviewList::kNameWidth);
    EXPECT_EQ(list.shownName(1), QStringLiteral("1020 - Net"));

    const int first = ImportPreviewList::kMargin + list.rowHeight() / 2;
    const int second = first + list.rowHeight() + ImportPreviewList::kSpacing;
    const int inName = ImportPreviewList::kMargin + 10;
    EXPECT_EQ(list.helpAt(QPoint(inName, first)), longName);
    // Elsewhere, and over a name shown whole, there is no help.
    EXPECT_TRUE(list.helpAt(QPoint(inName, second)).isEmpty());
    EXPECT_TRUE(
        list.helpAt(QPoint(ImportPreviewList::kMargin + ImportPreviewList::kNameWidth + 20, first))
            .isEmpty());
    EXPECT_TRUE(list.helpAt(QPoint(inName, 2)).isEmpty());
}
