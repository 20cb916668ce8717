// The "More…" popover on a private emulated Mac: DNS and hardware fields against what the
// driver offers, with their notes and marks; the delete and remove asked in the popover; and a
// row that a reload replaced or took away while the popover was open.

#include "../model/ModelTestSupport.h"

#include "VLANKit/TextRules.h"
#include "current/MoreSettings.h"
#include "model/AppModel.h"
#include "model/ServiceEdit.h"
#include "shell/Frames.h"
#include "shell/HintField.h"
#include "shell/OutsideText.h"
#include "shell/ViewRegistry.h"
#include "shell/WrongOutline.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace
{

// Each test starts from a machine holding one VLAN, tag 10, loaded into a fresh model. Helpers
// open the popover through the view registry and record what its callbacks report. They also read
// the stored preferences back as JSON, so a test can check what a save or removal actually wrote.
class MoreSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The VLAN is added to the machine before the reload, so the first reload already sees it
        // and the model holds exactly one VLAN row. The tests look that row up as "vlan0".
        ModelRoot::addVLANs({10});
        model.reload();
        ASSERT_FALSE(model.loadError().has_value());
        ASSERT_EQ(model.vlanRows().size(), 1);
    }

    // A linear search by the source's device name. The first match wins, and nullptr comes back
    // when no row has that device.
    ServiceEditPtr rowFor(const QString& device) const
    {
        for (const ServiceEditPtr& row : model.rows())
            if (row->source().device == device)
                return row;
        return nullptr;
    }

    // The popover as the registry makes it, shown offscreen; `close` and `remove` recorded.
    MoreSettings* open(const ServiceEditPtr& row)
    {
        // The close callback only counts calls in `closes`, and the remove callback appends each
        // change to `removed`. Tests can then check how many times each fired and with what.
        QWidget* made = Views::registry().moreSettings(
            row, model.selectedLocation(), [this] { ++closes; },
            [this](const PlannedChange& change) { removed.append(change); }, nullptr);
        // qobject_cast yields null when the registry made some other widget, and open then returns
        // nullptr. Resetting the pointer destroys any popover a test opened earlier, so only the
        // latest one is live.
        popover.reset(qobject_cast<MoreSettings*>(made));
        if (!popover)
            return nullptr;
        // Shown before it is returned, so visibility and geometry checks see the popover as laid
        // out.
        popover->show();
        return popover.get();
    }

    // Writes the list as the row's owner does, and waits for the settle reload.
    void applyAndSettle(const QList<PlannedChange>& changes)
    {
        // The watcher is made before apply, so it is already listening when the settle reload that
        // apply sets off begins.
        RowReloads reloads(model);
        model.apply(changes);
        // These ASSERTs end only this helper, not the calling test. A failed apply is reported
        // with the model's message, and the test's later checks then run against unchanged
        // preferences.
        ASSERT_TRUE(model.result());
        ASSERT_TRUE(model.result()->succeeded) << model.result()->message.toStdString();
        ASSERT_TRUE(reloads.wait(3000));
    }

    QJsonObject preferences() const
    {
        // Bytes that are not a JSON object parse to an empty object, so every lookup built on it
        // comes back empty rather than failing.
        return QJsonDocument::fromJson(machine.preferences()).object();
    }
    // The stored service of that name; empty when there is none.
    QJsonObject service(const QString& name) const
    {
        // A missing "Services" key gives an empty array, and so an empty object. The first service
        // with a matching name is returned.
        for (const QJsonValue& each : preferences().value(QStringLiteral("Services")).toArray())
            if (each.toObject().value(QStringLiteral("Name")).toString() == name)
                return each.toObject();
        return {};
    }
    static QJsonObject protocol(const QJsonObject& service, const QString& type)
    {
        // Returns the "Configuration" object of the first protocol whose "Type" matches, not the
        // protocol entry itself.
        for (const QJsonValue& each : service.value(QStringLiteral("Protocols")).toArray())
            if (each.toObject().value(QStringLiteral("Type")).toString() == type)
                return each.toObject().value(QStringLiteral("Configuration")).toObject();
        return {};
    }

    static void retype(QLineEdit* field, const QString& text)
    {
        // Select-all then Backspace empties the field the way a person would. Typing the new text
        // key by key lets the field's editing signals fire for each character. An empty `text`
        // leaves the field empty.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Chooses the item titled `title` with the keyboard, as a person can on a closed picker.
    static void choose(QComboBox* picker, const QString& title)
    {
        picker->setFocus();
        // findText matches the whole title exactly, so a title absent from the picker stops the
        // test here rather than stepping forever.
        const int target = picker->findText(title);
        ASSERT_GE(target, 0) << title.toStdString();
        // One arrow press moves one item, toward the target. The guard of 20 presses ends the loop
        // on a picker that does not move, and the ASSERT below then reports it.
        for (int guard = 0; picker->currentIndex() != target && guard < 20; ++guard)
            QTest::keyClick(picker, picker->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(picker->currentIndex(), target);
    }
    static QStringList titles(const QComboBox* picker)
    {
        QStringList all;
        for (int i = 0; i < picker->count(); ++i)
            all.append(picker->itemText(i));
        return all;
    }
    // Visible relative to its own top-level window, so the check holds whether or not that window
    // is on screen.
    static bool shown(const QWidget* widget) { return widget->isVisibleTo(widget->window()); }

    // The media the driver of `device` reports as active, as the machine's file may hold it.
    void setActiveMedia(const QString& device, const QString& speed, const QStringList& options)
    {
        // Edits the machine's hardware.json in place: every interface whose "DeviceName" matches
        // gets its "Media" → "Active" replaced. The model sees the new media only after its next
        // reload.
        const QString path = machine.temp.file(QStringLiteral("hardware.json"));
        QJsonObject hardware = QJsonDocument::fromJson(testsupport::readFile(path)).object();
        QJsonArray interfaces = hardware.value(QStringLiteral("Interfaces")).toArray();
        for (QJsonValueRef each : interfaces) {
            QJsonObject adapter = each.toObject();
            if (adapter.value(QStringLiteral("DeviceName")).toString() != device)
                continue;
            QJsonObject media = adapter.value(QStringLiteral("Media")).toObject();
            media.insert(QStringLiteral("Active"),
                QJsonObject{{QStringLiteral("MediaSubType"), speed},
                    {QStringLiteral("MediaOptions"), QJsonArray::fromStringList(options)}});
            adapter.insert(QStringLiteral("Media"), media);
            // toObject returned a copy, so the edited adapter has to be written back through the
            // reference for the array to change.
            each = adapter;
        }
        hardware.insert(QStringLiteral("Interfaces"), interfaces);
        // With no matching device the file is rewritten unchanged.
        ASSERT_TRUE(testsupport::writeFile(path, QJsonDocument(hardware).toJson()));
    }

    ModelRoot machine;
    AppModel model;
    // Owns the popover `open` made. Tests that hand it to a Popover frame call release() first, so
    // it is not deleted twice.
    std::unique_ptr<MoreSettings> popover;
    int closes = 0;
    QList<PlannedChange> removed;
};

} // namespace

