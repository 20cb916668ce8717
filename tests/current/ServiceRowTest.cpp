// One row of the Current tab driven as a person does: edits saved through the row's
// confirmation into the emulated system, revert, the problem mark and its popover, adding a
// VLAN to the Location, the pickers' choices and the read-only live address.

#include "CurrentFixture.h"

#include "shell/OutsideText.h"
#include "shell/PlainText.h"

#include "shell/StatusDot.h"
#include "shell/WrongOutline.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace
{

// Gives the cases below a fixture name of their own; start, row, rowView, adapterRow, retype,
// panelOf, settle, settleAfterWrite, isWrong and machine all come from CurrentFixture.
class ServiceRowTest : public CurrentFixture
{
};

// Returns the picker's item texts in index order, so a test can compare the whole list of choices
// at once; an empty picker gives an empty list, and the picker must not be null.
QStringList choices(const QComboBox* picker)
{
    QStringList titles;
    for (int i = 0; i < picker->count(); ++i)
        titles.append(picker->itemText(i));
    return titles;
}

} // namespace

TEST_F(ServiceRowTest, UntouchedRowShowsAnEmptySaveCellAndItsValues)
{
    start({1010});
    ServiceRowView* view = rowView(row(1010));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->deviceLabel()->text(), QStringLiteral("1010"));
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("1010 - Net (DOCK)"));
    EXPECT_TRUE(view->saveButton()->isHidden());
    EXPECT_TRUE(view->problemButton()->isHidden());
    // The save button is hidden here, yet its parent still measures 58 wide, so the save cell
    // keeps its place in the row whether or not there is anything to save.
    EXPECT_EQ(view->saveButton()->parentWidget()->width(), 58);
    // Order matters: the lists are compared whole, so a reordered or extra choice fails the case.
    EXPECT_EQ(choices(view->modePicker()), QStringList({"DHCP", "Manual"}));
    EXPECT_EQ(choices(view->ipv6Picker()), QStringList({"Automatic", "Link-local only", "Off"}));
    EXPECT_EQ(view->modePicker()->currentText(), QStringLiteral("DHCP"));
    // In DHCP mode the address field is disabled and only shows the live address, as its tooltip
    // says.
    EXPECT_FALSE(view->addressField()->isEnabled());
    EXPECT_EQ(
        view->addressField()->toolTip(), QStringLiteral("The address this service holds now"));
    EXPECT_EQ(view->parentPicker()->currentText(), QStringLiteral("en5"));
    EXPECT_EQ(view->selectBox()->toolTip(), QStringLiteral("Select for a bulk action"));
    EXPECT_EQ(view->moreButton()->toolTip(),
        QStringLiteral("DNS servers, search domains, MTU, speed and duplex"));
    EXPECT_TRUE(view->addButton()->isHidden());
    // The status dot stands before the name and the "More…" dot stays hidden.
    EXPECT_TRUE(view->statusDot()->isVisible());
    // Comparing x positions proves the status dot sits to the left of the name field in the row.
    EXPECT_GT(view->nameField()->x(), view->statusDot()->x());
    EXPECT_FALSE(view->moreDot()->isVisible());
}

TEST_F(ServiceRowTest, NameEditSavedThroughItsConfirmationReachesThePreferences)
{
    start({1010});
    ServiceRowView* view = rowView(row(1010));
    ASSERT_TRUE(view);
    // Retyping the name marks the row as edited, which is what brings the save button out.
    retype(view->nameField(), QStringLiteral("1010 - Stage & Sound"));
    ASSERT_FALSE(view->saveButton()->isHidden());
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view->saveConfirmation());
    ASSERT_TRUE(panel);
    // The name as stored, not the new one.
    EXPECT_EQ(panel->panel()->titleLabel()->text(), QStringLiteral("Apply to 1010 - Net (DOCK)?"));
    EXPECT_EQ(panel->panel()->detailLabel()->text(), QStringLiteral("Nothing has changed yet."));
    // One edit gives exactly one line, and it is the text of the row's first change summary, so
    // the panel and the row agree on how the change reads.
    ASSERT_EQ(panel->lines().size(), 1);
    EXPECT_EQ(panel->lines().first(), row(1010)->changes().first().summary());
    // An edit of an existing service offers a revert button; the add confirmation further down has
    // none.
    ASSERT_TRUE(panel->revertButton());
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    // Confirming closes the confirmation, and the outcome is then read from the model's result.
    EXPECT_FALSE(view->saveConfirmation());
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    // The new name is looked for in the raw bytes of the emulated preferences, not in the model,
    // so the write really reached the system.
    EXPECT_TRUE(machine.preferences().contains("1010 - Stage & Sound"));
}

