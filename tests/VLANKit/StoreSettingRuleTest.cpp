// The setting rule at the store: every writer that puts an address, subnet mask, router, DNS
// server or search domain into a service's settings refuses one holding a control character or
// longer than its kind can be, the way it refuses such a name, and nothing reaches the file.

#include "StoreTestSupport.h"

#include "VLANKit/TextRules.h"

using namespace storetest;

namespace
{

// The ID of vlan0's service in the current Location; every row here writes to it or to S-EN0, each
// time passing the service's display name as the writers require.
const QString kStageService = QStringLiteral("S-V10"); // manual, DNS 192.168.10.1, search show.lan
// The em dash stands as a plan's adapter when a plan is not tied to one adapter, as
// planSyncAdapterNames also returns it.
const QString kNoAdapter = QStringLiteral("\u2014");
// What the user pasted into More…'s search domains.
const QString kPasted = QStringLiteral("ex\u202Eample.com");
// An address followed by what would reverse and break the line it is shown or read on.
const QString kSpoofed = QStringLiteral("10.0.0.1\u202E\n (spoof)");
const QString kSpoofedDNS = QStringLiteral("DNS server \u201C10.0.0.1\\u{202e}\\x0a (spoof)\u201D "
                                           "can't contain control characters.");
// 300000 characters, far past the 253 a DNS name can have, so the message must cut the value
// rather than quote it whole.
const QString kLongDomain = QString(300000, u'd');
// The quoted value is cut to its first 119 characters plus an ellipsis, while the stated limit
// stays 253.
const QString kLongDomainMessage = QStringLiteral("Search domain \u201C") + QString(119, u'd')
    + QStringLiteral("\u2026\u201D can't be longer than 253 characters.");
// One character past the longest IPv6 text form.
const QString kLongAddress = QString(46, u'1');

// Takes the router as a plain string, so an empty {} reaches manual as a present but empty router
// rather than std::nullopt.
IPConfig manualWith(
    const QString& address, const QString& mask, const QString& router, const QStringList& dns = {})
{
    return manual(address, mask, router, dns);
}

// One refused write: label names the test instance, write makes the change on a writable store,
// and message is the exact description the refusal must carry.
struct RefusedSetting {
    const char* label;
    std::function<void(VLANStore&)> write;
    QString message;
};

// gtest prints a failing parameter with this overload; printing only the label avoids dumping the
// std::function.
void PrintTo(const RefusedSetting& row, std::ostream* os)
{
    *os << row.label;
}

// Combines the show fixture's private root with one RefusedSetting row per instance.
class SettingRule : public StoreShow, public ::testing::WithParamInterface<RefusedSetting>
{
};

TEST_P(SettingRule, RefusedByEveryWriterAndNothingWritten)
{
    const RefusedSetting& row = GetParam();
    // The bytes are compared rather than the parsed JSON, so any rewrite of the file fails the
    // test, even one that leaves the same content.
    const QString file = root.file(QStringLiteral("preferences.json"));
    const QByteArray before = fileBytes(file);
    // A writable store, so commit would put into the file anything the write let through.
    Writable store;
    std::optional<VLANError::Kind> kind;
    // The inner catch records the kind and rethrows so errorOf still returns the description; if
    // nothing throws, message is "no error" and kind stays empty, which fails both checks below.
    const QString message = errorOf([&] {
        try {
            row.write(*store);
            // commit runs only when write was accepted, and commit is what would put the value on
            // disk.
            store->commit();
        } catch (const VLANError& error) {
            kind = error.kind();
            throw;
        }
    });
    EXPECT_EQ(message, row.message);
    EXPECT_EQ(kind, VLANError::Kind::settingRefused);
    EXPECT_EQ(fileBytes(file), before);
}

// Wraps one change in a plan without an adapter, which is how the rows reach the stage path.
Plan planOf(const PlannedChange& change)
{
    return Plan{kNoAdapter, {change}};
}

// The rows reach each writer that takes these settings (setDNS, setIP, setIPForVLANTag, createVLAN
// and stage with SetDNS, Retag and SetServiceIP) and, for each kind, a control character and an
// overlong value.
INSTANTIATE_TEST_SUITE_P(Store, SettingRule,
    ::testing::Values(
        RefusedSetting{"PastedSearchDomain",
            [](VLANStore& s) { s.setDNS({}, {kPasted}, kStageService, QStringLiteral("Stage")); },
            QStringLiteral("Search domain \u201Cex\\u{202e}ample.com\u201D can't contain control "
                           "characters.")},
        RefusedSetting{"SearchDomainLongerThanADNSName",
            [](VLANStore& s) {
                // Only the second search domain breaks the rule; the valid server and "show.lan"
                // beside it show that one bad entry refuses the whole call.
                s.setDNS({QStringLiteral("1.1.1.1")}, {QStringLiteral("show.lan"), kLongDomain},
                    kStageService, QStringLiteral("Stage"));
            },
            kLongDomainMessage},
        RefusedSetting{"SearchDomainInAPlan",
            [](VLANStore& s) {
                // The SetDNS change carries the service ID, its name, no DNS servers and one
                // search domain holding U+202E.
                s.stage(planOf(PlannedChange::SetDNS{kStageService, QStringLiteral("Stage"), {},
                    {QStringLiteral("corp\u202E.example")}}));
            },
            QStringLiteral("Search domain \u201Ccorp\\u{202e}.example\u201D can't contain control "
                           "characters.")},
        RefusedSetting{"DNSServer",
            [](VLANStore& s) { s.setDNS({kSpoofed}, {}, kStageService, QStringLiteral("Stage")); },
            kSpoofedDNS},
        RefusedSetting{"DNSServerLongerThanAnAddress",
            [](VLANStore& s) {
                // "fe80::" plus 46 ones is 52 characters, 7 past the 45 limit; this message quotes
                // the value whole.
                s.stage(planOf(PlannedChange::SetDNS{kStageService, QStringLiteral("Stage"),
                    {QStringLiteral("fe80::") + kLongAddress}, {}}));
            },
            QStringLiteral("DNS server \u201Cfe80::") + kLongAddress
                + QStringLiteral("\u201D can't be longer than 45 characters.")},
        RefusedSetting{"DNSServerOfAnAddress",
            [](VLANStore& s) {
                // DNS servers that come inside an IPConfig through setIP are held to the same
                // rule, with the same message as through setDNS.
                s.setIP(manualWith(QStringLiteral("10.1.1.1"), QStringLiteral("255.0.0.0"), {},
                            {kSpoofed}),
                    kStageService, QStringLiteral("Stage"));
            },
            kSpoofedDNS},
        RefusedSetting{"Address",
            [](VLANStore& s) {
                // The address message does not quote the value, unlike the DNS server and search
                // domain messages.
                s.setIP(manualWith(kSpoofed, QStringLiteral("255.0.0.0"), {}), kStageService,
                    QStringLiteral("Stage"));
            },
            QStringLiteral("IP address can't contain control characters.")},
        RefusedSetting{"AddressLongerThanAnyAddress",
            [](VLANStore& s) {
                // setIPForVLANTag finds the service by tag and BSD name; 46 characters is one past
                // the limit.
                s.setIPForVLANTag(manualWith(kLongAddress, QStringLiteral("255.0.0.0"), {}), 10,
                    QStringLiteral("vlan0"));
            },
            QStringLiteral("IP address can't be longer than 45 characters.")},
        RefusedSetting{"AddressOfANewVLAN",
            [](VLANStore& s) {
                // The refusal comes before the VLAN is created: the unchanged file shows that no
                // VLAN or service was written.
                s.createVLAN(50, QStringLiteral("50 - Video"), QStringLiteral("en5"),
                    manualWith(kSpoofed, QStringLiteral("255.255.255.0"), {}), true);
            },
            QStringLiteral("IP address can't contain control characters.")},
        RefusedSetting{"AddressInAPlan",
            [](VLANStore& s) {
                // Retag needs the VLAN's current name and IP as its before side; reading them from
                // the store leaves only the new address at fault.
                const VLANRecord record = *byTag(s.vlans(), 10);
                s.stage(planOf(PlannedChange::Retag{10, QStringLiteral("vlan0"), record.name,
                    record.ip, manualWith(kSpoofed, QStringLiteral("255.255.255.0"), {})}));
            },
            QStringLiteral("IP address can't contain control characters.")},
        RefusedSetting{"SubnetMask",
            [](VLANStore& s) {
                // From DHCP to manual on S-EN0, where the trailing newline in the mask is the only
                // control character.
                s.stage(planOf(PlannedChange::SetServiceIP{QStringLiteral("S-EN0"),
                    QStringLiteral("Ethernet"), IPConfig::dhcp(),
                    manualWith(QStringLiteral("10.0.0.2"), QStringLiteral("255.0.0.0\n"), {})}));
            },
            QStringLiteral("Subnet mask can't contain control characters.")},
        RefusedSetting{"SubnetMaskLongerThanAnyAddress",
            [](VLANStore& s) {
                s.setIP(manualWith(QStringLiteral("10.0.0.2"), kLongAddress, {}),
                    QStringLiteral("S-EN0"), QStringLiteral("Ethernet"));
            },
            QStringLiteral("Subnet mask can't be longer than 45 characters.")},
        RefusedSetting{"Router",
            [](VLANStore& s) {
                // U+2066, a bidirectional isolate, counts as a control character for this rule
                // alongside the newline and U+202E.
                s.setIP(manualWith(QStringLiteral("10.0.0.2"), QStringLiteral("255.0.0.0"),
                            QStringLiteral("10.0.0.1\u2066")),
                    QStringLiteral("S-EN0"), QStringLiteral("Ethernet"));
            },
            QStringLiteral("Router can't contain control characters.")},
        RefusedSetting{"RouterLongerThanAnyAddress",
            [](VLANStore& s) {
                s.setIP(manualWith(
                            QStringLiteral("10.0.0.2"), QStringLiteral("255.0.0.0"), kLongAddress),
                    QStringLiteral("S-EN0"), QStringLiteral("Ethernet"));
            },
            QStringLiteral("Router can't be longer than 45 characters.")}),
    [](const testing::TestParamInfo<RefusedSetting>& info) {
        // Instance names come from the labels, so each label must be unique and a valid gtest
        // name.
        return std::string(info.param.label);
    });

// The ceilings are what the kinds can be: a DNS name of 253 characters and the longest IPv6
// text form are written, as are a link-local DNS server with its zone and an address in DHCP
// mode, which is not written at all.
TEST_F(StoreShow, SettingsAtTheirCeilingsAreWritten)
{
    // 253 characters, the most a DNS name can have, so it must be written.
    const QString longestDomain = QString(253, u'd');
    const QString longestIPv6 = QStringLiteral("ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255");
    // Ties the 45-character text to the library's limit, so this test fails if the limit and this
    // sample drift apart.
    ASSERT_EQ(longestIPv6.size(), TextRules::kLongestAddress);
    {
        Writable store;
        // A link-local server with a zone suffix passes, so '%' is not treated as a control
        // character.
        store->setDNS({longestIPv6, QStringLiteral("fe80::1%en0")}, {longestDomain}, kStageService,
            QStringLiteral("Stage"));
        // The same 45-character text is written as address, mask and router; the rule checks
        // length and characters, not whether the text suits its role.
        store->setIP(manualWith(longestIPv6, longestIPv6, longestIPv6), QStringLiteral("S-EN0"),
            QStringLiteral("Ethernet"));
        IPConfig dhcp = IPConfig::dhcp();
        // In DHCP mode the address is not written, so a value the rule would refuse passes and
        // only the mode is read back below.
        dhcp.address = kSpoofed;
        store->setIP(dhcp, QStringLiteral("S-EN5"), QStringLiteral("DOCK"));
        store->commit();
    }
    // A fresh store without authorization reads what the committed store put in the file.
    VLANStore read;
    const ServiceRecord staged = *byServiceID(read.services(), kStageService);
    EXPECT_EQ(staged.ip.dns, (QStringList{longestIPv6, QStringLiteral("fe80::1%en0")}));
    EXPECT_EQ(staged.searchDomains, QStringList{longestDomain});
    EXPECT_EQ(byServiceID(read.services(), QStringLiteral("S-EN0"))->ip,
        manualWith(longestIPv6, longestIPv6, longestIPv6));
    EXPECT_EQ(byServiceID(read.services(), QStringLiteral("S-EN5"))->ip.mode, IPMode::dhcp);
}

} // namespace