TEST_F(MoreSettingsTest, HardwareRowsFollowWhatTheDriverOffers)
{
    // Each case pairs a device with whether its speed and duplex pickers show, and with the exact
    // notes its popover should give.
    struct Case {
        const char* device;
        bool speeds;
        QString frameNote;
        QString hardwareNote;
    };
    // en0 is the adapter, with speeds and a 1280–9000 range. vlan0 has no speed pickers, and its
    // range tops out at 1500.
    const QList<Case> cases{
        {"en0", true, QStringLiteral("1280–9000 on this adapter"),
            QStringLiteral("Running at 1000baseT full-duplex, MTU 1500.")},
        {"vlan0", false, QStringLiteral("1280–1500 on this VLAN"),
            QStringLiteral("Running at MTU 1500.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        const ServiceEditPtr row = rowFor(QString::fromLatin1(c.device));
        ASSERT_TRUE(row && row->offers());
        // Opening the second case's row replaces and destroys the first case's popover.
        MoreSettings* more = open(row);
        ASSERT_TRUE(more);
        EXPECT_EQ(more->titleLabel()->text(), row->source().name);
        EXPECT_TRUE(shown(more->mtuField()));
        // The MTU field keeps a fixed width of 84, whatever the value column's width.
        EXPECT_EQ(more->mtuField()->width(), 84);
        EXPECT_EQ(more->mtuField()->placeholderText(), QStringLiteral("Standard"));
        EXPECT_EQ(more->frameSizeLabel()->text(), c.frameNote);
        EXPECT_EQ(shown(more->speedPicker()), c.speeds);
        EXPECT_EQ(shown(more->duplexPicker()), c.speeds);
        EXPECT_EQ(more->hardwareNoteLabel()->text(), c.hardwareNote);
        EXPECT_EQ(
            more->dnsNote()->text(), QStringLiteral("Leave empty to use what DHCP supplies."));
        EXPECT_EQ(more->dnsField()->placeholderText(), QStringLiteral("None"));
        // Only a lower bound, since the width grows with the speed names (see the width test
        // below).
        EXPECT_GE(more->width(), 460);
    }
    // The adapter's pickers: "Automatic" first, then the driver's speeds in its order.
    MoreSettings* more = open(rowFor(QStringLiteral("en0")));
    QStringList expected{QStringLiteral("Automatic")};
    // The expected titles are built from the row's own offers, so the check follows whatever
    // speeds the test hardware lists, in its order.
    for (const HardwareCapabilities::Speed& speed : rowFor(QStringLiteral("en0"))->offers()->speeds)
        expected.append(speed.name);
    EXPECT_EQ(titles(more->speedPicker()), expected);
    EXPECT_EQ(more->speedPicker()->currentText(), QStringLiteral("Automatic"));
    // With "Automatic" chosen, the duplex picker holds only a dash and cannot be used.
    EXPECT_EQ(titles(more->duplexPicker()), QStringList{QStringLiteral("—")});
    EXPECT_FALSE(more->duplexPicker()->isEnabled());
}

TEST_F(MoreSettingsTest, TypedAndChosenSettingsReachThePreferencesWhenTheRowIsSaved)
{
    const ServiceEditPtr row = rowFor(QStringLiteral("en0"));
    MoreSettings* more = open(row);
    ASSERT_TRUE(more);
    // The DNS field takes a comma-separated list, and the save below splits it into two addresses,
    // in the typed order.
    retype(more->dnsField(), QStringLiteral("9.9.9.9, 1.1.1.1"));
    retype(more->searchField(), QStringLiteral("venue.example"));
    retype(more->mtuField(), QStringLiteral("9000"));
    choose(more->speedPicker(), QStringLiteral("1000baseT"));
    // The speed brought the duplex in line: its first offered options.
    EXPECT_EQ(row->duplex(), QStringList{QStringLiteral("full-duplex")});
    EXPECT_TRUE(more->duplexPicker()->isEnabled());
    // A duplex title joins its options with ", ". The save below stores this one as two separate
    // array items.
    choose(more->duplexPicker(), QStringLiteral("full-duplex, flow-control"));
    EXPECT_TRUE(row->isDirty());
    EXPECT_FALSE(row->problem().has_value());
    EXPECT_FALSE(isWrong(more->mtuField()));
    // Editing never calls the close callback. The popover stays open while settings change.
    EXPECT_EQ(closes, 0);

    // The popover writes nothing itself. The changes come from the row and are applied as its
    // owner would.
    applyAndSettle(row->changes());
    // The en0 row's service is stored under the name "Ethernet".
    const QJsonObject stored = service(QStringLiteral("Ethernet"));
    const QJsonObject dns = protocol(stored, QStringLiteral("DNS"));
    EXPECT_EQ(dns.value(QStringLiteral("ServerAddresses")).toArray(),
        QJsonArray({QStringLiteral("9.9.9.9"), QStringLiteral("1.1.1.1")}));
    EXPECT_EQ(dns.value(QStringLiteral("SearchDomains")).toArray(),
        QJsonArray({QStringLiteral("venue.example")}));
    // The MTU, speed and duplex are all stored in the service's "InterfaceConfiguration".
    const QJsonObject hardware = stored.value(QStringLiteral("InterfaceConfiguration")).toObject();
    EXPECT_EQ(hardware.value(QStringLiteral("MTU")).toInteger(), 9000);
    EXPECT_EQ(
        hardware.value(QStringLiteral("MediaSubType")).toString(), QStringLiteral("1000baseT"));
    EXPECT_EQ(hardware.value(QStringLiteral("MediaOptions")).toArray(),
        QJsonArray({QStringLiteral("full-duplex"), QStringLiteral("flow-control")}));
}

TEST_F(MoreSettingsTest, InputsTheDriverCannotTakeAreMarkedNotRefused)
{
    const ServiceEditPtr vlan = rowFor(QStringLiteral("vlan0"));
    MoreSettings* more = open(vlan);
    struct Case {
        const char* typed;
        bool wrong;
    };
    // The VLAN's parent takes 1280 to 1500.
    for (const Case& c :
        {Case{"9000", true}, Case{"15x0", true}, Case{"1400", false}, Case{"", false}}) {
        SCOPED_TRACE(c.typed);
        retype(more->mtuField(), QString::fromLatin1(c.typed));
        // The field keeps exactly what was typed. Bad input is marked but never refused or
        // rewritten.
        EXPECT_EQ(more->mtuField()->text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(isWrong(more->mtuField()), c.wrong);
    }

    // A speed the driver does not offer: the extra last item, selected and marked.
    const ServiceEditPtr adapter = rowFor(QStringLiteral("en0"));
    more = open(adapter);
    // Set on the row directly, not through the picker; the open popover follows the row's change.
    adapter->setSpeed(QStringLiteral("2500Base-T"));
    EXPECT_EQ(titles(more->speedPicker()).last(), QStringLiteral("2500Base-T"));
    EXPECT_EQ(more->speedPicker()->currentIndex(), more->speedPicker()->count() - 1);
    EXPECT_TRUE(isWrong(more->speedPicker()));
    // Only the speed is marked. The duplex picker is not marked for the unknown speed.
    EXPECT_FALSE(isWrong(more->duplexPicker()));
    choose(more->speedPicker(), QStringLiteral("Automatic"));
    // Going back to "Automatic" empties the row's duplex. It also drops the extra item, so the
    // unknown speed cannot be picked again from the list.
    EXPECT_TRUE(adapter->duplex().isEmpty());
    EXPECT_FALSE(isWrong(more->speedPicker()));
    EXPECT_FALSE(titles(more->speedPicker()).contains(QStringLiteral("2500Base-T")));
}

TEST_F(MoreSettingsTest, DeletesAVLANOnlyAfterItsQuestion)
{
    const ServiceEditPtr row = rowFor(QStringLiteral("vlan0"));
    const QString stored = row->source().name;
    // The title and the question below use the stored source name, never this typed one.
    row->setName(QStringLiteral("typed in the row"));
    QWidget anchor;
    anchor.show();
    MoreSettings* more = open(row);
    popover.release(); // the frame owns it from here
    // The frame is given an anchor that is already shown, and a close callback that does nothing.
    Popover frame(&anchor, more, [] {});
    frame.present();

    EXPECT_EQ(more->titleLabel()->text(), stored);
    EXPECT_EQ(more->deleteButton()->text(), QStringLiteral("Delete VLAN…"));
    EXPECT_TRUE(shown(more->doneButton()));
    EXPECT_FALSE(shown(more->questionLabel()));

    QTest::mouseClick(more->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(more->questionLabel()->text(),
        QStringLiteral("Delete ") + stored + QStringLiteral(" and its network service?"));
    EXPECT_EQ(more->confirmButton()->text(), QStringLiteral("Delete"));
    EXPECT_FALSE(shown(more->doneButton()));
    EXPECT_FALSE(shown(more->deleteButton()));
    // No button answers Return while the question shows.
    QTest::keyClick(&frame, Qt::Key_Return);
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_EQ(closes, 0);

    QTest::mouseClick(more->cancelButton(), Qt::LeftButton);
    // Cancel leaves the question state and brings Done back without asking for a removal.
    EXPECT_FALSE(more->confirmingDelete());
    EXPECT_TRUE(shown(more->doneButton()));
    EXPECT_TRUE(removed.isEmpty());

    QTest::mouseClick(more->deleteButton(), Qt::LeftButton);
    QTest::mouseClick(more->confirmButton(), Qt::LeftButton);
    // Confirming reports exactly one change: a VLAN removal carrying the tag, the stored name and
    // the BSD name.
    ASSERT_EQ(removed.size(), 1);
    const auto* change = removed.first().as<PlannedChange::RemoveVLAN>();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->tag, 10);
    EXPECT_EQ(change->name, stored);
    EXPECT_EQ(change->bsdName, QStringLiteral("vlan0"));

    // Applying it removes the VLAN and its service from the preferences together.
    applyAndSettle(removed);
    EXPECT_TRUE(preferences().value(QStringLiteral("VLANs")).toArray().isEmpty());
    EXPECT_TRUE(service(stored).isEmpty());
}

TEST_F(MoreSettingsTest, TakesAnAdaptersServiceOutOfTheLocationAfterItsQuestion)
{
    const ServiceEditPtr row = rowFor(QStringLiteral("en5"));
    MoreSettings* more = open(row);
    // For an adapter, the button names the selected location, "Automatic", instead of offering
    // deletion.
    EXPECT_EQ(more->deleteButton()->text(), QStringLiteral("Remove from Automatic…"));
    QTest::mouseClick(more->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(more->questionLabel()->text(),
        QStringLiteral("Remove DOCK from Automatic? The adapter itself stays."));
    EXPECT_EQ(more->confirmButton()->text(), QStringLiteral("Remove"));
    QTest::mouseClick(more->confirmButton(), Qt::LeftButton);
    ASSERT_EQ(removed.size(), 1);
    // The adapter's row plans a service removal, not a VLAN removal.
    ASSERT_TRUE(removed.first().as<PlannedChange::RemoveService>());

    applyAndSettle(removed);
    EXPECT_TRUE(service(QStringLiteral("DOCK")).isEmpty());
    // Only the adapter's service goes. The VLAN set up in SetUp is still stored.
    EXPECT_FALSE(preferences().value(QStringLiteral("VLANs")).toArray().isEmpty());
}

TEST_F(MoreSettingsTest, AVLANWithoutAServiceOffersOnlyItsDeletion)
{
    // Removes every service of VLAN 10 straight from the store, leaving the VLAN itself in place.
    ModelRoot::write([](VLANStore& store) {
        for (const ServiceRecord& each : store.services())
            if (each.vlanTag == 10)
                store.removeService(each.serviceID, each.name);
    });
    model.reload();
    const ServiceEditPtr row = rowFor(QStringLiteral("vlan0"));
    // After the reload the VLAN row has no service ID.
    ASSERT_TRUE(row && !row->source().serviceID);
    MoreSettings* more = open(row);
    // Without a service, the DNS fields are disabled, show no placeholder, and the note says how
    // to get a service.
    EXPECT_FALSE(more->dnsField()->isEnabled());
    EXPECT_FALSE(more->searchField()->isEnabled());
    EXPECT_TRUE(more->dnsField()->placeholderText().isEmpty());
    EXPECT_EQ(more->dnsNote()->text(), QStringLiteral("Add this VLAN to Automatic to set these."));
    // Without a service, the MTU field and the hardware note are hidden.
    EXPECT_FALSE(shown(more->mtuField()));
    EXPECT_FALSE(shown(more->hardwareNoteLabel()));
    EXPECT_TRUE(shown(more->deleteButton()));
    QTest::mouseClick(more->deleteButton(), Qt::LeftButton);
    // Deletion is still offered, and its question keeps the same "and its network service?" ending
    // even though there is no service.
    EXPECT_TRUE(
        more->questionLabel()->text().endsWith(QStringLiteral(" and its network service?")));
}

TEST_F(MoreSettingsTest, NotesChoicesAndWidthOnGivenOffers)
{
    // Builds a row outside the model, so the static helpers can be checked against exact offers.
    auto rowWith = [](std::optional<HardwareCapabilities> offers, RowSource source) {
        auto row = std::make_shared<ServiceEdit>(source);
        row->setOffers(offers);
        return row;
    };
    RowSource storedMTU = adapterSource();
    storedMTU.hardware.mtu = 9000;
    const auto gone = rowWith(std::nullopt, storedMTU);
    // An adapter with no offers still shows hardware when it has a stored MTU, because that MTU
    // can be cleared here.
    EXPECT_TRUE(MoreSettings::showsHardware(*gone));
    EXPECT_FALSE(MoreSettings::hasSpeeds(*gone));
    EXPECT_EQ(MoreSettings::hardwareNote(*gone),
        QStringLiteral(
            "Not attached. What is set here can be put back to automatic: empty the MTU."));
    // Once a speed is stored as well, the note adds choosing Automatic to emptying the MTU.
    gone->setSpeed(QStringLiteral("1000baseT"));
    EXPECT_TRUE(MoreSettings::hasSpeeds(*gone));
    EXPECT_EQ(MoreSettings::hardwareNote(*gone),
        QStringLiteral("Not attached. What is set here can be put back to automatic: empty the "
                       "MTU and choose Automatic."));
    // With no offers and nothing stored there is nothing to show. The VLAN source given gigabit
    // offers shows no hardware either.
    EXPECT_FALSE(MoreSettings::showsHardware(*rowWith(std::nullopt, adapterSource())));
    EXPECT_FALSE(MoreSettings::showsHardware(
        *rowWith(gigabitOffers(), vlanSource(10, QStringLiteral("vlan0"), std::nullopt))));

    HardwareCapabilities offers = gigabitOffers();
    // A speed of "autoselect" is left out of the note, which then names only the MTU.
    offers.activeSpeed = QStringLiteral("autoselect");
    offers.activeMTU = 1500;
    EXPECT_EQ(MoreSettings::hardwareNote(*rowWith(offers, adapterSource())),
        QStringLiteral("Running at MTU 1500."));
    offers.activeSpeed.reset();
    offers.activeMTU.reset();
    const auto quiet = rowWith(offers, adapterSource());
    // With neither an active speed nor an active MTU, the note says the adapter is not connected.
    EXPECT_EQ(MoreSettings::hardwareNote(*quiet), QStringLiteral("Not connected."));

    // The current duplex comes first when the chosen speed does not offer it.
    quiet->setSpeed(QStringLiteral("1000baseT"));
    quiet->setDuplex({QStringLiteral("half-duplex")});
    // The stored half-duplex comes first, then 1000baseT's own two options in their order.
    EXPECT_EQ(MoreSettings::duplexChoices(*quiet),
        (QList<QStringList>{{QStringLiteral("half-duplex")}, {QStringLiteral("full-duplex")},
            {QStringLiteral("full-duplex"), QStringLiteral("flow-control")}}));

    // Never narrower than 300; a long speed name widens the column and the popover with it.
    EXPECT_EQ(MoreSettings::valueWidth(QStringList{QStringLiteral("10baseT"), QString()}), 300);
    const QString longName(60, QLatin1Char('x'));
    EXPECT_GT(MoreSettings::valueWidth(QStringList{longName}), 300);
    // The speed list gains one named by 60 x's.
    offers.speeds.append({longName, {{}}});
    const auto wide = rowWith(offers, adapterSource());
    // Built directly, with the location title "Automatic" and empty callbacks.
    MoreSettings more(wide, QStringLiteral("Automatic"), {}, {});
    // The popover is the value column plus 160 wide. The DNS field takes the column's width, and
    // the MTU field stays at 84.
    EXPECT_EQ(more.width(), MoreSettings::valueWidth(*wide) + 160);
    EXPECT_EQ(more.dnsField()->width(), MoreSettings::valueWidth(*wide));
    EXPECT_EQ(more.mtuField()->width(), 84);
}

TEST_F(MoreSettingsTest, ARowReadAfreshOrGoneWhileOpenIsNeverActedOnStale)
{
    const ServiceEditPtr row = rowFor(QStringLiteral("vlan0"));
    MoreSettings* more = open(row);
    // Only observes the row, so keeping it adds no owner.
    std::weak_ptr<ServiceEdit> held = row;
    // Another writer deletes the VLAN; the reload drops every reference the model held.
    ModelRoot::write([](VLANStore& store) {
        for (const VLANRecord& vlan : store.vlans())
            store.removeVLAN(vlan.tag, vlan.bsdName);
    });
    model.reload(true);
    ASSERT_TRUE(model.vlanRows().isEmpty());
    ASSERT_FALSE(held.expired()); // the popover keeps its row alive

    // Typing still edits the popover's own row. The model's dirty rows stay empty, so the stale
    // row is never written.
    retype(more->dnsField(), QStringLiteral("9.9.9.9"));
    EXPECT_EQ(more->edit()->dnsServers(), QStringLiteral("9.9.9.9"));
    EXPECT_TRUE(model.dirtyRows().isEmpty());
}

TEST_F(MoreSettingsTest, TheMTUFieldAndTheQuestionTakeTheRoomTheyHave)
{
    // An adapter that is not attached, with a stored MTU: no frame-size note beside the field.
    RowSource stored = adapterSource();
    stored.hardware.mtu = 9000;
    auto gone = std::make_shared<ServiceEdit>(stored);
    MoreSettings detached(gone, QStringLiteral("Automatic"), {}, {});
    detached.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&detached));
    ASSERT_TRUE(shown(detached.mtuField()));
    // With no range to report, the frame-size note is empty.
    EXPECT_TRUE(detached.frameSizeLabel()->text().isEmpty());
    // The MTU field still starts at the same x as the DNS field, so the value column stays
    // aligned.
    EXPECT_EQ(detached.mtuField()->mapTo(&detached, QPoint()).x(),
        detached.dnsField()->mapTo(&detached, QPoint()).x());

    // The remove question wraps within the width the buttons leave, not half of it.
    MoreSettings* more = open(rowFor(QStringLiteral("en5")));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(more));
    QTest::mouseClick(more->deleteButton(), Qt::LeftButton);
    // Lets the layout settle after the question appears, before its geometry is read.
    QApplication::processEvents();
    QLabel* question = more->questionLabel();
    ASSERT_TRUE(shown(question));
    // The question ends at most 20 pixels short of Cancel, so it uses the width the buttons leave.
    const int gap = more->cancelButton()->x() - (question->x() + question->width());
    EXPECT_GE(gap, 0);
    EXPECT_LE(gap, 20);
    // At most two lines of text, plus 2 pixels.
    EXPECT_LE(question->height(), 2 * question->fontMetrics().lineSpacing() + 2);
}

TEST_F(MoreSettingsTest, ALongStoredSpeedIsCutShortAndThePopoverStaysOnItsScreen)
{
    // A speed of 300 characters, one of them an override, as another tool may store it.
    const QString speed = QStringLiteral("1000baseT\u202E") + QString(290, u'x');
    const QString whole = QStringLiteral("1000baseT\\u{202e}") + QString(290, u'x');
    const ServiceEditPtr adapter = rowFor(QStringLiteral("en0"));
    adapter->setSpeed(speed);
    QWidget anchor;
    anchor.resize(40, 20);
    anchor.show();
    MoreSettings* more = open(adapter);
    // The frame takes the popover, and Popover places it beside the small anchor.
    popover.release(); // the frame owns it from here
    Popover frame(&anchor, more, [] {});
    frame.present();

    const QRect screen = anchor.screen()->availableGeometry();
    // Even with the long speed, the whole frame fits within the screen's available area.
    EXPECT_TRUE(screen.contains(frame.frameGeometry())) << frame.width();
    const QPushButton* done = more->doneButton();
    EXPECT_TRUE(screen.contains(QRect(done->mapToGlobal(QPoint()), done->size())));

    QComboBox* picker = more->speedPicker();
    const int last = picker->count() - 1;
    // The stored speed is not offered, so it sits as the selected last item.
    ASSERT_EQ(picker->currentIndex(), last);
    const QString entry = picker->itemText(last);
    // The shown entry keeps the escaped override and some x's, then ends in an ellipsis, shorter
    // than the 307 characters.
    EXPECT_TRUE(entry.startsWith(QStringLiteral("1000baseT\\u{202e}xx"))) << entry.toStdString();
    EXPECT_TRUE(entry.endsWith(QChar(0x2026)));
    EXPECT_LT(entry.size(), whole.size());
    // The full escaped text is kept as the item's tooltip, and also set as the picker's own
    // tooltip.
    EXPECT_EQ(picker->itemData(last, Qt::ToolTipRole).toString(), whole);
    EXPECT_EQ(picker->toolTip(), whole);
    // Choosing another speed takes the help away with the long entry.
    choose(picker, QStringLiteral("Automatic"));
    // Choosing "Automatic" clears the picker's tooltip.
    EXPECT_TRUE(picker->toolTip().isEmpty());
}

TEST_F(MoreSettingsTest, TheDriversActiveMediaShowsOnOneLineAndDoneStaysOnTheScreen)
{
    // The active media as a driver may report it: an override and a line feed that would
    // reverse and break the note's own words, and a speed of 30,000 characters that would
    // stretch the popover past the screen.
    struct Case {
        const char* what;
        QString speed;
        QStringList options;
        QString start;
        QString end;
        bool cut;
    };
    const QList<Case> cases{
        {"an override and a line feed", QStringLiteral("1000base\u202E\nT"),
            {QStringLiteral("full\u202E-duplex"), QStringLiteral("flow\ncontrol")},
            QStringLiteral(
                "Running at 1000base\\u{202e}\\x0aT full\\u{202e}-duplex flow\\x0acontrol, "
                "MTU 1500."),
            QStringLiteral(", MTU 1500."), false},
        {"30,000 characters", QStringLiteral("1000base\u202E") + QString(30000, u'T'),
            {QStringLiteral("full-duplex")}, QStringLiteral("Running at 1000base\\u{202e}TTT"),
            QStringLiteral("TT\u2026, MTU 1500."), true},
    };
    QWidget anchor;
    anchor.resize(40, 20);
    anchor.show();
    const QRect screen = anchor.screen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is edited first and then reloaded, so the row's offers carry the new media.
        setActiveMedia(QStringLiteral("en0"), c.speed, c.options);
        model.reload();
        const ServiceEditPtr adapter = rowFor(QStringLiteral("en0"));
        ASSERT_TRUE(adapter && adapter->offers());
        // The model keeps the raw speed. The escaping is done only in the note.
        ASSERT_EQ(adapter->offers()->activeSpeed, c.speed);
        MoreSettings* more = open(adapter);
        ASSERT_TRUE(more);
        // Each case's frame ends with its loop pass, taking the popover with it.
        popover.release(); // the frame owns it from here
        Popover frame(&anchor, more, [] {});
        frame.present();
        QApplication::processEvents();

        const QLabel* note = more->hardwareNoteLabel();
        ASSERT_TRUE(shown(note));
        const QString text = note->text();
        // After escaping, no control character is left in the note.
        EXPECT_FALSE(TextRules::hasControlCharacters(text)) << text.toStdString();
        EXPECT_TRUE(text.startsWith(c.start)) << text.toStdString();
        EXPECT_TRUE(text.endsWith(c.end)) << text.toStdString();
        // "Running at , MTU 1500." is 22 characters, so the note is capped at kMostInSentence plus
        // 22.
        EXPECT_LE(text.size(),
            OutsideText::kMostInSentence + QStringLiteral("Running at , MTU 1500.").size());
        // Allows up to four lines, plus 2 pixels.
        EXPECT_LE(note->height(), 4 * note->fontMetrics().lineSpacing() + 2);
        // Cut short, the note's help holds more of it, still on one line.
        const QString help = note->toolTip();
        EXPECT_EQ(!help.isEmpty(), c.cut);
        EXPECT_FALSE(TextRules::hasControlCharacters(help));
        if (c.cut) {
            EXPECT_GT(help.size(), text.size());
            // The help may be longer than the note, but never more than kMostCharacters plus 30.
            EXPECT_LE(help.size(), OutsideText::kMostCharacters + 30);
        }

        EXPECT_TRUE(screen.contains(frame.frameGeometry())) << frame.height();
        const QPushButton* done = more->doneButton();
        EXPECT_TRUE(screen.contains(QRect(done->mapToGlobal(QPoint()), done->size())));
        // Done calls the close callback once per case, which gives the count of 2 below.
        QTest::mouseClick(more->doneButton(), Qt::LeftButton);
    }
    EXPECT_EQ(closes, 2);
}