TEST_F(ServiceRowTest, ManualAddressSavedThroughItsConfirmation)
{
    start({1010});
    ServiceRowView* view = rowView(row(1010));
    ASSERT_TRUE(view);
    view->modePicker()->setFocus();
    QTest::keyClick(view->modePicker(), Qt::Key_Down); // DHCP → Manual
    // The mode changes in the row as soon as the picker moves, before anything is saved.
    EXPECT_EQ(row(1010)->mode(), IPMode::manual);
    // The address field only becomes editable once the mode is Manual.
    ASSERT_TRUE(view->addressField()->isEnabled());
    retype(view->addressField(), QStringLiteral("192.168.10.69"));
    retype(view->maskField(), QStringLiteral("255.255.255.0"));
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view->saveConfirmation());
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    const QByteArray prefs = machine.preferences();
    EXPECT_TRUE(prefs.contains("192.168.10.69"));
    // The quotes make the check find the mode stored as a string value rather than any text that
    // merely contains the word.
    EXPECT_TRUE(prefs.contains("\"Manual\""));
}

TEST_F(ServiceRowTest, AnAddressEditOfALongHostileNameConfirmsAndReportsEachLineWhole)
{
    // As another tool may leave the name: a line break, an override, a backslash, and far
    // longer than a line of the confirmation.
    const QString hostile = QStringLiteral("1040 - Evil\u202E\n\\B ") + QString(2000, u'x')
        + QStringLiteral(" (DOCK)");
    const QString escapedOnce = QStringLiteral("1040 - Evil\\u{202e}\\x0a\\\\B xxx");
    QString bsd;
    ModelRoot::write([&](VLANStore& store) {
        // Creates VLAN 1040 on en5 with DHCP and keeps its device name so the name can be replaced
        // outside the store.
        bsd = store.createVLAN(
            1040, QStringLiteral("1040"), QStringLiteral("en5"), IPConfig::dhcp(), true);
    });
    // Renaming the device from outside puts the hostile name in place as another tool would leave
    // it, past the store's own name rules.
    machine.outsideNames().renameDevice(bsd, hostile);
    // No extra VLANs are asked for, because 1040 already exists.
    start({});
    ServiceRowView* view = rowView(row(1040));
    ASSERT_TRUE(view);
    view->modePicker()->setFocus();
    QTest::keyClick(view->modePicker(), Qt::Key_Down); // DHCP → Manual
    retype(view->addressField(), QStringLiteral("192.168.10.69"));
    retype(view->maskField(), QStringLiteral("255.255.255.0"));
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view->saveConfirmation());
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->lines().size(), 1);
    const QString line = panel->lines().first();
    EXPECT_TRUE(line.contains(escapedOnce)) << line.toStdString();
    // The line ends with the old mode and the new address and mask, so a name as long as this one
    // does not push the change itself out of the line.
    EXPECT_TRUE(line.endsWith(QStringLiteral("DHCP → 192.168.10.69/255.255.255.0")))
        << line.toStdString();
    // Whatever the name held, the line shown carries no control character.
    EXPECT_FALSE(TextRules::hasControlCharacters(line));
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model->result());
    const QString message = model->result()->message;
    EXPECT_TRUE(model->result()->succeeded) << message.toStdString();
    // The result message stays on one line, though the stored name holds a line break.
    EXPECT_FALSE(message.contains(u'\n')) << message.toStdString();
    EXPECT_TRUE(message.contains(escapedOnce)) << message.toStdString();
    EXPECT_TRUE(message.endsWith(QStringLiteral(" to 192.168.10.69/255.255.255.0.")))
        << message.toStdString();
    EXPECT_TRUE(machine.preferences().contains("192.168.10.69"));
}

