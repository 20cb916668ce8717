// Values read from the Mac's files, not only names, in the Current tab's fields: an address,
// mask or router and the DNS settings show through the door, an edit of such a field writes
// what the field shows, and a value the store would refuse is held back in the row first.

#include "CurrentFixture.h"

#include "current/MoreSettings.h"
#include "shell/PlainText.h"
#include "shell/WrongOutline.h"

#include <QClipboard>
#include <QPushButton>
#include <QToolButton>

namespace
{

// Fixture with helpers that open a row's More… popover and paste text into a field through the
// clipboard. The text therefore arrives as a paste does, through the field's own key handling.
class OutsideValuesTest : public CurrentFixture
{
protected:
    // The row's "More…" popover, opened with a click.
    MoreSettings* openMore(ServiceRowView* row)
    {
        QTest::mouseClick(row->moreButton(), Qt::LeftButton);
        settle();
        return row->morePopover() ? qobject_cast<MoreSettings*>(row->morePopover()->content())
                                  : nullptr;
    }

    // With everything selected, Ctrl+V replaces the field's whole text with the clipboard; settle
    // then lets the row react.
    static void paste(QLineEdit* field, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        settle();
    }
};

} // namespace

TEST_F(OutsideValuesTest, APastedSearchDomainTheStoreWouldRefuseIsHeldBackInTheRow)
{
    start({1010});
    ServiceRowView* view = rowView(adapterRow(QStringLiteral("en0")));
    ASSERT_TRUE(view);
    // A byte copy used to show that nothing is written while the domain is held back.
    const QByteArray before = machine.preferences();
    MoreSettings* more = openMore(view);
    ASSERT_TRUE(more);
    // The row keeps the raw U+202E, while the field shows it escaped.
    paste(more->searchField(), QStringLiteral("ex\u202Eample.com"));
    EXPECT_EQ(
        adapterRow(QStringLiteral("en0"))->searchDomains(), QStringLiteral("ex\u202Eample.com"));
    EXPECT_EQ(more->searchField()->text(), QStringLiteral("ex\\u{202e}ample.com"));

    const QString sentence
        = QStringLiteral("Search domain \u201Cex\\u{202e}ample.com\u201D can't contain control "
                         "characters.");
    // The domain is held back: Save is hidden and disabled, More… is outlined as wrong, and the
    // problem button carries the same sentence in its tooltip and its popover.
    EXPECT_TRUE(view->saveButton()->isHidden());
    EXPECT_FALSE(view->saveButton()->isEnabled());
    EXPECT_TRUE(isWrong(view->moreButton()));
    ASSERT_FALSE(view->problemButton()->isHidden());
    EXPECT_EQ(view->problemButton()->toolTip(), PlainText::toolTip(sentence));
    QTest::mouseClick(more->doneButton(), Qt::LeftButton);
    settle();
    QTest::mouseClick(view->problemButton(), Qt::LeftButton);
    ASSERT_TRUE(view->problemPopover());
    auto* message = view->problemPopover()->content()->findChild<QLabel*>();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), sentence);
    EXPECT_EQ(machine.preferences(), before);

    // A domain as long as a DNS name can be is no problem; one character more is.
    more = openMore(view);
    ASSERT_TRUE(more);
    // 253 characters pass and bring Save back; 254 hide it again with the length message.
    paste(more->searchField(), QString(253, u'd'));
    EXPECT_FALSE(view->saveButton()->isHidden());
    paste(more->searchField(), QString(254, u'd'));
    EXPECT_TRUE(view->saveButton()->isHidden());
    EXPECT_TRUE(view->problemButton()->toolTip().contains(
        QStringLiteral("can't be longer than 253 characters.")));
}

