// Authorization, sessions, commit and apply, and the lookups every operation shares.

#include "StoreTestSupport.h"

using namespace storetest;

namespace
{

// An authorization answer code with the error kind it must raise, or nullopt when acquiring
// succeeds, and the expected message.
struct AuthorizationCase {
    int answer;
    std::optional<VLANError::Kind> kind;
    QString message;
};

class AuthorizationAnswers : public StoreShow,
                             public ::testing::WithParamInterface<AuthorizationCase>
{
};

// Acquiring with the given answer either succeeds with a reference or throws the expected kind and
// leaves the reference null. The message is checked on a second, fresh authorization.
TEST_P(AuthorizationAnswers, AcquireTellsDenialFromFailure)
{
    const AuthorizationCase& c = GetParam();
    ASSERT_FALSE(system.setAuthorizationAnswer(c.answer).has_value());
    NetworkAuthorization authorization;
    EXPECT_EQ(kindOf([&] { authorization.acquire(); }), c.kind);
    if (c.kind) {
        EXPECT_EQ(errorOf([&] { NetworkAuthorization().acquire(); }), c.message);
        EXPECT_EQ(authorization.ref(), nullptr);
    } else {
        EXPECT_NE(authorization.ref(), nullptr);
    }
}

// Code 0 succeeds. -60005 and -60006 both count as denial, with the same text. -60008 counts as a
// failure and is quoted in the message.
INSTANTIATE_TEST_SUITE_P(Store, AuthorizationAnswers,
    ::testing::Values(AuthorizationCase{0, std::nullopt, {}},
        AuthorizationCase{-60005, VLANError::Kind::authorizationDenied,
            QStringLiteral("Authorization was denied or cancelled \u2014 no changes "
                           "were made.")},
        AuthorizationCase{-60006, VLANError::Kind::authorizationDenied,
            QStringLiteral("Authorization was denied or cancelled \u2014 no changes "
                           "were made.")},
        AuthorizationCase{-60008, VLANError::Kind::authorizationFailed,
            QStringLiteral("Authorization could not be created (OSStatus -60008).")}));

// A read-only store still takes the rename in memory, but its commit throws and the file stays
// byte for byte the same.
TEST_F(StoreShow, ReadOnlyStoreRefusesToCommitWithoutTouchingTheFile)
{
    const QByteArray before = fileBytes(root.file(QStringLiteral("preferences.json")));
    VLANStore store;
    EXPECT_FALSE(store.isWritable());
    store.renameVLAN(10, QStringLiteral("vlan0"), QStringLiteral("Staged"));
    EXPECT_EQ(errorOf([&] { store.commit(); }), QStringLiteral("This session is read-only."));
    EXPECT_EQ(fileBytes(root.file(QStringLiteral("preferences.json"))), before);
}

// The writable store goes out of scope without a commit. The staged rename is visible only inside
// the scope, and a fresh store reads the old name.
TEST_F(StoreShow, StoreDroppedWithoutCommitLeavesTheSystemAsItWas)
{
    const QByteArray before = fileBytes(root.file(QStringLiteral("preferences.json")));
    {
        Writable store;
        store->renameVLAN(10, QStringLiteral("vlan0"), QStringLiteral("Staged"));
        EXPECT_EQ(byTag(store->vlans(), 10)->name, QStringLiteral("Staged"));
    }
    EXPECT_EQ(fileBytes(root.file(QStringLiteral("preferences.json"))), before);
    EXPECT_EQ(byTag(VLANStore().vlans(), 10)->name, QStringLiteral("10 - Stage (DOCK)"));
}

// The injected fault makes the commit fail. Only the start of the message, up to the opening
// parenthesis, is checked, and the file must be unchanged.
TEST_F(StoreShow, CommitFailureWritesNothing)
{
    const QByteArray before = fileBytes(root.file(QStringLiteral("preferences.json")));
    ASSERT_FALSE(system.setFault(platform::FaultPoint::Commit, QStringLiteral("disk full")));
    Writable store;
    store->renameVLAN(10, QStringLiteral("vlan0"), QStringLiteral("Staged"));
    const QString message = errorOf([&] { store->commit(); });
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("Committing the configuration failed: disk full (")))
        << message.toStdString();
    EXPECT_EQ(fileBytes(root.file(QStringLiteral("preferences.json"))), before);
}