TEST_F(ServiceRowTest, CancelKeepsTheEditsAndRevertDropsThem)
{
    start({1010});
    ServiceRowView* view = rowView(row(1010));
    retype(view->nameField(), QStringLiteral("Renamed"));
    // Taken after the edit but before any save, so the final comparison proves neither cancel nor
    // revert writes anything.
    const QByteArray before = machine.preferences();

    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    QTest::mouseClick(panelOf(view->saveConfirmation())->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(view->saveConfirmation());
    // Cancel only closes the panel; the edit stays in the row.
    EXPECT_EQ(row(1010)->name(), QStringLiteral("Renamed"));

    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    QTest::mouseClick(panelOf(view->saveConfirmation())->revertButton(), Qt::LeftButton);
    EXPECT_FALSE(view->saveConfirmation());
    // Revert drops every edit, leaving the row untouched again.
    EXPECT_FALSE(row(1010)->isTouched());
    // The same row widget shows the reverted row.
    EXPECT_EQ(rowView(row(1010)), view);
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("1010 - Net (DOCK)"));
    EXPECT_TRUE(view->saveButton()->isHidden());
    EXPECT_EQ(machine.preferences(), before);
}

TEST_F(ServiceRowTest, EmptiedNameMarksTheCellAndTheProblemOpensItsMessage)
{
    start({1010});
    ServiceRowView* view = rowView(row(1010));
    retype(view->nameField(), QString());
    // An invalid row offers no save; the problem button takes its place.
    EXPECT_TRUE(view->saveButton()->isHidden());
    ASSERT_FALSE(view->problemButton()->isHidden());
    EXPECT_EQ(view->problemButton()->toolTip(),
        PlainText::toolTip(QStringLiteral("A VLAN needs a name.")));
    // Only the cell at fault is marked; the address field stays unmarked.
    EXPECT_TRUE(isWrong(view->nameCell()));
    EXPECT_FALSE(isWrong(view->addressField()));
    QTest::mouseClick(view->problemButton(), Qt::LeftButton);
    ASSERT_TRUE(view->problemPopover());
    // The popover's content holds the plain message text in a label.
    auto* message = view->problemPopover()->content()->findChild<QLabel*>();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), QStringLiteral("A VLAN needs a name."));

    // Typing a name back takes the mark, the icon and its popover away.
    row(1010)->setName(QStringLiteral("Back"));
    // The popover is closed by the model change alone, without any click.
    EXPECT_FALSE(view->problemPopover());
    EXPECT_FALSE(isWrong(view->nameCell()));
    EXPECT_FALSE(view->saveButton()->isHidden());
}

TEST_F(ServiceRowTest, AddsAVLANWithoutAServiceToTheLocation)
{
    // Sets up VLAN 1030 on the machine without a service in the Location.
    addVLANWithoutService();
    start({});
    ServiceEditPtr edit = row(1030);
    ASSERT_TRUE(edit);
    // The row's source has no service ID, which is what turns the row into an add button.
    ASSERT_FALSE(edit->source().serviceID);
    ServiceRowView* view = rowView(edit);
    ASSERT_FALSE(view->addButton()->isHidden());
    // While the add button is shown, the settings pickers are hidden.
    EXPECT_FALSE(view->modePicker()->isVisible());
    EXPECT_EQ(view->addButton()->width(), 692);
    EXPECT_EQ(view->addButton()->findChild<QLabel*>()->text(),
        QStringLiteral("Add to Automatic to enter its settings…"));
    const QString name = edit->source().name;
    EXPECT_TRUE(name.startsWith(QStringLiteral("1030 - Lights")));
    EXPECT_EQ(view->addButton()->toolTip(),
        PlainText::toolTip(name
            + QStringLiteral(" is on this Mac but has no service in Automatic, so it holds no "
                             "address there")));
    QTest::mouseClick(view->addButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view->addConfirmation());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->panel()->titleLabel()->text(),
        QStringLiteral("Add ") + name + QStringLiteral(" to Automatic?"));
    // Adding has no edits to drop, so the add confirmation has no revert button.
    EXPECT_FALSE(panel->revertButton());
    ASSERT_EQ(panel->lines().size(), 1);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    // The row is looked up again only after the write has settled; it then carries a service ID.
    ASSERT_TRUE(settleAfterWrite());
    ASSERT_TRUE(row(1030));
    EXPECT_TRUE(row(1030)->source().serviceID.has_value());
}

