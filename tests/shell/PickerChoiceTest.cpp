// How a picker the model drives shows its choices: each entry on one line and cut with "…"
// to the room the picker has, so that a name from outside never runs under the picker's
// arrow, whether its column was set before or after the choices came, and never takes the
// app's own words around it along.

#include "shell/PickerChoice.h"
#include "shell/OutsideText.h"
#include "shell/PlainText.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// The width the picker's field gives its shown entry, measured the way the layout audit does.
int shownRoom(const QComboBox& picker)
{
    QStyleOptionComboBox option;
    option.initFrom(&picker);
    option.frame = picker.hasFrame();
    option.currentText = picker.currentText();
    return picker.style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &picker)
        .width();
}

struct PickerCase {
    const char* what;
    int column; // the fixed width the picker is given; 0: none, it takes what its entries ask
    bool columnAfterChoices;
};

} // namespace

TEST(PickerChoice, EachEntryIsCutWithAnEllipsisToTheRoomThePickerHas)
{
    const QString device = QStringLiteral("en5\u202E\n\\d");
    const QString longName = QStringLiteral("USB LAN ") + QString(300, u'W');
    const PickerCase cases[] = {
        {"a parent column of 120 points", 120, false},
        {"a parent column set after the choices", 120, true},
        {"a column of 300 points", 300, false},
        {"a picker with no column", 0, false},
    };
    for (const PickerCase& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* picker = new QComboBox(&window);
        if (c.column && !c.columnAfterChoices)
            picker->setFixedWidth(c.column);
        const QList<PickerChoice> choices{{QStringLiteral("en0"), QStringLiteral("en0")},
            {device, device}, {longName, QStringLiteral("en7")},
            {device + QStringLiteral("9"), QStringLiteral("gone"), QStringLiteral("%1 (absent)")}};
        syncPicker(picker, choices, device);
        if (c.column && c.columnAfterChoices)
            picker->setFixedWidth(c.column);
        picker->resize(c.column ? c.column : picker->sizeHint().width(), 24);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        const QFontMetrics metrics = picker->fontMetrics();
        for (int i = 0; i < picker->count(); ++i) {
            const QString& words = choices[i].words;
            const QString whole = words.isEmpty()
                ? OutsideText::oneLine(choices[i].title)
                : OutsideText::sentence(words, {choices[i].title}, OutsideText::kMostCharacters);
            const QString shown = picker->itemText(i);
            if (!words.isEmpty()) {
                EXPECT_TRUE(shown.endsWith(QStringLiteral(" (absent)"))) << shown.toStdString();
            }
            EXPECT_EQ(picker->itemData(i), choices[i].value);
            EXPECT_LE(metrics.horizontalAdvance(shown), shownRoom(*picker)) << shown.toStdString();
            if (metrics.horizontalAdvance(whole) <= shownRoom(*picker)) {
                EXPECT_EQ(shown, whole);
                EXPECT_TRUE(picker->itemData(i, Qt::ToolTipRole).isNull());
                continue;
            }
            EXPECT_TRUE(shown.contains(u'…')) << shown.toStdString();
            EXPECT_EQ(picker->itemData(i, Qt::ToolTipRole).toString(), PlainText::toolTip(whole));
        }
        EXPECT_EQ(picker->currentIndex(), 1);
        EXPECT_EQ(picker->toolTip(), picker->itemData(1, Qt::ToolTipRole).toString());
        EXPECT_LE(picker->sizeHint().width(), kLongestPickerEntry + 80);
    }
}
