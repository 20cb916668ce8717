// The addresses a build row would write, typed as a person types them on the Add VLANs tab:
// one VLAN per address, no subnet's network or broadcast address, and only canonical
// addresses. A refused row keeps Build greyed and the emulated system untouched.

#include "AddTabFixture.h"
#include "ProjectMachines.h"

#include <QSignalSpy>

namespace
{

// One Manual build row; a null text keeps what the plan (host 69) or the row fills in.
struct TypedRow {
    const char* tag;
    const char* name;
    // A null text means typeRow leaves that field as the row filled it once Manual was chosen.
    const char* address = nullptr;
    const char* mask = nullptr;
    const char* router = nullptr;
    const char* dns = nullptr;
};

// One parameter of BuildRowAddresses: title names the instance, rows are typed top to bottom, and
// issues[i] is the text expected under row i.
struct AddressCase {
    const char* title;
    QList<TypedRow> rows;
    // The issue under each row, in order.
    QList<const char*> issues;
};

// googletest finds this overload by argument-dependent lookup and prints the case's title in
// failure messages instead of the struct's bytes.
void PrintTo(const AddressCase& c, std::ostream* out)
{
    *out << c.title;
}

const QList<AddressCase> addressCases = {
    {"TagsWithOneSubnet", {{"1010", "Control"}, {"2010", "Video"}},
        {"IP address 192.168.10.69 is also 2010 - Video's address.",
            "IP address 192.168.10.69 is also 1010 - Control's address."}},
    {"FallbackSubnet", {{"56", "Sound"}, {"256", "Lights"}},
        {"IP address 192.168.56.69 is also 256 - Lights's address.",
            "IP address 192.168.56.69 is also 56 - Sound's address."}},
    {"TypedTwice", {{"1020", "A", "10.0.0.5"}, {"1030", "B", "10.0.0.5"}},
        {"IP address 10.0.0.5 is also 1030 - B's address.",
            "IP address 10.0.0.5 is also 1020 - A's address."}},
    {"Broadcast", {{"1020", "A", "192.168.20.255"}},
        {"IP address 192.168.20.255 is its subnet's broadcast address; no machine can take it."}},
    {"Network", {{"1020", "A", "192.168.20.0"}},
        {"IP address 192.168.20.0 is its subnet's network address; no machine can take it."}},
    {"PlusSign", {{"1020", "A", "+10.0.0.5"}}, {"IP address isn't a valid IPv4 address."}},
    {"MinusSign", {{"1020", "A", "-0.0.0.1"}}, {"IP address isn't a valid IPv4 address."}},
    {"LeadingZeros", {{"1020", "A", "010.001.002.003"}},
        {"IP address isn't a valid IPv4 address."}},
    {"MaskWithZeros", {{"1020", "A", "10.0.0.5", "255.255.255.000"}}, {"Subnet mask isn't valid."}},
    {"RouterWithSign", {{"1020", "A", "10.0.0.5", nullptr, "+10.0.0.1"}},
        {"Router isn't a valid IPv4 address."}},
    {"DNSNoIPv6", {{"1020", "A", nullptr, nullptr, nullptr, "zz:top"}},
        {"DNS server \u201Czz:top\u201D isn't a valid address."}},
    {"DNSOnlyColons", {{"1020", "A", nullptr, nullptr, nullptr, "::::"}},
        {"DNS server \u201C::::\u201D isn't a valid address."}},
    {"DNSWithPort", {{"1020", "A", nullptr, nullptr, nullptr, "1.1.1.1:53"}},
        {"DNS server \u201C1.1.1.1:53\u201D isn't a valid address."}},
};

class BuildRowAddresses : public AddTab, public ::testing::WithParamInterface<AddressCase>
{
protected:
    // Manual is chosen before the address fields, because choosing it fills them from the plan and
    // the typed texts must replace what it filled; only non-null texts are retyped.
    void typeRow(DraftRow* row, const TypedRow& typed)
    {
        retype(row->tagField(), QString::fromUtf8(typed.tag));
        type(row->nameField(), QString::fromUtf8(typed.name));
        choose(row->modePicker(), QStringLiteral("Manual"));
        const std::pair<QLineEdit*, const char*> fields[]
            = {{row->addressField(), typed.address}, {row->maskField(), typed.mask},
                {row->routerField(), typed.router}, {row->dnsField(), typed.dns}};
        for (const auto& [field, text] : fields)
            if (text)
                retype(field, QString::fromUtf8(text));
    }
};

} // namespace

