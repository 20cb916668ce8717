// Unsaved edits of a row through writes that reach it: the user's own confirmed writes on
// other rows or sheets, and other programs' changes. An edit stays unless a write the user
// confirmed changes it, and that confirmation names it first.

#include "CurrentFixture.h"

#include "add/RenameAdapterSheet.h"
#include "current/BulkActions.h"
#include "current/MoreSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <cctype>
#include <functional>

namespace
{

// A case's name as a test name: its letters and digits.
std::string caseName(const char* name)
{
    std::string result;
    for (const char* c = name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            result += *c;
    return result;
}

const QString kLost
    = QStringLiteral("The edits to 1 row here that haven't been saved will be lost.");

class EditsFixture : public CurrentFixture
{
public:
    using CurrentFixture::adapterRow;
    using CurrentFixture::machine;
    using CurrentFixture::model;
    using CurrentFixture::panelOf;
    using CurrentFixture::retype;
    using CurrentFixture::row;
    using CurrentFixture::rowView;
    using CurrentFixture::view;

    // VLANs 10 and 20 on en5 ("DOCK"); VLAN 10's row, as a person types it: Manual with
    // 10.0.0.5 and its mask, and a DNS server under More….
    void typeOnVLAN10()
    {
        start({10, 20});
        ServiceRowView* line = rowView(row(10));
        ASSERT_TRUE(line);
        line->modePicker()->setFocus();
        QTest::keyClick(line->modePicker(), Qt::Key_Down); // DHCP → Manual
        retype(line->addressField(), QStringLiteral("10.0.0.5"));
        retype(line->maskField(), QStringLiteral("255.255.255.0"));
        QTest::mouseClick(line->moreButton(), Qt::LeftButton);
        ASSERT_TRUE(line->morePopover());
        auto* more = qobject_cast<MoreSettings*>(line->morePopover()->content());
        ASSERT_TRUE(more);
        retype(more->dnsField(), QStringLiteral("9.9.9.9"));
        QTest::keyClick(line->morePopover(), Qt::Key_Escape);
        settle();
        ASSERT_FALSE(line->morePopover());
        ASSERT_EQ(model->editStatus().text, QStringLiteral("1 row edited"));
    }

    // The VLAN `tag` as the emulated Mac stores it now.
    static VLANRecord stored(qint64 tag)
    {
        for (const VLANRecord& vlan : VLANStore().vlans())
            if (vlan.tag == tag)
                return vlan;
        ADD_FAILURE() << "no VLAN " << tag;
        return {};
    }

    // The edits typed on VLAN 10 are all still there, shown and counted.
    void expectEditsOnVLAN10()
    {
        const ServiceEditPtr edit = row(10);
        ASSERT_TRUE(edit);
        ServiceRowView* line = rowView(edit);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->modePicker()->currentText(), QStringLiteral("Manual"));
        EXPECT_EQ(line->addressField()->text(), QStringLiteral("10.0.0.5"));
        EXPECT_EQ(line->maskField()->text(), QStringLiteral("255.255.255.0"));
        EXPECT_EQ(edit->dnsServers(), QStringLiteral("9.9.9.9"));
        EXPECT_TRUE(edit->isDirty());
        EXPECT_FALSE(line->saveButton()->isHidden());
        EXPECT_EQ(model->editStatus().text, QStringLiteral("1 row edited"));
    }

    void tick(qint64 tag)
    {
        QCheckBox* box = rowView(row(tag))->selectBox();
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
        settle();
    }

    // The write just confirmed succeeded, and the reloads it brings are over (the settle reload
    // included): no row is counted as edited any more.
    void expectWrittenWithNoEditLeft(RowReloads& reloads)
    {
        ASSERT_TRUE(model->result());
        EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
        reloads.wait();
        QTest::qWait(800);
        settle();
        EXPECT_EQ(model->editStatus().text, QStringLiteral("No unsaved edits"));
    }

    ChangeConfirmation* openBulk(QPushButton* button, CurrentView::Panel which)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        return panelOf(view->panel(which));
    }
};

