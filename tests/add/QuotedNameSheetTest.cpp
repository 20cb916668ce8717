// Names of hundreds of characters to a megabyte, holding a right-to-left override and a line
// break, inside the sheets' own sentences and beside their pickers: each sentence keeps its
// own words whole and in order, a name quoted in a title or note keeps to a few lines with the
// whole text as help, and a picker never grows with its longest entry.

#include "AddTabFixture.h"
#include "SheetWindow.h"

#include "VLANKit/TextRules.h"
#include "add/NewLocationSheet.h"
#include "add/RenameAdapterSheet.h"
#include "shell/OutsideText.h"
#include "shell/PickerChoice.h"
#include "shell/RenameLocationSheet.h"

#include <QCheckBox>

namespace
{

const QString kHostile = QStringLiteral("Show\u202E\nB");

// The USB adapters' hardware and service names become `name`.
void renameAdapters(const ModelRoot& machine, const QString& name)
{
    // Both files are rewritten so that the adapter's hardware name and its service name become the
    // same long name, whichever of the two the sheet or picker shows.
    for (const QString& file :
        {QStringLiteral("hardware.json"), QStringLiteral("preferences.json")})
        machine.rewrite(file, QStringLiteral("USB 10/100/1000 LAN"), name);
}

// A name of `size` characters holding the override and the line break near its start.
QString longName(qsizetype size)
{
    // Pads with 'w' to exactly `size` characters. For example, 300 gives the seven hostile
    // characters plus 293 'w', so the override and line break always sit near the front.
    return kHostile + QString(size - kHostile.size(), u'w');
}

// The label keeps to at most `lines` lines at its width.
void expectLines(const QLabel* label, int lines, const char* what)
{
    // heightForWidth at the label's own width gives the height its word wrap needs. Comparing that
    // with `lines` times the line spacing caps the label at that many lines. The second check
    // proves the override and line break reached the label only as escapes.
    EXPECT_LE(label->heightForWidth(label->width()), lines * label->fontMetrics().lineSpacing())
        << what;
    EXPECT_FALSE(TextRules::hasControlCharacters(label->text())) << what;
}

} // namespace

TEST(QuotedNameSheets, TheNewLocationNotesKeepTheirWordsAfterALongLocationName)
{
    for (const qsizetype size : {qsizetype(300), qsizetype(1024 * 1024)}) {
        SCOPED_TRACE(size);
        SheetWindow w;
        // Renaming the sample's Automatic Location in the stored preferences, then reloading,
        // gives the model a long-named Location to start the new one from.
        w.machine.rewrite(
            QStringLiteral("preferences.json"), QStringLiteral("Automatic"), longName(size));
        w.model.reload();
        w.model.beginCreatingLocation();
        auto* sheet = w.content<NewLocationSheet>(SheetSlot::newLocation);
        ASSERT_TRUE(sheet);
        // 760 is the window height SheetWindow sets, so the sheet must fit inside it however long
        // the name.
        EXPECT_LT(w.height(SheetSlot::newLocation), 760) << "the sheet fits the window";
        const QString detail = sheet->startDetail()->text();
        EXPECT_TRUE(
            detail.startsWith(QStringLiteral("Every adapter and VLAN in Show\\u{202e}\\x0aB")))
            << detail.toStdString();
        // However the name is shortened, the sentence's own words after it must arrive whole and
        // in order.
        EXPECT_TRUE(detail.endsWith(QStringLiteral(" comes across with its address, DNS, IPv6, on "
                                                   "or off, and its place in the order. It has no "
                                                   "VLANs in it yet. A VPN is not copied: its own "
                                                   "app adds it.")))
            << detail.toStdString();
        expectLines(sheet->startDetail(), 6, "start detail");
        // Each toggle state is tried, and clicking only when the state differs makes the loop work
        // whatever the sheet starts with. The model's switchToNewLocation must follow each click.
        for (const bool ticked : {false, true}) {
            if (sheet->switchToggle()->isChecked() != ticked)
                QTest::mouseClick(sheet->switchToggle(), Qt::LeftButton);
            ASSERT_EQ(w.model.switchToNewLocation(), ticked);
            const QString note = sheet->switchNote()->text();
            // The ternary binds tighter than nothing else here. When ticked, only the opening
            // words are checked. When unticked, the note must name the current Location escaped
            // and still end with its full instruction.
            EXPECT_TRUE(ticked ? note.startsWith(QStringLiteral("This Mac switches to it"))
                               : note.startsWith(QStringLiteral("This Mac stays on Show\\u{202e}"))
                        && note.endsWith(QStringLiteral(". To work on the new Location, switch "
                                                        "to it in the Location menu.")))
                << note.toStdString();
            expectLines(sheet->switchNote(), 6, "switch note");
        }
    }
}