TEST_F(OutsideValuesTest, AStoredAddressShowsThroughTheDoorAndItsEditWritesWhatTheFieldShows)
{
    IPConfig ip;
    ip.mode = IPMode::manual;
    ip.address = QStringLiteral("10.0.40.5");
    ip.subnetMask = QStringLiteral("255.255.255.0");
    ip.router = QStringLiteral("10.0.40.1");
    ModelRoot::write([&](VLANStore& store) {
        store.createVLAN(1040, QStringLiteral("1040 - Cam"), QStringLiteral("en5"), ip, true);
    });
    // As another tool may leave them.
    machine.rewrite(QStringLiteral("preferences.json"), QStringLiteral("10.0.40.5"),
        QStringLiteral("10.0.40.5\u202E\n (spoof)"));
    machine.rewrite(QStringLiteral("preferences.json"), QStringLiteral("10.0.40.1"),
        QStringLiteral("10.0.40.1\\\u202E"));
    start({});
    ServiceRowView* view = rowView(row(1040));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->addressField()->text(), QStringLiteral("10.0.40.5\\u{202e}\\x0a (spoof)"));
    EXPECT_EQ(view->routerField()->text(), QStringLiteral("10.0.40.1\\\\\\u{202e}"));
    EXPECT_FALSE(row(1040)->isDirty()) << "shown escaped, the address is not an edit";

    // Typed after the escapes, the control characters stay and the row holds it back.
    view->routerField()->setFocus();
    // Typing 0 after the escapes: the row's router turns back into the stored characters plus 0,
    // override included, so the row still holds the edit back.
    view->routerField()->end(false);
    QTest::keyClicks(view->routerField(), QStringLiteral("0"));
    settle();
    EXPECT_EQ(row(1040)->router(), QStringLiteral("10.0.40.1\\\u202E0"));
    EXPECT_TRUE(view->saveButton()->isHidden());
    // The address field still holds its newline and override, and it is outlined as wrong.
    EXPECT_TRUE(isWrong(view->addressField()));

    // Retyping both fields with plain values clears every problem, so Save appears.
    retype(view->addressField(), QStringLiteral("10.0.40.9"));
    retype(view->routerField(), QStringLiteral("10.0.40.254"));
    settle();
    ASSERT_FALSE(view->saveButton()->isHidden());
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view->saveConfirmation());
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->lines().size(), 1);
    // The confirmation names the old address in its escaped form.
    EXPECT_TRUE(panel->lines().first().contains(QStringLiteral("10.0.40.5\\u{202e}\\x0a (spoof)")))
        << panel->lines().first().toStdString();
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    ASSERT_TRUE(settleAfterWrite());
    // The stored file holds the new address and router and no trace of the spoofed text.
    const QString stored = QString::fromUtf8(machine.preferences());
    EXPECT_TRUE(stored.contains(QStringLiteral("\"10.0.40.9\"")));
    EXPECT_TRUE(stored.contains(QStringLiteral("\"10.0.40.254\"")));
    EXPECT_FALSE(stored.contains(QStringLiteral("spoof")));
}

