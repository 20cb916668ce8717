// A Current row saved with an address it may not write, typed as a person types it: another
// service's address, its subnet's network or broadcast address, or an address that only reads
// as one. The row's problem says why, Save stays away, and the system is left as it was.

#include "CurrentFixture.h"

#include "current/BulkActions.h"
#include "shell/PlainText.h"
#include "shell/WrongOutline.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QToolButton>

namespace
{

// The subclass adds nothing to CurrentFixture; it only names the test group.
class CurrentRowAddresses : public CurrentFixture
{
};

} // namespace

TEST_F(CurrentRowAddresses, AreTheRowsProblemUntilMended)
{
    ModelRoot::write([](VLANStore& store) {
        store.createVLAN(1010, QStringLiteral("1010 - Control (DOCK)"), QStringLiteral("en5"),
            IPConfig{IPMode::manual, QStringLiteral("192.168.10.69"),
                QStringLiteral("255.255.255.0"), std::nullopt, {}},
            true);
    });
    // Another tool gave 1010's service a second address, which no row shows.
    machine.setIPv4(QStringLiteral("vlan0"),
        QJsonObject{{"ConfigMethod", "Manual"},
            {"Addresses", QJsonArray{"192.168.10.69", "192.168.10.71"}},
            {"SubnetMasks", QJsonArray{"255.255.255.0", "255.255.255.0"}}});
    start({1020});
    ServiceRowView* view = rowView(row(1020));
    ASSERT_TRUE(view);
    view->modePicker()->setFocus();
    // Switching to Manual and setting the mask first makes each typed address be judged as a
    // manual address in a /24.
    QTest::keyClick(view->modePicker(), Qt::Key_Down); // DHCP → Manual
    retype(view->maskField(), QStringLiteral("255.255.255.0"));
    // The stored bytes before any attempt; every refused address must leave them identical.
    const QByteArray before = machine.preferences();
    const struct {
        const char* address;
        const char* problem;
    } table[] = {
        {"192.168.10.69", "IP address 192.168.10.69 is also 1010 - Control (DOCK)'s address."},
        {" 192.168.10.69 ", "IP address 192.168.10.69 is also 1010 - Control (DOCK)'s address."},
        {"192.168.10.71", "IP address 192.168.10.71 is also 1010 - Control (DOCK)'s address."},
        {"192.168.20.255",
            "IP address 192.168.20.255 is its subnet's broadcast address; no machine can take "
            "it."},
        {"192.168.20.0",
            "IP address 192.168.20.0 is its subnet's network address; no machine can take it."},
        {"+10.0.0.5", "IP address isn't valid."},
        {"-0.0.0.1", "IP address isn't valid."},
        {"010.001.002.003", "IP address isn't valid."},
    };
    for (const auto& c : table) {
        retype(view->addressField(), QString::fromUtf8(c.address));
        EXPECT_TRUE(view->saveButton()->isHidden()) << c.address;
        ASSERT_FALSE(view->problemButton()->isHidden()) << c.address;
        EXPECT_EQ(
            view->problemButton()->toolTip(), PlainText::toolTip(QString::fromUtf8(c.problem)))
            << c.address;
        EXPECT_TRUE(isWrong(view->addressField())) << c.address;
    }
    EXPECT_EQ(machine.preferences(), before);

    // A free host address saves, and the confirmation lists exactly what is written.
    retype(view->addressField(), QStringLiteral("192.168.20.70"));
    ASSERT_FALSE(view->saveButton()->isHidden());
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view->saveConfirmation());
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    const QByteArray written = machine.preferences();
    EXPECT_EQ(written.count("\"192.168.10.69\""), 1);
    EXPECT_EQ(written.count("\"192.168.20.70\""), 1);
}

TEST_F(CurrentRowAddresses, AServiceKeepingItsOwnAddressIsNoClashWithItself)
{
    ModelRoot::write([](VLANStore& store) {
        store.createVLAN(1010, QStringLiteral("1010 - Control (DOCK)"), QStringLiteral("en5"),
            IPConfig{IPMode::manual, QStringLiteral("192.168.10.69"),
                QStringLiteral("255.255.255.0"), std::nullopt, {}},
            true);
    });
    start({});
    ServiceRowView* view = rowView(row(1010));
    ASSERT_TRUE(view);
    // Changing only the router leaves the row's own saved address in place, and it must not count
    // as a clash with itself.
    retype(view->routerField(), QStringLiteral("192.168.10.1"));
    EXPECT_TRUE(view->problemButton()->isHidden());
    EXPECT_FALSE(view->saveButton()->isHidden());
}