TEST(QuotedNameSheets, TheRenameSheetsTitleKeepsALongNameToAFewLines)
{
    // 1000 characters and a megabyte: both must give a title of at most four lines.
    for (const qsizetype size : {qsizetype(1000), qsizetype(1024 * 1024)}) {
        SCOPED_TRACE(size);
        const QString name = longName(size);
        SheetWindow w;
        w.machine.rewrite(QStringLiteral("preferences.json"), QStringLiteral("Automatic"), name);
        w.model.reload();
        w.model.beginRenamingLocation();
        auto* sheet = w.content<RenameLocationSheet>(SheetSlot::renameLocation);
        ASSERT_TRUE(sheet);
        EXPECT_LT(w.height(SheetSlot::renameLocation), 760) << "the sheet fits the window";
        const QLabel* title = sheet->titleLabel();
        // The title keeps its opening quote and escaped name. The "…”" ending shows the name was
        // cut with an ellipsis while the closing quote stays.
        EXPECT_TRUE(title->text().startsWith(QStringLiteral("Rename “Show\\u{202e}\\x0aB")));
        EXPECT_TRUE(title->text().endsWith(QStringLiteral("…”"))) << "its closing quote stays";
        expectLines(title, 4, "title");
        // The tooltip holds the whole name, passed through OutsideText::oneLine, so the full text
        // stays reachable while the title stays short.
        EXPECT_EQ(title->toolTip(),
            QStringLiteral("Rename “") + OutsideText::oneLine(name) + QStringLiteral("”"));
    }
}

TEST(QuotedNameSheets, TheAdapterSheetShowsItsOwnWordsWholeBesideALongName)
{
    const QString name = QString(300, u'W');
    SheetWindow w;
    renameAdapters(w.machine, name);
    w.model.reload();
    w.model.setSelectedAdapter(QStringLiteral("en7"));
    w.model.beginRenamingAdapter();
    auto* sheet = w.content<RenameAdapterSheet>(SheetSlot::renameAdapter);
    ASSERT_TRUE(sheet);
    // A long name of its own: the hardware name again would be no name, labelled en7.
    const QString typed = QString(299, u'W') + u'V';
    // Selecting all first makes the typed text replace the current name rather than add to it.
    sheet->nameField()->selectAll();
    SheetWindow::typeText(sheet->nameField(), typed);
    // Posted layout requests are delivered so that the labels take their new widths before they
    // are measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QLabel* reads = sheet->readsLabel();
    EXPECT_GE(reads->width(), reads->fontMetrics().horizontalAdvance(reads->text()))
        << "\"VLANs will read\" is not clipped";
    const QLabel* sample = sheet->sampleLabel();
    // The sample is "1010 - Control (" followed by the typed name cut with an ellipsis before its
    // closing parenthesis. Its tooltip must still carry the whole typed name.
    EXPECT_TRUE(sample->text().startsWith(QStringLiteral("1010 - Control (WWW")));
    EXPECT_TRUE(sample->text().endsWith(QStringLiteral("…)")));
    // The sample's rectangle, mapped into the sheet's coordinates, must lie wholly inside the
    // sheet.
    const QRect place(sample->mapTo(sheet, QPoint(0, 0)), sample->size());
    EXPECT_TRUE(sheet->rect().contains(place)) << "the sample stays on the sheet";
    EXPECT_GE(sample->width(), sample->sizeHint().width()) << "the sample is not clipped";
    EXPECT_EQ(sample->toolTip(), QStringLiteral("1010 - Control (") + typed + QStringLiteral(")"));
    expectLines(sheet->identityLabel(), 3, "identity");
}

// LongAdapterName adds nothing to the AddTab fixture; it only names the test group.
class LongAdapterName : public AddTab
{
};

TEST_F(LongAdapterName, DoesNotWidenTheAddTabThroughItsPicker)
{
    renameAdapters(machine, QString(300, u'W'));
    show();
    // en7 must be selected or listed, and its entry must carry the long name. This makes the width
    // check below measure a picker that really holds a 300-character entry.
    ASSERT_TRUE(model.selectedAdapter() == QStringLiteral("en7")
        || view->adapterPicker()->findData(QStringLiteral("en7")) >= 0);
    ASSERT_TRUE(view->adapterPicker()
                    ->itemText(view->adapterPicker()->findData(QStringLiteral("en7")))
                    .contains(QStringLiteral("WWW")));
    QComboBox* picker = view->adapterPicker();
    // The picker's size hint stays within kLongestPickerEntry plus 80, and the view's minimum
    // width still fits the window.
    EXPECT_LE(picker->sizeHint().width(), kLongestPickerEntry + 80);
    EXPECT_LE(view->minimumSizeHint().width(), window.width());
}
