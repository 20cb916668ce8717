// Projects end to end: the Mac's VLANs saved to a project on one machine and opened on a
// second machine that claims another host octet; the roster of a file saved over.

#include "ModelTestSupport.h"
#include "VLANKit/ProfileIO.h"
#include "model/AppModel.h"
#include "model/Draft.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <optional>

namespace
{

using testsupport::readFile;
using testsupport::writeFile;

IPConfig manual(const QString& address)
{
    return IPConfig{IPMode::manual, address, QStringLiteral("255.255.255.0"), std::nullopt, {}};
}

// A machine named `name` with VLANs 10 and 20 holding manual addresses ending in `host`.
void makeMachine(ModelRoot& machine, const QString& name, const QString& uuid, const QString& host)
{
    ASSERT_FALSE(machine.root.setMachineFacts({name, QStringLiteral("host"), uuid}));
    if (host.isEmpty())
        return;
    ModelRoot::write([&](VLANStore& store) {
        store.createVLAN(10, QStringLiteral("Control"), QStringLiteral("en5"),
            manual(QStringLiteral("10.20.10.") + host), true);
        store.createVLAN(20, QStringLiteral("Sound"), QStringLiteral("en5"),
            manual(QStringLiteral("10.20.20.") + host), true);
    });
}

AddressPlan plan(const QString& host)
{
    AddressPlan plan;
    plan.octet1 = QStringLiteral("10");
    plan.octet2 = QStringLiteral("20");
    plan.host = host;
    return plan;
}

// Saves the VLANs of a machine "Stage Left" that holds host 12 to `path`.
void saveOnStageLeft(const QString& path)
{
    ModelRoot machine;
    makeMachine(
        machine, QStringLiteral("Stage Left"), QStringLiteral("A-UUID"), QStringLiteral("12"));
    AppModel model;
    model.setAddressPlan(plan(QStringLiteral("12")));
    model.reload();
    model.saveProfile(path);
    ASSERT_FALSE(model.result()) << model.result()->message.toStdString();
}

// A project saved on "Stage Left" at `path`, in a temporary folder, and a second machine,
// "Stage Right", with no VLANs yet, to open it on.
class ProjectForStageRight : public ::testing::Test
{
protected:
    explicit ProjectForStageRight(const QString& name = QStringLiteral("Show.json"))
        : path(folder.filePath(name))
    {
        QDir(folder.path()).mkpath(QFileInfo(name).path());
        saveOnStageLeft(path);
        second.emplace();
        makeMachine(*second, QStringLiteral("Stage Right"), QStringLiteral("B-UUID"), {});
    }

    QTemporaryDir folder;
    const QString path;
    std::optional<ModelRoot> second;
};

// The same, the project on a drive of its own: the folder "drive".
class ProjectOnADriveForStageRight : public ProjectForStageRight
{
protected:
    ProjectOnADriveForStageRight()
        : ProjectForStageRight(QStringLiteral("drive/Show.json"))
    {
    }
};

} // namespace