// The apply fault strikes after the commit has been written, so the error is applyFailed, yet a
// fresh store reads the new name.
TEST_F(StoreShow, ApplyFailureAfterCommitKeepsTheCommit)
{
    ASSERT_FALSE(system.setFault(platform::FaultPoint::Apply, QStringLiteral("daemon gone")));
    Writable store;
    store->renameVLAN(10, QStringLiteral("vlan0"), QStringLiteral("Staged"));
    EXPECT_EQ(kindOf([&] { store->commit(); }), VLANError::Kind::applyFailed);
    // A second writable store with nothing staged still hits the apply fault when it commits.
    EXPECT_TRUE(errorOf([&] {
        Writable().store->commit();
    }).startsWith(QStringLiteral("Applying the configuration failed: daemon gone (")));
    EXPECT_EQ(byTag(VLANStore().vlans(), 10)->name, QStringLiteral("Staged"));
}

struct AdapterCase {
    QString bsdName;
    VLANError::Kind kind;
    QString message;
};

class RequireAdapter : public StoreShow, public ::testing::WithParamInterface<AdapterCase>
{
};

// createVLAN refuses tag 50 on three adapters, each with its own kind and message.
TEST_P(RequireAdapter, RefusesWhatCannotCarryAVLAN)
{
    const AdapterCase& c = GetParam();
    VLANStore store;
    const auto create
        = [&] { store.createVLAN(50, QStringLiteral("X"), c.bsdName, IPConfig(), true); };
    EXPECT_EQ(kindOf(create), c.kind);
    EXPECT_EQ(errorOf(create), c.message);
}

// The em dash a nameless VLAN reads as, and en42, are not attached. en1 is attached but cannot
// host a VLAN.
INSTANTIATE_TEST_SUITE_P(Store, RequireAdapter,
    ::testing::Values(AdapterCase{QStringLiteral("\u2014"), VLANError::Kind::adapterNotFound,
                          QStringLiteral("No interface named '\u2014' is attached to this Mac.")},
        AdapterCase{QStringLiteral("en1"), VLANError::Kind::adapterCannotHostVLAN,
            QStringLiteral("Interface 'en1' cannot host a VLAN.")},
        AdapterCase{QStringLiteral("en42"), VLANError::Kind::adapterNotFound,
            QStringLiteral("No interface named 'en42' is attached to this Mac.")}));

// VLAN 10 is on vlan0 and VLAN 20 on vlan1. Pairing either tag with the other's BSD name finds
// nothing, so both the tag and the name must match.
TEST_F(StoreShow, VLANIsFoundByTagAndBSDNameTogether)
{
    VLANStore store;
    EXPECT_EQ(errorOf([&] { store.removeVLAN(10, QStringLiteral("vlan1")); }),
        QStringLiteral("No VLAN 10 on vlan1."));
    EXPECT_EQ(errorOf([&] { store.removeVLAN(20, QStringLiteral("vlan0")); }),
        QStringLiteral("No VLAN 20 on vlan0."));
}

// With no CurrentSet, the services and the adapters without a service read empty. All four VLANs
// are still listed, but none has a service.
TEST_F(StoreShow, WithoutACurrentSetReadsAreEmptyAndWritesRefused)
{
    editPreferences(root, [](QJsonObject& prefs) { prefs.remove(QStringLiteral("CurrentSet")); });
    VLANStore store;
    EXPECT_TRUE(store.services().isEmpty());
    EXPECT_TRUE(store.adaptersWithoutService().isEmpty());
    const QList<VLANRecord> vlans = store.vlans();
    ASSERT_EQ(vlans.size(), 4);
    for (const VLANRecord& vlan : vlans)
        EXPECT_FALSE(vlan.hasService());
    // Adding a service needs a current set and fails with noCurrentSet. Setting an IP fails
    // earlier, when no service is found for the VLAN.
    EXPECT_EQ(kindOf([&] { store.addServiceForVLANTag(40, QStringLiteral("vlan3")); }),
        VLANError::Kind::noCurrentSet);
    EXPECT_EQ(errorOf([&] { store.setIPForVLANTag(IPConfig(), 10, QStringLiteral("vlan0")); }),
        QStringLiteral("No network service found for VLAN 10 (vlan0)."));
}

// The name given to en0's service in the target set, the name of its copy in the Studio set, and
// the service name the adapter must carry.
struct NameIndexCase {
    QString targetName;
    QString otherName;
    QString expected;
};

class ServiceNameIndex : public StoreShow, public ::testing::WithParamInterface<NameIndexCase>
{
};