TEST_F(ServiceRowTest, OneUserChangeRunsItsHandlerOnceAndModelUpdatesNeverCallBack)
{
    start({1010});
    ServiceEditPtr edit = row(1010);
    ServiceRowView* view = rowView(edit);
    QSignalSpy names(edit.get(), &ServiceEdit::nameValueChanged);
    view->nameField()->setFocus();
    QTest::keyClicks(view->nameField(), QStringLiteral("ab"));
    // Two typed characters give two signals, one for each user change.
    EXPECT_EQ(names.count(), 2);

    // Set from the model: shown, never handed back as a user's change.
    QSignalSpy modes(edit.get(), &ServiceEdit::modeValueChanged);
    QSignalSpy selection(model.get(), &AppModel::selectedIDsChanged);
    edit->setMode(IPMode::manual);
    model->setSelectedIDs({edit->id()});
    EXPECT_EQ(view->modePicker()->currentText(), QStringLiteral("Manual"));
    EXPECT_TRUE(view->selectBox()->isChecked());
    // Setting the mode from the model gives one signal and no second one from the picker showing
    // the new value.
    EXPECT_EQ(modes.count(), 1);
    // Likewise the selection set from the model is announced once, with no echo from the tick box.
    EXPECT_EQ(selection.count(), 1);

    // The tick is the owner's: a click flips the model's selection once.
    QTest::mouseClick(view->selectBox(), Qt::LeftButton);
    EXPECT_FALSE(model->selectedIDs().contains(edit->id()));
    EXPECT_FALSE(view->selectBox()->isChecked());
}

TEST_F(ServiceRowTest, AdapterRowHasNoParentAndAWiderNameCellThatKeepsTheColumnsInLine)
{
    start({1010});
    ServiceRowView* vlan = rowView(row(1010));
    ServiceRowView* adapter = rowView(adapterRow(QStringLiteral("en0")));
    ASSERT_TRUE(vlan && adapter);
    // An adapter row has no parent picker at all, so the pointer is null.
    EXPECT_FALSE(adapter->parentPicker());
    EXPECT_EQ(adapter->deviceLabel()->text(), QStringLiteral("en0"));
    // The adapter's name cell is 132 wider than the VLAN's, and the two checks below prove the
    // mode picker and the More button still start at the same window x in both rows.
    EXPECT_EQ(adapter->nameCell()->width(), vlan->nameCell()->width() + 132);
    // Maps each widget's origin into its window, so widgets in different rows are compared in one
    // coordinate space.
    const auto x = [](QWidget* w) { return w->mapTo(w->window(), QPoint()).x(); };
    EXPECT_EQ(x(adapter->modePicker()), x(vlan->modePicker()));
    EXPECT_EQ(x(adapter->moreButton()), x(vlan->moreButton()));
    EXPECT_EQ(
        adapter->enabledBox()->toolTip(), QStringLiteral("Turn this adapter's service on or off"));
}

TEST_F(ServiceRowTest, ANameWithControlCharactersIsShownEscapedAndNoneCanBeSaved)
{
    // The name holds an escape, a line break and an override, written straight to the machine.
    machine.addVLANNamed(1040, QStringLiteral("1040 - Evil\u001b[2J\nx\u202Ey (DOCK)"));
    start({});
    ServiceRowView* view = rowView(row(1040));
    ASSERT_TRUE(view);
    EXPECT_TRUE(
        view->nameField()->text().startsWith(QStringLiteral("1040 - Evil\\x1b[2J\\x0ax\\u{202e}y")))
        << view->nameField()->text().toUtf8().toStdString();
    // Showing a name escaped must not count as an edit, so the row stays clean and offers no save.
    EXPECT_FALSE(row(1040)->isDirty()) << "shown escaped, the name is not an edit";
    EXPECT_TRUE(view->saveButton()->isHidden());

    // A control character pasted into another row's name is refused there.
    start({1010});
    const QByteArray before = machine.preferences();
    ServiceRowView* clean = rowView(row(1010));
    ASSERT_TRUE(clean);
    // Pasting over the selected text replaces the whole name with one ending in a bell character.
    QApplication::clipboard()->setText(QStringLiteral("Bell\u0007"));
    clean->nameField()->setFocus();
    clean->nameField()->selectAll();
    QTest::keyClick(clean->nameField(), Qt::Key_V, Qt::ControlModifier);
    settle();
    // The row holds the raw bell while the field shows it as \x07, and the row is refused with a
    // problem rather than saved.
    EXPECT_EQ(row(1010)->name(), QStringLiteral("Bell\u0007"));
    EXPECT_TRUE(clean->saveButton()->isHidden());
    ASSERT_FALSE(clean->problemButton()->isHidden());
    EXPECT_EQ(clean->problemButton()->toolTip(),
        PlainText::toolTip(QStringLiteral("Name can't contain control characters.")));
    EXPECT_EQ(clean->nameField()->text(), QStringLiteral("Bell\\x07"));
    EXPECT_EQ(machine.preferences(), before);
}