// Each of two rows may take an address alone; saved together they would both hold it.
TEST_F(CurrentRowAddresses, SaveAllNeverWritesOneNewAddressTwice)
{
    start({1020, 1030});
    for (const qint64 tag : {1020, 1030}) {
        ServiceRowView* view = rowView(row(tag));
        ASSERT_TRUE(view);
        view->modePicker()->setFocus();
        QTest::keyClick(view->modePicker(), Qt::Key_Down); // DHCP → Manual
        retype(view->maskField(), QStringLiteral("255.255.255.0"));
        retype(view->addressField(), QStringLiteral("192.168.50.5"));
        EXPECT_FALSE(view->saveButton()->isHidden()) << tag;
    }
    settle();
    const QByteArray before = machine.preferences();
    QPushButton* saveAll = view->actions()->saveAllButton();
    EXPECT_FALSE(saveAll->isEnabled());
    // Once settled, the clash between the two edits disables Save All, and the edit status names
    // 1020 as the other holder.
    EXPECT_TRUE(model->editStatus().isProblem);
    EXPECT_TRUE(model->editStatus().text.endsWith(QStringLiteral("IP address 192.168.50.5 is also ")
        + row(1020)->name() + QStringLiteral("'s address.")))
        << model->editStatus().text.toStdString();
    QTest::mouseClick(saveAll, Qt::LeftButton);
    // Clicking the disabled button must leave the stored bytes unchanged.
    EXPECT_EQ(machine.preferences(), before);

    // Moving 1030 to .6 ends the clash, and Save All then writes each address once.
    retype(rowView(row(1030))->addressField(), QStringLiteral("192.168.50.6"));
    settle();
    ASSERT_TRUE(saveAll->isEnabled());
    QTest::mouseClick(saveAll, Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view->panel(CurrentView::Panel::saveAll));
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    const QByteArray written = machine.preferences();
    EXPECT_EQ(written.count("\"192.168.50.5\""), 1);
    EXPECT_EQ(written.count("\"192.168.50.6\""), 1);
}

// Ethernet holds its address by DHCP, stored nowhere: another row taking it is refused with
// Ethernet's name, while Ethernet's own row may keep it as a Manual address.
TEST_F(CurrentRowAddresses, AnAddressAnotherInterfaceHoldsNowIsTakenButARowsOwnIsNot)
{
    start({1020});
    const ServiceEditPtr ethernet = adapterRow(QStringLiteral("en0"));
    ASSERT_TRUE(ethernet);
    // Ethernet's address is the live lease from the model's live state, since preferences store
    // none for DHCP.
    const std::optional<LiveState::Address> held = model->liveAddress(ethernet.get());
    ASSERT_TRUE(held);
    const QString lease = held->address;
    const auto takeManual = [&](ServiceRowView* view) {
        view->modePicker()->setFocus();
        QTest::keyClick(view->modePicker(), Qt::Key_Down); // DHCP → Manual
        retype(view->maskField(), QStringLiteral("255.255.255.0"));
        retype(view->addressField(), lease);
    };

    ServiceRowView* vlan = rowView(row(1020));
    ASSERT_TRUE(vlan);
    takeManual(vlan);
    settle();
    // 1020 taking the lease is refused with Ethernet's name, and Save All stays off.
    EXPECT_TRUE(vlan->saveButton()->isHidden());
    ASSERT_FALSE(vlan->problemButton()->isHidden());
    EXPECT_EQ(vlan->problemButton()->toolTip(),
        PlainText::toolTip(QStringLiteral("IP address ") + lease
            + QStringLiteral(" is also Ethernet's address.")));
    EXPECT_TRUE(isWrong(vlan->addressField()));
    EXPECT_FALSE(view->actions()->saveAllButton()->isEnabled());
    const QByteArray before = machine.preferences();
    QTest::mouseClick(view->actions()->saveAllButton(), Qt::LeftButton);
    EXPECT_EQ(machine.preferences(), before);
    // Reverting 1020 clears its edit, so Ethernet's own row is checked alone.
    model->revert(row(1020).get());
    settle();

    ServiceRowView* own = rowView(ethernet);
    ASSERT_TRUE(own);
    takeManual(own);
    settle();
    // Ethernet's own row may keep its lease as a Manual address. It shows no problem, saves, and
    // the stored en0 service then holds that address in manual mode.
    EXPECT_TRUE(own->problemButton()->isHidden());
    ASSERT_FALSE(own->saveButton()->isHidden());
    QTest::mouseClick(own->saveButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(own->saveConfirmation());
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    const QList<ServiceRecord> services = VLANStore().services();
    const auto stored = std::find_if(services.cbegin(), services.cend(),
        [](const ServiceRecord& s) { return s.interfaceBSD == QStringLiteral("en0"); });
    ASSERT_NE(stored, services.cend());
    EXPECT_EQ(stored->ip.mode, IPMode::manual);
    EXPECT_EQ(stored->ip.address, lease);
}