TEST(AppModelProjects, SavesOnOneMacAndOpensOnAnotherThatClaimsItsOwnHost)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.json"));
    saveOnStageLeft(path);
    const Profile saved = ProfileIO::read(path);
    EXPECT_EQ(saved.name, QStringLiteral("Show"));
    EXPECT_EQ(saved.note, QStringLiteral("Captured from Automatic by Kestrune"));
    EXPECT_EQ(saved.hostOctet, QStringLiteral("12"));
    EXPECT_EQ(saved.addressPrefix, QStringLiteral("10.20"));
    ASSERT_EQ(saved.entries.size(), 2);
    ASSERT_EQ(saved.roster().size(), 1);
    EXPECT_EQ(saved.roster().first().machine, QStringLiteral("Stage Left"));

    ModelRoot second;
    makeMachine(second, QStringLiteral("Stage Right"), QStringLiteral("B-UUID"), {});
    AppModel model;
    model.reload();
    model.loadProfile(path);
    ASSERT_TRUE(model.pendingImport());
    EXPECT_EQ(model.pendingImportURL(), path);
    EXPECT_EQ(model.importHostOctet(), QStringLiteral("13"));
    model.setImportHostOctet(QStringLiteral("12"));
    EXPECT_EQ(
        model.importHostIssue(), QStringLiteral("Host .12 is already assigned to Stage Left."));
    for (const QString& bad : {QStringLiteral("300"), QStringLiteral("abc"), QStringLiteral("-")}) {
        model.setImportHostOctet(bad);
        EXPECT_EQ(model.importHostIssue(), QStringLiteral("Must be a number from 0 to 255."));
    }
    model.setImportHostOctet(QStringLiteral(" 13 "));
    ASSERT_TRUE(model.canConfirmImport());
    model.confirmImport();

    EXPECT_FALSE(model.pendingImport());
    EXPECT_FALSE(model.result());
    EXPECT_EQ(model.tab(), AppTab::add);
    EXPECT_EQ(model.addressPlan(),
        AddressPlan::fromPrefix(QStringLiteral("10.20"), QStringLiteral("13")));
    ASSERT_EQ(model.drafts().size(), 2);
    EXPECT_EQ(model.drafts()[0]->tag(), QStringLiteral("10"));
    EXPECT_EQ(model.drafts()[0]->address(), QStringLiteral("10.20.10.13"));
    EXPECT_EQ(model.drafts()[1]->address(), QStringLiteral("10.20.20.13"));
    EXPECT_FALSE(model.drafts()[0]->autoAddress());
    // The rows keep the project's addresses when the plan changes afterwards.
    AddressPlan otherPlan = model.addressPlan();
    otherPlan.host = QStringLiteral("99");
    model.setAddressPlan(otherPlan);
    EXPECT_EQ(model.drafts()[0]->address(), QStringLiteral("10.20.10.13"));

    const QList<HostAssignment> roster = ProfileIO::read(path).roster();
    ASSERT_EQ(roster.size(), 2);
    EXPECT_EQ(roster[0].machine, QStringLiteral("Stage Left"));
    EXPECT_EQ(roster[1].host, QStringLiteral("13"));
    EXPECT_EQ(roster[1].machine, QStringLiteral("Stage Right"));
    EXPECT_EQ(roster[1].machineID, model.thisMac().id);
}

TEST(AppModelProjects, SavingOverAProjectKeepsAnotherMachinesClaimOnTheSameHost)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.json"));
    saveOnStageLeft(path);

    ModelRoot second;
    makeMachine(
        second, QStringLiteral("Stage Right"), QStringLiteral("B-UUID"), QStringLiteral("12"));
    AppModel model;
    model.setAddressPlan(plan(QStringLiteral("12")));
    model.reload();
    model.saveProfile(path);
    ASSERT_TRUE(model.result());
    EXPECT_FALSE(model.result()->succeeded);
    EXPECT_EQ(model.result()->message,
        QStringLiteral("Saved, but couldn't record host .12 for this Mac: the project gives "
                       "it to Stage Left."));
    const QList<HostAssignment> roster = ProfileIO::read(path).roster();
    ASSERT_EQ(roster.size(), 1);
    EXPECT_EQ(roster.first().machine, QStringLiteral("Stage Left"));

    // With a free host the claim is recorded beside the other machine's.
    model.setResult(std::nullopt);
    model.setAddressPlan(plan(QStringLiteral("14")));
    model.saveProfile(path);
    EXPECT_FALSE(model.result());
    EXPECT_EQ(ProfileIO::read(path).roster().size(), 2);
}

