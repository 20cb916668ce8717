/*
 * Checks AddressPlan: its octet fields, the third octet derived from a VLAN tag, address building
 * and usability, and decoding JSON including the older "prefix" form. It also checks loading and
 * saving through UserDefaults. The fixture gives each defaults test its own file in a temporary
 * root, and storedObject parses the stored bytes back, so tests see exactly what load and save
 * wrote.
 */
#include "VLANKit/AddressPlan.h"
#include "VLANKit/StoredAddressPlan.h"
#include "VLANKit/VLANError.h"

#include "TestSupport.h"
#include "platform/UserDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace
{

AddressPlan plan(const QString& o1, const QString& o2, const QString& o3, const QString& host,
    const QString& mask = QStringLiteral("255.255.255.0"))
{
    return AddressPlan{o1, o2, o3, host, mask};
}

// The plan is stored as JSON bytes under defaultsKey; bytes that do not parse give an empty
// object.
QJsonObject storedObject(platform::UserDefaults& defaults)
{
    return QJsonDocument::fromJson(defaults.object(AddressPlan::defaultsKey).toByteArray())
        .object();
}

class AddressPlanDefaults : public testing::Test
{
protected:
    // m_root is declared first, so it is built before m_defaults takes its path.
    TempRoot m_root;
    platform::UserDefaults m_defaults{m_root.defaultsPath()};
};

TEST(AddressPlan, DefaultsAndPrefix)
{
    const AddressPlan fresh;
    // An empty third octet is left out of the prefix, while one made of spaces is kept as written.
    EXPECT_EQ(fresh, plan("192", "168", "", ""));
    EXPECT_EQ(fresh.prefix(), "192.168");
    EXPECT_EQ(plan("10", "1", "20", "").prefix(), "10.1.20");
    EXPECT_EQ(plan(" 10", "1", "  ", "").prefix(), " 10.1.  ");
    // Empty parts are skipped and parts beyond three are dropped: "10.20..30.40" gives 10, 20, 30.
    EXPECT_EQ(AddressPlan::fromPrefix("10.20..30.40", "7"), plan("10", "20", "30", "7"));
    EXPECT_EQ(AddressPlan::fromPrefix("10", "7"), plan("10", "", "", "7"));
    // Parts are not checked here, so " 1a" is kept.
    EXPECT_EQ(AddressPlan::fromPrefix(" 1a.2", ""), plan(" 1a", "2", "", ""));
}

TEST(AddressPlan, ThirdOctetFromTag)
{
    // The tag modulo 1000 is used when it is at most 255, otherwise the tag modulo 100. 2255 gives
    // 255; 1300 gives 300, too large, so 0 through the fallback; 256 gives 56. Tags below 1 give
    // none.
    const std::pair<qint64, std::optional<qint64>> cases[]
        = {{1010, 10}, {2255, 255}, {1300, 0}, {4094, 94}, {999, 99}, {1, 1}, {256, 56}, {1256, 56},
            {0, std::nullopt}, {-5, std::nullopt}};
    for (const auto& [tag, third] : cases)
        EXPECT_EQ(AddressPlan::thirdOctet(tag), third) << tag;
    EXPECT_TRUE(AddressPlan::usesFallback(1300));
    EXPECT_FALSE(AddressPlan::usesFallback(2255));
    EXPECT_FALSE(AddressPlan::usesFallback(0));
}

TEST(AddressPlan, AddressAndUsability)
{
    struct Case {
        AddressPlan plan;
        std::optional<qint64> tag;
        std::optional<QString> address;
        bool usable;
    };
    const std::optional<qint64> noTag;
    // A set third octet overrides the tag, while a blank one takes the tag's octet. Octets are
    // read leniently (" 010 " is 10, "+12" is 12, "-0" is 0). The mask plays no part in address or
    // usability.
    const Case cases[] = {
        {plan("192", "168", "", "69"), 1010, QStringLiteral("192.168.10.69"), true},
        {plan("192", "168", " \t", "69"), 1300, QStringLiteral("192.168.0.69"), true},
        {plan("192", "168", "", "69"), 4094, QStringLiteral("192.168.94.69"), true},
        {plan("192", "168", "", "69"), 0, std::nullopt, true},
        {plan("192", "168", "", "69"), noTag, std::nullopt, true},
        {plan("192", "168", "7", "69"), 1010, QStringLiteral("192.168.7.69"), true},
        {plan("192", "168", "7", "69"), noTag, QStringLiteral("192.168.7.69"), true},
        {plan(" 010 ", "+12", "-0", "069"), 5, QStringLiteral("10.12.0.69"), true},
        {plan("192", "168", "", ""), 1010, std::nullopt, false},
        {plan("256", "168", "", "1"), 1010, std::nullopt, false},
        {plan("192", "1.5", "", "1"), 1010, std::nullopt, false},
        {plan("192", "168", "300", "1"), 1010, std::nullopt, false},
        {plan("192", "168", "", "69", "garbage"), 20, QStringLiteral("192.168.20.69"), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.plan.address(c.tag), c.address) << c.plan.prefix().toStdString();
        EXPECT_EQ(c.plan.isUsable(), c.usable) << c.plan.prefix().toStdString();
    }
    // The subnet is pinned only by a third octet that is not blank after trimming.
    EXPECT_TRUE(plan("1", "2", " 3 ", "4").pinsSubnet());
    EXPECT_FALSE(plan("1", "2", " \t", "4").pinsSubnet());
}

TEST(AddressPlan, ExampleShowsWhatIsMissing)
{
    // A missing third octet shows as an em dash and a missing host as N; a bad octet such as "x"
    // is shown as written.
    EXPECT_EQ(AddressPlan().example(1010), "192.168.—.N");
    EXPECT_EQ(plan("192", "168", "", "69").example(0), "192.168.—.69");
    EXPECT_EQ(plan("192", "168", "20", "").example(1010), "192.168.20.N");
    EXPECT_EQ(plan("192", "168", "", "69").example(1010), "192.168.10.69");
    EXPECT_EQ(plan("192", "x", "20", "69").example(1010), "192.x.20.69");
}

TEST(AddressPlan, DecodeCleansAndMigrates)
{
    struct Case {
        const char* json;
        AddressPlan plan;
    };
    // The older "prefix" form fills only the octets it names, keeping 168 when only the first is
    // given. In the current form absent or null fields are empty, octets keep at most three digits
    // ("1a2b3c4" gives 123), the host is trimmed but the mask is not, and a null octet1 counts as
    // absent.
    const Case cases[] = {
        {R"({"prefix":"10.20.30","host":"5"})", plan("10", "20", "30", "5")},
        {R"({"prefix":"10"})", plan("10", "168", "", "")},
        {R"({})", AddressPlan()},
        {R"({"prefix":"a.b"})", plan("", "", "", "")},
        {R"({"octet1":"10"})", plan("10", "", "", "")},
        {R"({"octet1":"1a2b3c4","host":" 69 ","subnetMask":" 255.0.0.0 "})",
            plan("123", "", "", "69", " 255.0.0.0 ")},
        {R"({"octet1":"10","octet2":null,"host":null,"subnetMask":null})", plan("10", "", "", "")},
        {R"({"octet1":null,"prefix":"172.16"})", plan("172", "16", "", "")},
        {R"({"octet1":"١٢","octet2":"168"})", plan(QStringLiteral("١٢"), "168", "", "")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressPlan::decode(QByteArray(c.json)), c.plan) << c.json;
    // Wrong field types, a non-object and unparsable bytes all throw VLANError.
    for (const char* bad :
        {R"({"octet1":10})", R"({"host":true})", R"({"prefix":[1]})", "[]", "x", ""})
        EXPECT_THROW(AddressPlan::decode(QByteArray(bad)), VLANError) << bad;
}

TEST_F(AddressPlanDefaults, NothingStoredGivesDefaultsAndWritesNothing)
{
    EXPECT_EQ(AddressPlan::load(m_defaults), AddressPlan());
    EXPECT_FALSE(m_defaults.object(AddressPlan::defaultsKey).isValid());
}

TEST_F(AddressPlanDefaults, SaveAndLoadRoundTrip)
{
    const AddressPlan original = plan("10", "0", "", "12", "255.255.0.0");
    original.save(m_defaults);
    // All five keys are written as strings, including the empty third octet.
    EXPECT_EQ(storedObject(m_defaults),
        (QJsonObject{{"octet1", "10"}, {"octet2", "0"}, {"octet3", ""}, {"host", "12"},
            {"subnetMask", "255.255.0.0"}}));
    // A second store on the same file reads what the first wrote.
    platform::UserDefaults reopened(m_root.defaultsPath());
    EXPECT_EQ(AddressPlan::load(reopened), original);
}

TEST_F(AddressPlanDefaults, OlderFormIsWrittenBackAtOnce)
{
    // Both the older form and an empty object are rewritten into the current five keys as soon as
    // they are loaded.
    for (const char* older : {R"({"prefix":"10.20.30","host":"5"})", "{}"}) {
        m_defaults.set(AddressPlan::defaultsKey, QByteArray(older));
        const AddressPlan loaded = AddressPlan::load(m_defaults);
        const QJsonObject stored = storedObject(m_defaults);
        EXPECT_FALSE(stored.contains("prefix")) << older;
        // QJsonObject keeps its keys sorted, so the list is in alphabetical order.
        EXPECT_EQ(stored.keys(), (QStringList{"host", "octet1", "octet2", "octet3", "subnetMask"}));
        EXPECT_EQ(
            AddressPlan::decode(m_defaults.object(AddressPlan::defaultsKey).toByteArray()), loaded);
    }
}

TEST_F(AddressPlanDefaults, ReadingForAPictureMigratesTheOlderFormInMemoryOnly)
{
    const QByteArray older = R"({"prefix":"10.20.30","host":"5"})";
    m_defaults.set(AddressPlan::defaultsKey, older);
    // The file's bytes are taken first, to show that readStoredAddressPlan leaves them untouched
    // while load rewrites them.
    const QByteArray file = testsupport::readFile(m_root.defaultsPath());
    EXPECT_EQ(readStoredAddressPlan(m_defaults), plan("10", "20", "30", "5"));
    EXPECT_EQ(testsupport::readFile(m_root.defaultsPath()), file);
    EXPECT_EQ(AddressPlan::load(m_defaults), readStoredAddressPlan(m_defaults));
    EXPECT_NE(testsupport::readFile(m_root.defaultsPath()), file);
}

TEST_F(AddressPlanDefaults, CurrentFormIsNotWrittenBack)
{
    const QByteArray stored = R"({"octet1":"10"})";
    m_defaults.set(AddressPlan::defaultsKey, stored);
    EXPECT_EQ(AddressPlan::load(m_defaults), plan("10", "", "", ""));
    // Exactly the same bytes, not a re-serialized object.
    EXPECT_EQ(m_defaults.object(AddressPlan::defaultsKey).toByteArray(), stored);
}

// "prefix" is the older form's key: beside "octet1" it is not read, whatever it holds.
TEST_F(AddressPlanDefaults, PrefixBesideTheOctetsIsNotRead)
{
    for (const char* prefix : {R"(5)", R"("172.16.1")", R"([1])", R"(null)"}) {
        const QByteArray stored = QByteArray(R"({"octet1":"10","octet2":"1","octet3":"",)")
            + R"("host":"5","subnetMask":"255.255.0.0","prefix":)" + prefix + '}';
        m_defaults.set(AddressPlan::defaultsKey, stored);
        EXPECT_EQ(AddressPlan::load(m_defaults), plan("10", "1", "", "5", "255.255.0.0")) << prefix;
        EXPECT_EQ(m_defaults.object(AddressPlan::defaultsKey).toByteArray(), stored) << prefix;
    }
}

TEST_F(AddressPlanDefaults, UnreadableOrWrongTypeGivesDefaultsAndWritesNothing)
{
    // A number where text is expected, non-JSON bytes, text instead of bytes, an integer and a map
    // each give the defaults, and each stays stored exactly as it was.
    const QVariant stored[] = {QVariant(QByteArray(R"({"octet1":10})")),
        QVariant(QByteArray("not json")), QVariant(QStringLiteral(R"({"prefix":"10.1"})")),
        QVariant(42), QVariant(QVariantMap{{"octet1", "10"}})};
    for (const QVariant& value : stored) {
        m_defaults.set(AddressPlan::defaultsKey, value);
        EXPECT_EQ(AddressPlan::load(m_defaults), AddressPlan());
        EXPECT_EQ(m_defaults.object(AddressPlan::defaultsKey), value);
    }
}

} // namespace