struct WriteCase {
    const char* name;
    // What happens while VLAN 10's edits wait.
    std::function<void(EditsFixture&)> act;
    // What the write did, on the emulated Mac and in the rows.
    std::function<void(EditsFixture&)> check;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeptEditsTest : public EditsFixture, public ::testing::WithParamInterface<WriteCase>
{
};

const WriteCase kWrites[] = {
    {"its adapter named in Name this adapter",
        [](EditsFixture& t) {
            t.model->setRenamingAdapter(QStringLiteral("en5"));
            RenameAdapterSheet sheet(*t.model, QStringLiteral("en5"));
            sheet.show();
            EditsFixture::retype(sheet.nameField(), QStringLiteral("HUB"));
            // The rename leaves VLAN 10's typed settings alone: nothing to warn of.
            EXPECT_TRUE(sheet.editsLostLabel()->isHidden());
            QTest::mouseClick(sheet.renameButton(), Qt::LeftButton);
        },
        [](EditsFixture& t) {
            EXPECT_TRUE(t.machine.preferences().contains("\"HUB\""));
            EXPECT_EQ(t.row(10)->source().name, QStringLiteral("10 - Net (HUB)"));
            EXPECT_EQ(t.rowView(t.row(10))->nameField()->text(), QStringLiteral("10 - Net (HUB)"));
        }},
    {"it and another row turned off",
        [](EditsFixture& t) {
            t.tick(10);
            t.tick(20);
            ChangeConfirmation* panel
                = t.openBulk(t.view->actions()->turnOffButton(), CurrentView::Panel::turnOff);
            ASSERT_TRUE(panel);
            EXPECT_EQ(
                panel->panel()->detailLabel()->text(), QStringLiteral("Nothing has changed yet."));
            QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        },
        [](EditsFixture& t) {
            EXPECT_FALSE(EditsFixture::stored(10).serviceEnabled);
            EXPECT_FALSE(EditsFixture::stored(20).serviceEnabled);
            EXPECT_FALSE(t.row(10)->enabled());
        }},
    {"another row saved",
        [](EditsFixture& t) {
            ServiceRowView* other = t.rowView(t.row(20));
            EditsFixture::retype(other->nameField(), QStringLiteral("20 - Other"));
            QTest::mouseClick(other->saveButton(), Qt::LeftButton);
            ChangeConfirmation* panel = EditsFixture::panelOf(other->saveConfirmation());
            ASSERT_TRUE(panel);
            EXPECT_EQ(
                panel->panel()->detailLabel()->text(), QStringLiteral("Nothing has changed yet."));
            QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        },
        [](EditsFixture& t) {
            EXPECT_TRUE(t.machine.preferences().contains("20 - Other"));
            EXPECT_TRUE(t.row(20)->source().name.startsWith(QStringLiteral("20 - Other")))
                << t.row(20)->source().name.toStdString();
            EXPECT_FALSE(t.row(20)->isTouched());
        }},
    {"another program renames the VLAN",
        [](EditsFixture& t) {
            const QString bsd = t.row(10)->source().device;
            ModelRoot::write([&](VLANStore& store) {
                store.renameVLAN(10, bsd, QStringLiteral("10 - Renamed"));
            });
            t.model->reload(false);
        },
        [](EditsFixture& t) {
            EXPECT_TRUE(t.row(10)->source().name.startsWith(QStringLiteral("10 - Renamed")));
            EXPECT_EQ(t.rowView(t.row(10))->nameField()->text(), t.row(10)->source().name);
        }},
    {"another program sets the address the user is typing over",
        [](EditsFixture& t) {
            const QString bsd = t.row(10)->source().device;
            ModelRoot::write([&](VLANStore& store) {
                store.setIPForVLANTag(
                    manualConfig(QStringLiteral("10.9.9.9"), QStringLiteral("255.255.0.0")), 10,
                    bsd);
            });
            t.model->reload(false);
        },
        // The user's edit stays, still an edit over what the Mac now has.
        [](EditsFixture& t) {
            EXPECT_EQ(EditsFixture::stored(10).ip.address, QStringLiteral("10.9.9.9"));
            EXPECT_EQ(t.row(10)->source().ip.address, QStringLiteral("10.9.9.9"));
            EXPECT_EQ(t.row(10)->changes().size(), 2); // the address and the DNS server
        }},
    {"another program changes another setting of it while its Save popover is open",
        [](EditsFixture& t) {
            ServiceRowView* line = t.rowView(t.row(10));
            QTest::mouseClick(line->saveButton(), Qt::LeftButton);
            ASSERT_TRUE(line->saveConfirmation());
            const QString serviceID = *t.row(10)->source().serviceID;
            const QString name = t.row(10)->source().name;
            ModelRoot::write(
                [&](VLANStore& store) { store.setIPv6(IPv6Mode::off, serviceID, name); });
            t.model->reload(false);
        },
        [](EditsFixture& t) {
            EXPECT_EQ(EditsFixture::stored(10).ipv6, IPv6Mode::off);
            EXPECT_EQ(t.row(10)->ipv6(), IPv6Mode::off);
            // Still open, listing what Apply would write now.
            ChangeConfirmation* panel
                = EditsFixture::panelOf(t.rowView(t.row(10))->saveConfirmation());
            ASSERT_TRUE(panel);
            QStringList lines;
            for (const PlannedChange& change : t.row(10)->changes())
                lines.append(change.summary());
            EXPECT_EQ(panel->lines(), lines);
        }},
};

} // namespace