// Types every row of the case and checks each row's issue. It then tries both ways of building and
// expects neither to plan or write anything.
TEST_P(BuildRowAddresses, AreTheRowsIssueAndNothingIsWritten)
{
    show();
    choose(view->adapterPicker(), QStringLiteral("en5 — DOCK"));
    typePlanHost(QStringLiteral("69"));
    const AddressCase& c = GetParam();
    for (qsizetype i = 0; i < c.rows.size(); ++i) {
        // The tab starts with one row; each further row needs the Add button first.
        if (i > 0)
            click(view->addButton());
        // Finds row i's widget through the id of the i-th draft in the model, so widgets and
        // drafts are matched by position.
        typeRow(view->draftRow(model.drafts()[i]->id()), c.rows[i]);
    }
    // Issues are read only after all rows are in, since a clash on row 0 exists only once row 1 is
    // typed.
    for (qsizetype i = 0; i < c.rows.size(); ++i)
        EXPECT_EQ(issueOf(view->draftRow(model.drafts()[i]->id())), QString::fromUtf8(c.issues[i]))
            << i;
    EXPECT_FALSE(view->buildButton()->isEnabled());
    // A byte copy of the stored preferences; equality at the end shows nothing was written.
    const QByteArray before = machine.preferences();
    // Both the greyed button and Return in a field are tried, so neither path may start a build.
    click(view->buildButton());
    QTest::keyClick(firstRow()->tagField(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(model.pendingPlan());
    EXPECT_EQ(machine.preferences(), before);
}

// Names each instance after its case's title instead of its index.
INSTANTIATE_TEST_SUITE_P(Refused, BuildRowAddresses, ::testing::ValuesIn(addressCases),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(AddTab, AnAddressAServiceOnThisMacHoldsIsRefusedUntilTheRowTakesAnother)
{
    ModelRoot::write([](VLANStore& store) {
        store.createVLAN(1010, QStringLiteral("1010 - Control (DOCK)"), QStringLiteral("en5"),
            manual(QStringLiteral("192.168.10.69")), true);
    });
    show();
    choose(view->adapterPicker(), QStringLiteral("en5 — DOCK"));
    typePlanHost(QStringLiteral("69"));
    DraftRow* row = firstRow();
    retype(row->tagField(), QStringLiteral("2010"));
    type(row->nameField(), QStringLiteral("Video"));
    choose(row->modePicker(), QStringLiteral("Manual"));
    // Choosing Manual fills the address from the plan, which is the stored VLAN's address.
    EXPECT_EQ(row->addressField()->text(), QStringLiteral("192.168.10.69"));
    EXPECT_EQ(issueOf(row),
        QStringLiteral("IP address 192.168.10.69 is also 1010 - Control (DOCK)'s address."));
    EXPECT_FALSE(view->buildButton()->isEnabled());

    // Another address mends the row: the plan sheet lists, and the system gets, just that.
    retype(row->addressField(), QStringLiteral("192.168.10.70"));
    EXPECT_EQ(issueOf(row), QString());
    ASSERT_TRUE(view->buildButton()->isEnabled());
    click(view->buildButton());
    ASSERT_TRUE(model.pendingPlan());
    ASSERT_EQ(model.pendingPlan()->plan.changes.size(), 1);
    EXPECT_TRUE(model.pendingPlan()->plan.changes[0].summary().contains(
        QStringLiteral("192.168.10.70/255.255.255.0")))
        << model.pendingPlan()->plan.changes[0].summary().toStdString();
    // Committing writes the plan; the counts then show the stored address once and the new one
    // once, so the old VLAN kept its address and the new one took .70.
    model.commitPendingPlan();
    ASSERT_TRUE(model.result());
    EXPECT_EQ(model.result()->message, QStringLiteral("Built 1 VLAN on en5."));
    const QByteArray written = machine.preferences();
    EXPECT_EQ(written.count("\"192.168.10.69\""), 1);
    EXPECT_EQ(written.count("\"192.168.10.70\""), 1);
}

// Two interfaces holding one address both stop working, whether the other holds it by a
// stored address or by a lease: the row is refused as long as it is held.
TEST_F(AddTab, AnAddressAnotherInterfaceHoldsNowIsRefusedWhileItHoldsIt)
{
    show();
    // The address Ethernet holds right now on the emulated machine; the row then types exactly
    // that.
    const QString lease = liveAddressOf(model, QStringLiteral("Ethernet"));
    ASSERT_FALSE(lease.isEmpty());
    choose(view->adapterPicker(), QStringLiteral("en5 — DOCK"));
    DraftRow* row = firstRow();
    retype(row->tagField(), QStringLiteral("1050"));
    type(row->nameField(), QStringLiteral("Cams"));
    choose(row->modePicker(), QStringLiteral("Manual"));
    retype(row->addressField(), lease);
    retype(row->maskField(), QStringLiteral("255.255.255.0"));
    const QString taken = QStringLiteral("IP address %1 is also Ethernet's address.").arg(lease);
    EXPECT_EQ(issueOf(row), taken);
    // The status label counts the rows with issues.
    EXPECT_EQ(view->statusLabel()->text(), QStringLiteral("1 row needs attention"));
    EXPECT_FALSE(view->buildButton()->isEnabled());
    const QByteArray before = machine.preferences();
    click(view->buildButton());
    QTest::keyClick(row->addressField(), Qt::Key_Return);
    settle();
    EXPECT_FALSE(model.pendingPlan());
    EXPECT_EQ(machine.preferences(), before);
    // A fresh store shows that no VLAN was created either.
    EXPECT_TRUE(VLANStore().vlans().isEmpty());

    // Ethernet's cable out: nothing holds the address now, and the row may take it.
    ASSERT_EQ(
        machine.tool({QStringLiteral("link"), QStringLiteral("en0"), QStringLiteral("down")}), 0);
    // After the link goes down, reload and settle make the tab check the row again with no
    // interface holding the address.
    model.reload();
    settle();
    EXPECT_EQ(issueOf(row), QString());
    EXPECT_TRUE(view->buildButton()->isEnabled());
}

// Under a /24, hosts .255 and .0 give a subnet's broadcast and network address. For each, the note
// says so and both the field's invalid state and its host flag turn on, while 69 gives a plain
// preview note.
TEST_F(AddTab, APlanHostThatGivesASubnetsEndIsSaidAndTintsTheHostCell)
{
    show();
    const struct {
        const char* host;
        const char* note;
        bool problem;
    } table[] = {
        {"255", "Host .255 gives the subnet's broadcast address; no machine can take it.", true},
        {"0", "Host .0 gives the subnet's network address; no machine can take it.", true},
        {"69", "1012 \u2192 192.168.12.69", false},
    };
    for (const auto& c : table) {
        typePlanHost(QString::fromLatin1(c.host));
        EXPECT_EQ(view->planNoteLabel()->text(), QString::fromUtf8(c.note)) << c.host;
        EXPECT_EQ(view->planField()->isValid(), !c.problem) << c.host;
        EXPECT_EQ(view->planField()->hostIsBad(), c.problem) << c.host;
    }
    // The rows say it too, row by row.
    typePlanHost(QStringLiteral("255"));
    DraftRow* row = firstRow();
    retype(row->tagField(), QStringLiteral("1020"));
    choose(row->modePicker(), QStringLiteral("Manual"));
    EXPECT_EQ(issueOf(row),
        QStringLiteral("IP address 192.168.20.255 is its subnet's broadcast address; no machine "
                       "can take it."));
}