// Another tool adds keys of its own to a project Stage Left saved (at the top, in the entry of
// tag 20 and in the roster), puts the entries in another order and changes two keys of the
// project's own. Save Project over the file, on Stage Left again, writes the project's keys as
// it captures them and keeps every other key where it stood: by tag in the entries, by host
// in the roster.
TEST(AppModelProjects, SavingOverAProjectKeepsTheKeysThisVersionDoesNotRead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.json"));
    saveOnStageLeft(path);
    const QJsonObject saved = QJsonDocument::fromJson(readFile(path)).object();
    ASSERT_EQ(saved["entries"].toArray().size(), 2);
    ASSERT_EQ(saved["assignments"].toArray().size(), 1);

    const auto with = [](QJsonValue value, const char* key, const QJsonValue& added) {
        QJsonObject object = value.toObject();
        object.insert(QLatin1String(key), added);
        return object;
    };
    const QJsonArray entries = saved["entries"].toArray();
    const QJsonObject control = with(entries[0], "rank", QJsonValue::Null);
    const QJsonObject sound = with(entries[1], "color", QStringLiteral("blue"));
    ASSERT_EQ(sound["tag"], 20);
    const QJsonObject stageLeftSeat = with(saved["assignments"][0], "seat", QStringLiteral("A1"));
    const QJsonObject stageRight{{"host", "40"}, {"machine", "Stage Right"}, {"seat", "B2"}};
    QJsonObject edited = saved;
    edited["schemaVersion"] = 3;
    edited["venue"] = QJsonObject{{"hall", "Main"}, {"rows", QJsonArray{1, 2}}};
    edited["note"] = QStringLiteral("Edited by hand");
    edited["hostOctet"] = QStringLiteral("99");
    edited["entries"] = QJsonArray{sound, control};
    edited["assignments"] = QJsonArray{stageRight, stageLeftSeat};
    ASSERT_TRUE(writeFile(path, QJsonDocument(edited).toJson()));

    saveOnStageLeft(path);
    QJsonObject expected = edited;
    expected["note"] = saved["note"];
    expected["hostOctet"] = saved["hostOctet"];
    expected["entries"] = QJsonArray{control, sound};
    expected["assignments"] = QJsonArray{stageLeftSeat, stageRight};
    EXPECT_EQ(QJsonDocument::fromJson(readFile(path)).object(), expected);
}