// Another tool gave a VLAN's service and an adapter's two addresses each. The row shows the
// first; an edit of its router keeps the second as it was, and a change to DHCP names it in
// the confirmation before it goes. The tool's own key stays either way.
TEST_F(OutsideValuesTest, ARowEditKeepsTheAddressesItDoesNotShowAndADropNamesThem)
{
    ModelRoot::addVLANs({1010});
    // The dictionary another tool would leave: two manual addresses, net.5.5 and net.6.5, one
    // router, net.5.1, and a key of the tool's own, ToolNote.
    const auto tool = [](const QString& net) {
        return QJsonObject{{"ConfigMethod", "Manual"},
            {"Addresses", QJsonArray{QString(net + ".5.5"), QString(net + ".6.5")}},
            {"SubnetMasks", QJsonArray{"255.255.255.0", "255.255.255.0"}},
            {"Router", QString(net + ".5.1")}, {"ToolNote", "set by hand"}};
    };
    // A copy of config with changes inserted, replacing any key of the same name, and the removed
    // keys dropped. It gives the dictionary expected back from the store.
    const auto changed
        = [](QJsonObject config, const QJsonObject& changes, const QStringList& removed) {
              for (auto it = changes.begin(); it != changes.end(); ++it)
                  config.insert(it.key(), it.value());
              for (const QString& key : removed)
                  config.remove(key);
              return config;
          };
    const QString vlanBSD = VLANStore().vlans().first().bsdName;
    struct Case {
        const char* what;
        QString device; // the VLAN's BSD name, or the adapter's
        QString net;
        bool toDHCP; // else the router becomes .5.254
    };
    const QList<Case> cases = {
        {"VLAN, router", vlanBSD, QStringLiteral("10.5"), false},
        {"VLAN, DHCP", vlanBSD, QStringLiteral("10.5"), true},
        {"adapter, router", QStringLiteral("en0"), QStringLiteral("10.7"), false},
        {"adapter, DHCP", QStringLiteral("en0"), QStringLiteral("10.7"), true},
    };
    start({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the tool's dictionary for this device; the reload lets the row read it.
        machine.setIPv4(c.device, tool(c.net));
        model->reload(false);
        settle();
        const bool isVLAN = c.device == vlanBSD;
        const ServiceEditPtr edit = isVLAN ? row(1010) : adapterRow(c.device);
        ASSERT_TRUE(edit);
        ServiceRowView* view = rowView(edit);
        ASSERT_TRUE(view);
        // The row shows only the first address.
        EXPECT_EQ(view->addressField()->text(), c.net + QStringLiteral(".5.5"));
        EXPECT_TRUE(view->saveButton()->isHidden()) << "the addresses as read are no edit";

        const QString first = c.net + QStringLiteral(".5.5/255.255.255.0");
        const QString router = QStringLiteral(" gw ") + c.net + QStringLiteral(".5.1");
        QString detail;
        QJsonValue stored;
        if (c.toDHCP) {
            view->modePicker()->setFocus();
            QTest::keyClick(view->modePicker(), Qt::Key_Up); // Manual → DHCP
            detail = first + QStringLiteral(", ") + c.net + QStringLiteral(".6.5/255.255.255.0")
                + router + QStringLiteral(" → DHCP");
            // After DHCP, the stored dictionary has ConfigMethod DHCP, no addresses, masks or
            // router, and still has ToolNote.
            stored = changed(tool(c.net), {{"ConfigMethod", "DHCP"}},
                {QStringLiteral("Addresses"), QStringLiteral("SubnetMasks"),
                    QStringLiteral("Router")});
        } else {
            retype(view->routerField(), c.net + QStringLiteral(".5.254"));
            detail = first + router + QStringLiteral(" → ") + first + QStringLiteral(" gw ") + c.net
                + QStringLiteral(".5.254");
            stored = changed(tool(c.net), {{"Router", QString(c.net + ".5.254")}}, {});
        }
        settle();
        ASSERT_FALSE(view->saveButton()->isHidden());
        QTest::mouseClick(view->saveButton(), Qt::LeftButton);
        ChangeConfirmation* panel = panelOf(view->saveConfirmation());
        ASSERT_TRUE(panel);
        // A VLAN's subject leads with its tag and two spaces; an adapter's is its name alone.
        const QString subject
            = isVLAN ? QStringLiteral("1010  ") + edit->source().name : edit->source().name;
        EXPECT_EQ(panel->lines(),
            QStringList{QStringLiteral("IP      ") + subject + QStringLiteral("  ") + detail});
        QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
        ASSERT_TRUE(model->result());
        EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
        ASSERT_TRUE(settleAfterWrite());
        // The whole dictionary is compared, so the second address and ToolNote are checked too.
        EXPECT_EQ(machine.storedIPv4(c.device), stored);
        const ServiceEditPtr after = isVLAN ? row(1010) : adapterRow(c.device);
        ASSERT_TRUE(after);
        // After the write the row matches the store again, so it is no longer an edit.
        EXPECT_FALSE(after->isDirty());
    }
}
