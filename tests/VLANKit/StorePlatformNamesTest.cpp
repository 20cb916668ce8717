// Names the store newly gives a service from the platform pass the name rule: an adapter's
// display name is outside text (a USB adapter's comes from its product string), so a new
// service is named with what the rule lets through of it. A copied Location keeps its
// services' names as the user has them.

#include "StoreTestSupport.h"

#include "VLANKit/TextRules.h"

using namespace storetest;

namespace
{

// A product string that reverses the line, breaks it and runs to 2,000 characters.
const QString kProduct
    = QStringLiteral("USB\u202E\nGigabit ") + QString(2000, u'G') + QStringLiteral(" LAN");

// The show fixture with one more attached adapter, en8, with no service in any Location and
// the display name `displayName`.
void plugInEn8(const TempRoot& root, const QString& displayName)
{
    const QString path = root.file(QStringLiteral("hardware.json"));
    QJsonObject hardware = QJsonDocument::fromJson(fileBytes(path)).object();
    QJsonArray interfaces = hardware.value(QStringLiteral("Interfaces")).toArray();
    QJsonObject en8 = interfaces.at(0).toObject();
    en8.insert(QStringLiteral("DeviceName"), QStringLiteral("en8"));
    en8.insert(QStringLiteral("DisplayName"), displayName);
    en8.insert(QStringLiteral("Internet"), false);
    interfaces.append(en8);
    hardware.insert(QStringLiteral("Interfaces"), interfaces);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(hardware).toJson());
}

// The name of the service on `bsd` in the Location `location`, as stored.
QString storedName(const QString& location, const QString& bsd)
{
    VLANStore read;
    read.selectLocation(location);
    for (const ServiceRecord& service : read.services()) {
        if (service.interfaceBSD == bsd)
            return service.name;
    }
    return QStringLiteral("no service");
}

struct PlatformName {
    const char* label;
    QString displayName;
    QString written;
};

void PrintTo(const PlatformName& row, std::ostream* os)
{
    *os << row.label;
}

class PlatformNames : public StoreShow, public ::testing::WithParamInterface<PlatformName>
{
protected:
    void SetUp() override { plugInEn8(root, GetParam().displayName); }
};

// Add adapter… in a Location, and a new Location made with a service per adapter.
TEST_P(PlatformNames, ANewServiceIsNamedAsTheRuleLetsItBe)
{
    const PlatformName& row = GetParam();
    {
        Writable store;
        store->selectLocation(QStringLiteral("Automatic"));
        store->addServiceForAdapter(QStringLiteral("en8"));
        store->commit();
    }
    EXPECT_EQ(storedName(QStringLiteral("Automatic"), QStringLiteral("en8")), row.written);
    EXPECT_FALSE(TextRules::nameProblem(row.written));
    // The Location's other services keep the names the user gave them.
    EXPECT_EQ(
        storedName(QStringLiteral("Automatic"), QStringLiteral("en5")), QStringLiteral("DOCK"));

    // The name a new Location's service takes from the platform; Automatic's en8 service is
    // removed first, so that its name is not the one reused.
    {
        Writable store;
        store->selectLocation(QStringLiteral("Automatic"));
        for (const ServiceRecord& service : store->services()) {
            if (service.interfaceBSD == QStringLiteral("en8"))
                store->removeService(service.serviceID, service.name);
        }
        store->createLocation(QStringLiteral("Tour"), true);
        store->commit();
    }
    EXPECT_EQ(storedName(QStringLiteral("Tour"), QStringLiteral("en8")), row.written);
    EXPECT_EQ(storedName(QStringLiteral("Tour"), QStringLiteral("en5")), QStringLiteral("DOCK"));
}

INSTANTIATE_TEST_SUITE_P(Store, PlatformNames,
    ::testing::Values(
        // The control characters taken out, the line break read as a space, cut to 255.
        PlatformName{"ControlCharactersTakenOutAndCut", kProduct,
            QString(QStringLiteral("USB Gigabit ") + QString(2000, u'G')).left(255)},
        PlatformName{"NothingLeftGivesTheBSDName", QStringLiteral("\u202E\n\u2029\u202C"),
            QStringLiteral("en8")},
        PlatformName{
            "AllowedNameKept", QStringLiteral("USB 10/100 LAN"), QStringLiteral("USB 10/100 LAN")}),
    [](const testing::TestParamInfo<PlatformName>& info) { return std::string(info.param.label); });

// A name the adapter's service has in another Location is reused, as the rule lets it be.
TEST_F(StoreShow, ANameReusedFromAnotherLocationPassesTheRule)
{
    const QString hostile = QStringLiteral("Ether\u202Enet\nB");
    editPreferences(root, [&](QJsonObject& prefs) {
        editEach(prefs, QStringLiteral("Services"), QStringLiteral("ServiceID"),
            QStringLiteral("S-EN7"),
            [&](QJsonObject& service) { service.insert(QStringLiteral("Name"), hostile); });
    });
    Writable store;
    store->selectLocation(QStringLiteral("Studio"));
    store->addServiceForAdapter(QStringLiteral("en7"));
    store->commit();
    EXPECT_EQ(
        storedName(QStringLiteral("Studio"), QStringLiteral("en7")), QStringLiteral("Ethernet B"));
}

// A copy is the user's data copied: a name outside the rule stays as it is.
TEST_F(StoreShow, ACopiedLocationKeepsItsServicesNames)
{
    const QString hostile = QStringLiteral("Ether\u202Enet\n") + QString(300, u'n');
    editPreferences(root, [&](QJsonObject& prefs) {
        editEach(prefs, QStringLiteral("Services"), QStringLiteral("ServiceID"),
            QStringLiteral("S-EN7"),
            [&](QJsonObject& service) { service.insert(QStringLiteral("Name"), hostile); });
    });
    Writable store;
    store->duplicateLocation(QStringLiteral("Automatic"), QStringLiteral("Automatic copy"));
    store->commit();
    EXPECT_EQ(storedName(QStringLiteral("Automatic copy"), QStringLiteral("en7")), hostile);
}

} // namespace