TEST_P(KeptEditsTest, EditsOfARowOutliveWritesThatDoNotChangeThem)
{
    typeOnVLAN10();
    if (HasFatalFailure())
        return;
    RowReloads reloads(*model);
    GetParam().act(*this);
    ASSERT_TRUE(!model->result() || model->result()->succeeded)
        << model->result()->message.toStdString();
    // Through the reloads a write brings, the settle reload included.
    reloads.wait();
    QTest::qWait(800);
    settle();
    expectEditsOnVLAN10();
    GetParam().check(*this);
    // Nothing of VLAN 10's edits was written.
    EXPECT_FALSE(machine.preferences().contains("10.0.0.5"));
    EXPECT_FALSE(machine.preferences().contains("9.9.9.9"));
}

INSTANTIATE_TEST_SUITE_P(Writes, KeptEditsTest, ::testing::ValuesIn(kWrites),
    [](const auto& info) { return caseName(info.param.name); });

namespace
{

struct LossCase {
    const char* name;
    // The edit on VLAN 10's row the write will change or take away.
    std::function<void(EditsFixture&)> edit;
    // Opens the write's confirmation as a person does; gives the words it shows about edits
    // and confirms.
    std::function<QString(EditsFixture&)> confirm;
    // The write reached the emulated Mac.
    std::function<void(EditsFixture&)> check;
};

void PrintTo(const LossCase& c, std::ostream* os)
{
    *os << c.name;
}

class LostEditsTest : public EditsFixture, public ::testing::WithParamInterface<LossCase>
{
};

void editName(EditsFixture& t)
{
    EditsFixture::retype(t.rowView(t.row(10))->nameField(), QStringLiteral("10 - Mine (DOCK)"));
}

void renamedToHUB(EditsFixture& t)
{
    EXPECT_TRUE(t.machine.preferences().contains("\"HUB\""));
    ASSERT_TRUE(t.row(10));
    EXPECT_EQ(t.row(10)->source().name, QStringLiteral("10 - Net (HUB)"));
    EXPECT_EQ(t.rowView(t.row(10))->nameField()->text(), QStringLiteral("10 - Net (HUB)"));
}

const LossCase kLosses[] = {
    {"a VLAN name being edited when its adapter is named in the sheet", editName,
        [](EditsFixture& t) {
            t.model->setRenamingAdapter(QStringLiteral("en5"));
            RenameAdapterSheet sheet(*t.model, QStringLiteral("en5"));
            sheet.show();
            EditsFixture::retype(sheet.nameField(), QStringLiteral("HUB"));
            const QString shown
                = sheet.editsLostLabel()->isVisible() ? sheet.editsLostLabel()->text() : QString();
            QTest::mouseClick(sheet.renameButton(), Qt::LeftButton);
            return shown;
        },
        renamedToHUB},
    {"a VLAN name being edited when its adapter's row is saved", editName,
        [](EditsFixture& t) {
            ServiceRowView* dock = t.rowView(t.adapterRow(QStringLiteral("en5")));
            EditsFixture::retype(dock->nameField(), QStringLiteral("HUB"));
            QTest::mouseClick(dock->saveButton(), Qt::LeftButton);
            ChangeConfirmation* panel = EditsFixture::panelOf(dock->saveConfirmation());
            if (!panel)
                return QString();
            const QString shown = panel->panel()->detailLabel()->text();
            QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
            return shown;
        },
        renamedToHUB},
    {"an address typed on a VLAN deleted with another",
        [](EditsFixture& t) {
            ServiceRowView* line = t.rowView(t.row(10));
            line->modePicker()->setFocus();
            QTest::keyClick(line->modePicker(), Qt::Key_Down); // DHCP → Manual
            EditsFixture::retype(line->addressField(), QStringLiteral("10.0.0.5"));
            t.tick(10);
            t.tick(20);
        },
        [](EditsFixture& t) {
            ChangeConfirmation* panel
                = t.openBulk(t.view->actions()->deleteButton(), CurrentView::Panel::bulkDelete);
            if (!panel)
                return QString();
            const QString shown = panel->panel()->detailLabel()->text();
            QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
            return shown;
        },
        [](EditsFixture& t) {
            EXPECT_FALSE(t.machine.preferences().contains("10 - Net (DOCK)"));
            EXPECT_FALSE(t.row(10));
        }},
};

} // namespace