TEST_F(ServiceRowTest, AnEscapedNameEditedInItsFieldWritesTheNameTheFieldShows)
{
    // The field shows the one-line form; what is typed into it stands for what it shows, so
    // the confirmation never shows an old and a new name the same way.
    const QString hostile = QStringLiteral("1040 - Evil\u202E\nB");
    const struct {
        const char* what;
        bool append; // typed at the end, else the whole field retyped
        QString typed;
        std::optional<QString> written; // none: refused, nothing written
    } cases[] = {
        {"appended to the escapes, the control characters stay and are refused", true,
            QStringLiteral("X"), std::nullopt},
        {"an escape typed with its backslash doubled is that text", false,
            QStringLiteral("1040 - Evil\\\\u{202e}\\\\x0aB"),
            QStringLiteral("1040 - Evil\\u{202e}\\x0aB")},
        {"the escapes removed", false, QStringLiteral("1040 - EvilB"),
            QStringLiteral("1040 - EvilB")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // As another tool may leave the name: the store's rule refuses to write it.
        QString bsd;
        // Reuses VLAN 1040 left by an earlier case and only creates it on the first pass.
        ModelRoot::write([&](VLANStore& store) {
            for (const VLANRecord& vlan : store.vlans())
                if (vlan.tag == 1040)
                    bsd = vlan.bsdName;
            if (bsd.isEmpty())
                bsd = store.createVLAN(
                    1040, QStringLiteral("1040"), QStringLiteral("en5"), IPConfig::dhcp(), true);
        });
        // Each pass renames the device back to the hostile name, since an earlier case may have
        // written a new one.
        machine.outsideNames().renameDevice(bsd, hostile + QStringLiteral(" (DOCK)"));
        start({});
        ServiceRowView* view = rowView(row(1040));
        ASSERT_TRUE(view);
        const QString stored = row(1040)->source().name; // with its adapter's suffix
        ASSERT_TRUE(stored.startsWith(hostile));
        // The form the field is expected to show, escapes included.
        const QString shown = OutsideText::oneLine(stored);
        ASSERT_TRUE(shown.startsWith(QStringLiteral("1040 - Evil\\u{202e}\\x0aB")));
        ASSERT_EQ(view->nameField()->text(), shown);
        const QByteArray before = machine.preferences();
        if (c.append) {
            view->nameField()->setFocus();
            // Moves the cursor to the end without selecting, so the typed text is appended.
            view->nameField()->end(false);
            QTest::keyClicks(view->nameField(), c.typed);
        } else {
            retype(view->nameField(), c.typed);
        }
        settle();
        EXPECT_EQ(view->nameField()->text(), c.append ? shown + c.typed : c.typed)
            << "the field keeps what was typed";
        if (!c.written) {
            // Text appended to the escapes lands after the raw stored name, so the control
            // characters are still in it and the name is refused.
            EXPECT_EQ(row(1040)->name(), stored + c.typed);
            EXPECT_TRUE(view->saveButton()->isHidden());
            EXPECT_FALSE(view->problemButton()->isHidden());
            EXPECT_EQ(machine.preferences(), before);
            continue;
        }
        ASSERT_FALSE(view->saveButton()->isHidden());
        QTest::mouseClick(view->saveButton(), Qt::LeftButton);
        ChangeConfirmation* panel = panelOf(view->saveConfirmation());
        ASSERT_TRUE(panel);
        ASSERT_EQ(panel->lines().size(), 1);
        // The old name and the new one, each as it reads, and never the same way.
        const QString line = panel->lines().first();
        // The old name is shown in its one-line form, as the field showed it.
        const QString from = shown;
        const QString to = OutsideText::oneLine(*c.written);
        // The old and new names must never read the same way in the confirmation.
        EXPECT_NE(from, to);
        EXPECT_TRUE(line.contains(from)) << line.toStdString();
        // The new name is looked for only after the first arrow, so a match in the old name cannot
        // pass the check.
        EXPECT_TRUE(line.section(QStringLiteral("→"), 1).contains(to)) << line.toStdString();
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(model->result());
        EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
        ASSERT_TRUE(settleAfterWrite());
        ASSERT_TRUE(row(1040));
        EXPECT_TRUE(row(1040)->source().name.startsWith(*c.written));
        // In the stored bytes each backslash of the written name appears doubled, hence the
        // replacement before the search.
        EXPECT_TRUE(QString::fromUtf8(machine.preferences())
                        .contains(QString(*c.written).replace(u'\\', QStringLiteral("\\\\"))));
    }
}

TEST_F(ServiceRowTest, ANameTooLongToBeANameIsShownCutAndCannotBeSaved)
{
    // Written by another tool: the row shows it cut short and holds it as it is.
    const QString stored = QStringLiteral("1040 - C:\\ ") + QString(10 * 1024 * 1024, u'n');
    machine.addVLANNamed(1040, stored);
    start({1010});
    ServiceRowView* view = rowView(row(1040));
    ASSERT_TRUE(view);
    // The field shows at most 1000 characters and marks the cut with an ellipsis.
    EXPECT_LE(view->nameField()->text().size(), 1000);
    EXPECT_TRUE(view->nameField()->text().endsWith(QStringLiteral("…")));
    // Showing the name cut must not count as an edit.
    EXPECT_FALSE(row(1040)->isDirty()) << "shown cut, the name is not an edit";

    // A name of 256 characters pasted into another row is refused there.
    const QByteArray before = machine.preferences();
    ServiceRowView* clean = rowView(row(1010));
    ASSERT_TRUE(clean);
    // 256 characters is one past the limit, so the name is refused with a problem line.
    QApplication::clipboard()->setText(QString(256, u'n'));
    clean->nameField()->setFocus();
    clean->nameField()->selectAll();
    QTest::keyClick(clean->nameField(), Qt::Key_V, Qt::ControlModifier);
    settle();
    EXPECT_EQ(row(1010)->name(), QString(256, u'n'));
    EXPECT_TRUE(clean->saveButton()->isHidden());
    ASSERT_FALSE(clean->problemButton()->isHidden());
    EXPECT_EQ(clean->problemButton()->toolTip(),
        PlainText::toolTip(QStringLiteral("Name can't be longer than 255 characters.")));
    EXPECT_EQ(machine.preferences(), before);

    // One character off, it can be saved.
    QTest::keyClick(clean->nameField(), Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(clean->saveButton()->isHidden());

    // Typed into where it is cut, the name is what the field shows, its backslash once, and
    // far too long: refused with a problem line, and the stored name is not written.
    const QString shown = view->nameField()->text();
    // In the field the backslash of the stored name shows doubled.
    ASSERT_TRUE(shown.startsWith(QStringLiteral("1040 - C:\\\\ nnn")));
    view->nameField()->setFocus();
    view->nameField()->end(false);
    QTest::keyClicks(view->nameField(), QStringLiteral("X"));
    settle();
    EXPECT_EQ(view->nameField()->text(), shown + u'X');
    // The field's text is read back as the name: its first 12 characters, "1040 - C:" (9), the
    // doubled backslash (2) and a space (1), turn back into the stored prefix with one backslash,
    // and the rest, ellipsis included, is kept as typed with X at the end.
    EXPECT_EQ(row(1040)->name(), QStringLiteral("1040 - C:\\ ") + shown.sliced(12) + u'X');
    EXPECT_TRUE(view->saveButton()->isHidden());
    ASSERT_FALSE(view->problemButton()->isHidden());
    EXPECT_EQ(view->problemButton()->toolTip(),
        PlainText::toolTip(QStringLiteral("Name can't be longer than 255 characters.")));
    // Being far over 255 characters, the name is refused, and the stored preferences are left as
    // they were.
    EXPECT_EQ(machine.preferences(), before);
}