TEST(AppModelProjects, AProjectWithoutManualAddressesFillsTheRowsAtOnce)
{
    ModelRoot machine;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("dhcp.json"));
    Profile profile;
    profile.name = QStringLiteral("dhcp");
    profile.entries = {{30, QStringLiteral("Video"), IPConfig::dhcp(), true}};
    ProfileIO::write(profile, path);
    const QByteArray before = readFile(path);
    AppModel model;
    model.loadProfile(path);
    EXPECT_FALSE(model.pendingImport());
    EXPECT_EQ(model.tab(), AppTab::add);
    ASSERT_EQ(model.drafts().size(), 1);
    EXPECT_EQ(model.drafts().first()->name(), QStringLiteral("Video"));
    EXPECT_EQ(model.drafts().first()->subnetMask(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(readFile(path), before);
}

TEST_F(ProjectOnADriveForStageRight, AClaimThatCannotBeWrittenBackStillFillsTheRows)
{
    AppModel model;
    model.loadProfile(path);
    ASSERT_TRUE(model.pendingImport());
    QDir(folder.filePath(QStringLiteral("drive"))).removeRecursively(); // the drive is gone
    model.confirmImport();
    ASSERT_TRUE(model.result());
    EXPECT_FALSE(model.result()->succeeded);
    EXPECT_TRUE(model.result()->message.startsWith(
        QStringLiteral("Loaded, but couldn't record host .13 in the project file: ")));
    EXPECT_EQ(model.addressPlan().host, QStringLiteral("13"));
    EXPECT_EQ(model.drafts().first()->address(), QStringLiteral("10.20.10.13"));
}

TEST(AppModelProjects, UnreadableProjectsAndUnwritableFilesAreReported)
{
    ModelRoot machine;
    QTemporaryDir folder;
    AppModel model;
    model.loadProfile(folder.filePath(QStringLiteral("missing.json")));
    ASSERT_TRUE(model.result());
    EXPECT_FALSE(model.result()->succeeded);
    EXPECT_EQ(model.tab(), AppTab::current);
    model.setResult(std::nullopt);
    model.saveProfile(folder.filePath(QStringLiteral("no/such/folder/p.json")));
    ASSERT_TRUE(model.result());
    EXPECT_FALSE(model.result()->succeeded);
}

TEST(AppModelProjects, OffersTheHostThisMacAlreadyHolds)
{
    const MachineIdentity mac{QStringLiteral("Stage Right"), QStringLiteral("aaaaaaaaaaaa")};
    Profile profile;
    EXPECT_EQ(AppModel::hostToOffer(profile, mac, QString()), QStringLiteral("69"));
    EXPECT_EQ(AppModel::hostToOffer(profile, mac, QStringLiteral("12")), QStringLiteral("12"));
    profile.assignments = QList<HostAssignment>{
        {QStringLiteral("12"), QStringLiteral("Other"), QStringLiteral("bbbbbbbbbbbb")}};
    EXPECT_EQ(AppModel::hostToOffer(profile, mac, QStringLiteral("12")), QStringLiteral("13"));
    // Hosts are compared as numbers: 012 and +12 are the other machine's 12.
    EXPECT_EQ(AppModel::hostToOffer(profile, mac, QStringLiteral("012")), QStringLiteral("13"));
    EXPECT_EQ(AppModel::hostToOffer(profile, mac, QStringLiteral("+12")), QStringLiteral("13"));
    EXPECT_EQ(AppModel::hostToOffer(profile, mac, QStringLiteral("014")), QStringLiteral("14"));
    profile.assignments->append(
        {QStringLiteral("20"), QStringLiteral("Stage Right"), std::nullopt});
    EXPECT_EQ(AppModel::hostToOffer(profile, mac, QStringLiteral("5")), QString());
    profile.assignments->append({QStringLiteral("7"), QStringLiteral("Stage Right"), mac.id});
    EXPECT_EQ(AppModel::hostToOffer(profile, mac, QStringLiteral("5")), QStringLiteral("7"));
}

TEST_F(ProjectForStageRight, AClaimMadeWhileTheSheetWasOpenIsKept)
{
    AppModel model;
    model.loadProfile(path);
    ASSERT_EQ(model.importHostOctet(), QStringLiteral("13"));

    // Meanwhile a third machine claims 14 in the same file.
    const MachineIdentity third{QStringLiteral("FOH"), QStringLiteral("cccccccccccc")};
    ProfileIO::write(ProfileIO::read(path).recording(third, QStringLiteral("14")), path);

    model.confirmImport();
    EXPECT_FALSE(model.result());
    QStringList hosts;
    for (const HostAssignment& claim : ProfileIO::read(path).roster())
        hosts.append(claim.host + QLatin1Char(' ') + claim.machine);
    EXPECT_EQ(hosts,
        (QStringList{QStringLiteral("12 Stage Left"), QStringLiteral("13 Stage Right"),
            QStringLiteral("14 FOH")}));

    // A host taken meanwhile is not written over, and nothing here takes it: the rows and
    // the plan of the first import stay.
    model.loadProfile(path);
    model.setImportHostOctet(QStringLiteral("15"));
    ProfileIO::write(ProfileIO::read(path).recording(third, QStringLiteral("15")), path);
    model.confirmImport();
    ASSERT_TRUE(model.result());
    EXPECT_EQ(model.result()->message,
        QStringLiteral("Couldn't take host .15: it is already assigned to FOH in the project "
                       "file. The build rows and the address plan are unchanged; open the "
                       "project again to choose another host."));
    EXPECT_EQ(model.drafts().first()->address(), QStringLiteral("10.20.10.13"));
    EXPECT_EQ(model.addressPlan().host, QStringLiteral("13"));
}

// Two Macs open one project; one claims a host, then the other confirms the same host from
// the sheet it opened before: that host is the first Mac's, and the second takes nothing.
TEST_F(ProjectForStageRight, AHostAnotherMacClaimedMeanwhileIsTakenByNothing)
{
    AppModel here; // Stage Right, from this machine's facts
    AppModel booth;
    booth.setThisMac({QStringLiteral("Booth"), QStringLiteral("cccccccccccc")});
    here.loadProfile(path);
    booth.loadProfile(path);
    ASSERT_TRUE(here.pendingImport() && booth.pendingImport());

    booth.setImportHostOctet(QStringLiteral("69"));
    booth.confirmImport();
    ASSERT_FALSE(booth.result());
    EXPECT_EQ(booth.drafts().first()->address(), QStringLiteral("10.20.10.69"));

    // The sheet here was read before Booth's claim: it has nothing against 69.
    here.setImportHostOctet(QStringLiteral("69"));
    ASSERT_TRUE(here.canConfirmImport());
    const QList<DraftPtr> rows = here.drafts();
    const AddressPlan plan = here.addressPlan();
    const QByteArray file = readFile(path);
    here.confirmImport();

    EXPECT_FALSE(here.pendingImport());
    ASSERT_TRUE(here.result());
    EXPECT_FALSE(here.result()->succeeded);
    EXPECT_EQ(here.result()->message,
        QStringLiteral("Couldn't take host .69: it is already assigned to Booth in the project "
                       "file. The build rows and the address plan are unchanged; open the "
                       "project again to choose another host."));
    EXPECT_EQ(here.drafts(), rows);
    EXPECT_EQ(here.drafts().first()->address(), QString());
    EXPECT_EQ(here.addressPlan(), plan);
    EXPECT_EQ(here.tab(), AppTab::current);
    EXPECT_EQ(readFile(path), file);
}

// A host is the number it reads as, typed or stored: 012 and +12 are Stage Left's 12, and a
// free host is claimed and put into the rows as the number alone.
TEST_F(ProjectForStageRight, AHostIsTheNumberItReadsAs)
{
    const struct {
        const char* stored; // Stage Left's claim as the file holds it
        const char* typed;
    } refused[] = {
        {"12", "012"},
        {"12", "+12"},
        {"12", " 0012 "},
        {"012", "12"},
        {"+12", "012"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
        Profile project = ProfileIO::read(path);
        (*project.assignments)[0].host = QString::fromUtf8(c.stored);
        ProfileIO::write(project, path);
        AppModel model;
        model.loadProfile(path);
        ASSERT_TRUE(model.pendingImport());
        model.setImportHostOctet(QString::fromUtf8(c.typed));
        EXPECT_EQ(
            model.importHostIssue(), QStringLiteral("Host .12 is already assigned to Stage Left."));
        EXPECT_FALSE(model.canConfirmImport());
        model.confirmImport();
        EXPECT_TRUE(model.pendingImport());
    }

    AppModel model;
    model.loadProfile(path);
    model.setImportHostOctet(QStringLiteral("+013"));
    ASSERT_TRUE(model.canConfirmImport());
    model.confirmImport();
    EXPECT_FALSE(model.result());
    EXPECT_EQ(model.addressPlan().host, QStringLiteral("13"));
    EXPECT_EQ(model.drafts()[0]->address(), QStringLiteral("10.20.10.13"));
    EXPECT_EQ(model.drafts()[1]->address(), QStringLiteral("10.20.20.13"));
    const QByteArray file = readFile(path);
    EXPECT_TRUE(file.contains("\"host\": \"13\"")) << file.toStdString();
    EXPECT_FALSE(file.contains("013")) << file.toStdString();
}

// The address plan stored in the defaults can hold a host that is no host octet (a
// superscript two is a number character; 999 is three digits): a save over a project where
// this Mac holds .12 keeps that claim and says why the plan's host was not recorded.
TEST(AppModelProjects, SavingWithAnUncheckedHostKeepsTheClaimTheFileHolds)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.json"));
    const QString fresh = folder.filePath(QStringLiteral("Fresh.json"));
    ModelRoot machine;
    makeMachine(
        machine, QStringLiteral("Stage Left"), QStringLiteral("A-UUID"), QStringLiteral("12"));
    {
        AppModel model;
        model.setAddressPlan(plan(QStringLiteral("12")));
        model.reload();
        model.saveProfile(path);
        ASSERT_FALSE(model.result());
    }
    const QList<HostAssignment> claimed = ProfileIO::read(path).roster();
    ASSERT_EQ(claimed.size(), 1);
    ASSERT_EQ(claimed.first().host, QStringLiteral("12"));

    for (const char* stored : {"²", "999"}) {
        SCOPED_TRACE(stored);
        const QString host = QString::fromUtf8(stored);
        platform::UserDefaults defaults = machine.defaults();
        plan(host).save(defaults);
        AppModel model;
        ASSERT_EQ(model.addressPlan().host, host) << "the stored plan keeps it";
        model.reload();

        model.saveProfile(path);
        ASSERT_TRUE(model.result());
        EXPECT_FALSE(model.result()->succeeded);
        EXPECT_EQ(model.result()->message,
            QStringLiteral("Saved, but couldn't record host .") + host
                + QStringLiteral(" for this Mac: a host must be a number from 0 to 255. The "
                                 "project keeps this Mac's host .12."));
        const QByteArray bytes = readFile(path);
        EXPECT_FALSE(bytes.contains(stored)) << bytes.toStdString();
        const Profile saved = ProfileIO::read(path);
        EXPECT_EQ(saved.roster(), claimed);
        EXPECT_EQ(saved.hostOctet, std::nullopt);
        ASSERT_EQ(saved.entries.size(), 2) << "the VLANs are saved all the same";

        // A new file has no claim to keep: the sentence says only what was not recorded.
        model.setResult(std::nullopt);
        model.saveProfile(fresh);
        ASSERT_TRUE(model.result());
        EXPECT_EQ(model.result()->message,
            QStringLiteral("Saved, but couldn't record host .") + host
                + QStringLiteral(" for this Mac: a host must be a number from 0 to 255."));
        EXPECT_EQ(ProfileIO::read(fresh).assignments, std::nullopt);
        QFile::remove(fresh);
    }
}

TEST_F(ProjectForStageRight, AFileThatNoLongerReadsAsAProjectIsNotWrittenOver)
{
    AppModel model;
    model.loadProfile(path);
    ASSERT_TRUE(model.pendingImport());

    // Meanwhile the file is replaced by something that is not a project.
    const QByteArray other = "{\"name\": 5}";
    ASSERT_TRUE(writeFile(path, other));
    model.confirmImport();
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->message.startsWith(
        QStringLiteral("Loaded, but couldn't record host .13 in the project file: ")))
        << model.result()->message.toStdString();
    const QByteArray after = readFile(path);
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after, other);
    EXPECT_EQ(model.drafts().first()->address(), QStringLiteral("10.20.10.13"));
}

TEST(AppModelProjects, AFIFOGivenAsAProjectIsRefusedWithoutBlocking)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Show.json"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    ModelRoot machine;
    AppModel model;
    model.loadProfile(path);
    EXPECT_FALSE(model.pendingImport());
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->message.contains(QStringLiteral("it is not a regular file")))
        << model.result()->message.toStdString();
}

TEST_F(ProjectForStageRight, ConfirmRefusesAHostTheSheetWouldRefuse)
{
    const QByteArray before = readFile(path);
    AppModel model;
    model.loadProfile(path);
    ASSERT_TRUE(model.pendingImport());
    const QList<DraftPtr> rows = model.drafts();
    for (const char* host : {"", "  ", "300", "12", "1a"}) {
        model.setImportHostOctet(QString::fromUtf8(host));
        model.confirmImport();
        EXPECT_TRUE(model.pendingImport()) << host;
        EXPECT_EQ(model.pendingImportURL(), path) << host;
    }
    EXPECT_EQ(model.drafts(), rows);
    EXPECT_EQ(model.tab(), AppTab::current);
    EXPECT_FALSE(model.result());
    EXPECT_EQ(readFile(path), before);
}