TEST_P(LostEditsTest, AWriteThatChangesAnEditNamesItBeforeItIsConfirmed)
{
    start({10, 20});
    GetParam().edit(*this);
    ASSERT_EQ(model->editStatus().text, QStringLiteral("1 row edited"));
    RowReloads reloads(*model);
    const QString shown = GetParam().confirm(*this);
    EXPECT_TRUE(shown.endsWith(kLost)) << shown.toStdString();
    // Gone, as the confirmation said; nothing else is counted as edited.
    expectWrittenWithNoEditLeft(reloads);
    if (HasFatalFailure())
        return;
    GetParam().check(*this);
}

INSTANTIATE_TEST_SUITE_P(Writes, LostEditsTest, ::testing::ValuesIn(kLosses),
    [](const auto& info) { return caseName(info.param.name); });

namespace
{

// VLAN 10's name as typed on its row while en5 ("DOCK") is renamed HUB on its own row, and as
// Save all writes it, with the adapter's new label.
struct RelabelCase {
    const char* name;
    QString typed;
    QString written;
};

void PrintTo(const RelabelCase& c, std::ostream* os)
{
    *os << c.name;
}

class RelabelledEditsTest : public EditsFixture, public ::testing::WithParamInterface<RelabelCase>
{
};

const RelabelCase kRelabels[] = {
    {"with the label given up", QStringLiteral("10 - Lights (DOCK)"),
        QStringLiteral("10 - Lights (HUB)")},
    {"with no label", QStringLiteral("10 - Lights"), QStringLiteral("10 - Lights (HUB)")},
    {"with the new label", QStringLiteral("10 - Lights (HUB)"),
        QStringLiteral("10 - Lights (HUB)")},
};

} // namespace

// Save all writes a row's rename with the label its adapter takes in the same write: the edit
// is saved, not lost, and the confirmation says nothing of losing it.
TEST_P(RelabelledEditsTest, SaveAllNamesNoEditLostThatItSavesRelabelled)
{
    start({10, 20});
    retype(rowView(adapterRow(QStringLiteral("en5")))->nameField(), QStringLiteral("HUB"));
    retype(rowView(row(10))->nameField(), GetParam().typed);
    settle();
    ASSERT_EQ(model->editStatus().text, QStringLiteral("2 rows edited"));
    RowReloads reloads(*model);
    QTest::mouseClick(view->actions()->saveAllButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view->panel(CurrentView::Panel::saveAll));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->panel()->detailLabel()->text(),
        QStringLiteral(
            "Nothing has changed yet. Everything below is applied together, or not at all."));
    const QString lines = panel->lines().join(u'\n');
    EXPECT_TRUE(lines.contains(u'"' + GetParam().written + u'"')) << lines.toStdString();
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    // Saved, as the confirmation said: nothing is left edited.
    expectWrittenWithNoEditLeft(reloads);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(stored(10).name, GetParam().written);
    EXPECT_EQ(stored(20).name, QStringLiteral("20 - Net (HUB)"));
    EXPECT_TRUE(machine.preferences().contains("\"HUB\""));
    EXPECT_EQ(rowView(row(10))->nameField()->text(), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(Writes, RelabelledEditsTest, ::testing::ValuesIn(kRelabels),
    [](const auto& info) { return caseName(info.param.name); });