// en0's display name is "Ethernet": a name the user gave wins, the target set's own first.
TEST_P(ServiceNameIndex, PrefersGivenNamesAndTheTargetSet)
{
    // Copies the first stored service as S-EN0-B, named otherName, and makes it one of only two
    // members of SET-STUDIO.
    const NameIndexCase& c = GetParam();
    editPreferences(root, [&](QJsonObject& prefs) {
        QJsonArray services = prefs.value(QStringLiteral("Services")).toArray();
        QJsonObject studioEthernet = services.at(0).toObject();
        studioEthernet.insert(QStringLiteral("ServiceID"), QStringLiteral("S-EN0-B"));
        studioEthernet.insert(QStringLiteral("Name"), c.otherName);
        services.append(studioEthernet);
        prefs.insert(QStringLiteral("Services"), services);
        editEach(prefs, QStringLiteral("Services"), QStringLiteral("ServiceID"),
            QStringLiteral("S-EN0"),
            [&](QJsonObject& s) { s.insert(QStringLiteral("Name"), c.targetName); });
        editEach(prefs, QStringLiteral("Sets"), QStringLiteral("SetID"),
            QStringLiteral("SET-STUDIO"), [](QJsonObject& set) {
                const QJsonArray ids{QStringLiteral("S-EN0-B"), QStringLiteral("S-STUDIO-V10")};
                set.insert(QStringLiteral("Services"), ids);
                set.insert(QStringLiteral("ServiceOrder"), ids);
            });
    });
    VLANStore store;
    // Only en0 is checked. If en0 were not listed, the loop would expect nothing.
    for (const AdapterRecord& adapter : store.availableAdapters()) {
        if (adapter.bsdName == QStringLiteral("en0")) {
            EXPECT_EQ(adapter.serviceName, c.expected);
        }
    }
}

// Dock beats the display name Ethernet. When the target has only the display name, the Studio
// copy's Dock wins. When both are given names, the target's Stage wins.
INSTANTIATE_TEST_SUITE_P(Store, ServiceNameIndex,
    ::testing::Values(
        NameIndexCase{QStringLiteral("Dock"), QStringLiteral("Ethernet"), QStringLiteral("Dock")},
        NameIndexCase{QStringLiteral("Ethernet"), QStringLiteral("Dock"), QStringLiteral("Dock")},
        NameIndexCase{QStringLiteral("Stage"), QStringLiteral("Dock"), QStringLiteral("Stage")}));

// The ServiceOrder written to SET-AUTO and the service ID order the store must read back.
struct OrderCase {
    QStringList stored;
    QStringList expected;
};

class OrderedServices : public StoreShow, public ::testing::WithParamInterface<OrderCase>
{
};

// Stored IDs come first, each once and only if the service exists. Every other service follows in
// the order the platform lists them.
TEST_P(OrderedServices, NamedFirstOnceThenTheRestInPlatformOrder)
{
    editPreferences(root, [&](QJsonObject& prefs) {
        editEach(prefs, QStringLiteral("Sets"), QStringLiteral("SetID"), QStringLiteral("SET-AUTO"),
            [&](QJsonObject& set) {
                set.insert(
                    QStringLiteral("ServiceOrder"), QJsonArray::fromStringList(GetParam().stored));
            });
    });
    EXPECT_EQ(serviceIDsOf(VLANStore().services()), GetParam().expected);
}

// The services of SET-AUTO that neither stored order names, in the order the platform lists them.
const QStringList kRest{QStringLiteral("S-EN5"), QStringLiteral("S-EN7"), QStringLiteral("S-VPN"),
    QStringLiteral("S-V10"), QStringLiteral("S-V20"), QStringLiteral("S-V30")};

// The first case drops the unknown ID GONE. The second keeps S-WIFI only at its first place.
INSTANTIATE_TEST_SUITE_P(Store, OrderedServices,
    ::testing::Values(
        OrderCase{{QStringLiteral("GONE"), QStringLiteral("S-WIFI"), QStringLiteral("S-EN0")},
            QStringList{QStringLiteral("S-WIFI"), QStringLiteral("S-EN0")} + kRest},
        OrderCase{{QStringLiteral("S-WIFI"), QStringLiteral("S-EN0"), QStringLiteral("S-WIFI")},
            QStringList{QStringLiteral("S-WIFI"), QStringLiteral("S-EN0")} + kRest}));

} // namespace
