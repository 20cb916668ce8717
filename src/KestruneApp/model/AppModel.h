#pragma once
// The one observable application model behind the main window, its sheets and the render
// proof: the network picture last read, the editable rows of both tabs, the state of every
// sheet and the outcome of the last operation, and every user operation. Main thread only.
//
// Observed properties signal `xChanged()` only on a real change where their type compares
// (flags, texts, numbers, optionals, sets, AppTab, LocationStart, AddressPlan, LiveState,
// the VLAN list); lists of other records, of rows and the outcome records signal on every
// assignment.

#include "VLANKit/AddressPlan.h"
#include "VLANKit/InternetMarks.h"
#include "VLANKit/LiveState.h"
#include "VLANKit/LocationRead.h"
#include "VLANKit/MachineIdentity.h"
#include "VLANKit/Models.h"
#include "VLANKit/PlannedChange.h"
#include "VLANKit/Profile.h"
#include "model/AddressHolders.h"
#include "model/Observed.h"
#include "platform/UserDefaults.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace platform
{
class UserDefaultsWatcher;
}

class Draft;
class NetworkWatcher;
class QTimer;
class ServiceEdit;
class VLANStore;
struct RowSource;
using DraftPtr = std::shared_ptr<Draft>;
using ServiceEditPtr = std::shared_ptr<ServiceEdit>;

// The main window's tab.
enum class AppTab { current, add };
QString rawValue(AppTab tab);
std::optional<AppTab> appTabFromRawValue(const QString& raw);

class AppModel : public QObject
{
    Q_OBJECT

public:
    // The outcome of an operation, shown in the result sheet.
    struct BuildResult {
        QUuid id;
        bool succeeded = false;
        QString message;

        static BuildResult make(bool succeeded, const QString& message);
    };

    struct PendingPlan {
        QUuid id;
        Plan plan;
        // The same plan as the sheet shows it: each new VLAN under the name it is stored with,
        // its adapter's label added.
        Plan shown;
    };

    // A VLAN already on this Mac, ready for the Add tab's list.
    struct ExistingVLAN {
        QString id;
        QString tag;
        QString name;
        bool inLocation = false;
        bool isOn = false;
        QString mode;
        bool isManual = false;
        QString address;
        QString subnetMask;
        QString router;
        QString dns;

        bool operator==(const ExistingVLAN&) const = default;
    };

    // One line of the recommended service order.
    struct OrderLine {
        qint64 rank = 0;
        QString name;
        std::optional<qint64> was;

        bool operator==(const OrderLine&) const = default;
    };

    // How a new Location starts: a copy of a named Location, or one service per adapter.
    struct LocationStart {
        enum class Kind { copy, adaptersOnly };
        Kind kind = Kind::adaptersOnly;
        QString name; // the Location copied; empty for adaptersOnly

        static LocationStart copy(const QString& name) { return {Kind::copy, name}; }
        static LocationStart adaptersOnly() { return {Kind::adaptersOnly, {}}; }
        bool isCopy() const { return kind == Kind::copy; }
        bool operator==(const LocationStart& other) const
        {
            return kind == other.kind && (kind == Kind::adaptersOnly || name == other.name);
        }
    };

    struct BuildAdapterChoice {
        QString bsdName;
        QString label;
    };
    struct RankingLine {
        QString text;
        bool isRisk = false;
    };
    struct EditStatus {
        QString text;
        bool isProblem = false;
    };
    struct RowProblem {
        ServiceEditPtr row;
        QString message;
    };

    using StoreOpener = std::function<std::unique_ptr<VLANStore>()>;
    using LiveReader = std::function<LiveState()>;
    using SwitchAction = std::function<bool(const QString& location)>;

    explicit AppModel(QObject* parent = nullptr);
    ~AppModel() override;

    // ---- State ---------------------------------------------------------------------------
    AppTab tab() const { return m_tab; }
    void setTab(AppTab tab);
    const QList<AdapterRecord>& adapters() const { return m_adapters; }
    void setAdapters(const QList<AdapterRecord>& adapters);
    const QList<LocationRecord>& locations() const { return m_locations; }
    void setLocations(const QList<LocationRecord>& locations);
    const QList<VLANRecord>& existing() const { return m_existing; }
    void setExisting(const QList<VLANRecord>& existing);
    // The first VLAN on this Mac with that tag, found without a search; none when no VLAN
    // has it.
    const VLANRecord* existingVLAN(qint64 tag) const;
    const QString& selectedAdapter() const { return m_selectedAdapter; }
    void setSelectedAdapter(const QString& bsdName);
    const QString& selectedLocation() const { return m_selectedLocation; }
    // The set ID of the Location shown: what tells it apart from another of the same name.
    const QString& selectedSetID() const { return m_selectedSetID; }
    const std::optional<QString>& pinnedLocation() const { return m_pinnedLocation; }
    void setPinnedLocation(const std::optional<QString>& name);
    bool isPicture() const { return m_isPicture; }
    void setIsPicture(bool picture) { m_isPicture = picture; }
    platform::UserDefaults& internetDefaults() { return m_internetDefaults; }
    void setInternetDefaults(const platform::UserDefaults& defaults)
    {
        m_internetDefaults = defaults;
    }
    const QList<DraftPtr>& drafts() const { return m_drafts; }
    void setDrafts(const QList<DraftPtr>& drafts);
    const AddressPlan& addressPlan() const { return m_addressPlan; }
    void setAddressPlan(const AddressPlan& plan);
    const std::optional<QString>& loadError() const { return m_loadError; }
    // What the platform said of the failed read beyond the load error (which file, what is
    // wrong in it and where), quoted; absent when it said nothing more. Changes with the load
    // error, under loadErrorChanged.
    const std::optional<QString>& loadErrorHelp() const { return m_loadErrorHelp; }
    const std::optional<BuildResult>& result() const { return m_result; }
    void setResult(const std::optional<BuildResult>& result);
    const std::optional<PendingPlan>& pendingPlan() const { return m_pendingPlan; }
    void setPendingPlan(const std::optional<PendingPlan>& plan);
    bool isReloading() const { return m_isReloading; }
    void setOpenStore(StoreOpener opener) { m_openStore = std::move(opener); }
    void setReadLive(LiveReader reader) { m_readLive = std::move(reader); }
    int emptyReadRetries() const { return m_emptyReadRetries; }
    const QList<ServiceEditPtr>& rows() const { return m_rows; }
    const LiveState& live() const { return m_live; }
    double nameColumnWidth() const { return m_nameColumnWidth; }
    // The widest the name column may grow on the screen the window is on (the window shows the
    // column and 1124 points beside it); a longer name is cut short where it is drawn. Never
    // below 210, never above nameColumnCeiling.
    double nameColumnLimit() const { return m_nameColumnLimit; }
    void setNameColumnLimit(double limit);
    const QSet<QString>& selectedIDs() const { return m_selectedIDs; }
    void setSelectedIDs(const QSet<QString>& ids);
    const QList<AdapterRecord>& adaptersNotInLocation() const { return m_adaptersNotInLocation; }
    const QList<ServiceRecord>& serviceOrder() const { return m_serviceOrder; }
    bool showingServiceOrder() const { return m_showingServiceOrder; }
    void setShowingServiceOrder(bool showing);
    const std::optional<QString>& orderError() const { return m_orderError; }
    void setOrderError(const std::optional<QString>& error);
    const QSet<QString>& internetServiceIDs() const { return m_internetServiceIDs; }
    void setInternetServiceIDs(const QSet<QString>& ids);
    const InternetMarks& internetMarks() const { return m_internetMarks; }
    const QList<ServiceRecord>& riskyVLANs() const { return m_riskyVLANs; }
    const QSet<QString>& riskyVLANIDs() const { return m_riskyVLANIDs; }
    bool orderNeedsFixing() const { return m_orderNeedsFixing; }
    const QList<ServiceRecord>& recommendedOrder() const { return m_recommendedOrder; }
    const std::optional<QString>& renamingAdapter() const { return m_renamingAdapter; }
    void setRenamingAdapter(const std::optional<QString>& bsdName);
    const QString& adapterNewName() const { return m_adapterNewName; }
    void setAdapterNewName(const QString& name);
    const QList<PlannedChange>& adapterNameSync() const { return m_adapterNameSync; }
    bool creatingLocation() const { return m_creatingLocation; }
    void setCreatingLocation(bool creating);
    const QString& newLocationName() const { return m_newLocationName; }
    void setNewLocationName(const QString& name);
    const LocationStart& newLocationStart() const { return m_newLocationStart; }
    void setNewLocationStart(const LocationStart& start);
    bool switchToNewLocation() const { return m_switchToNewLocation; }
    void setSwitchToNewLocation(bool switchNow);
    const std::optional<QString>& newLocationError() const { return m_newLocationError; }
    void setNewLocationError(const std::optional<QString>& error);
    const std::optional<QString>& switchingTo() const { return m_switchingTo; }
    void setSwitchingTo(const std::optional<QString>& name);
    void setSwitchAction(SwitchAction action) { m_switchAction = std::move(action); }
    bool renamingLocation() const { return m_renamingLocation; }
    void setRenamingLocation(bool renaming);
    const QString& locationBeingRenamed() const { return m_locationBeingRenamed; }
    void setLocationBeingRenamed(const QString& name);
    const QString& locationNewName() const { return m_locationNewName; }
    void setLocationNewName(const QString& name);
    const std::optional<QString>& locationRenameError() const { return m_locationRenameError; }
    void setLocationRenameError(const std::optional<QString>& error);
    const std::optional<Profile>& pendingImport() const { return m_pendingImport; }
    void setPendingImport(const std::optional<Profile>& profile);
    const std::optional<QString>& pendingImportURL() const { return m_pendingImportURL; }
    void setPendingImportURL(const std::optional<QString>& path);
    // Drops the pending project and the file it came from: nothing of it is left behind.
    void dropPendingImport();
    const QString& importHostOctet() const { return m_importHostOctet; }
    void setImportHostOctet(const QString& host);
    const MachineIdentity& thisMac() const { return m_thisMac; }
    void setThisMac(const MachineIdentity& identity) { m_thisMac = identity; }

    // ---- Add tab: building VLANs from rows ----------------------------------------------
    QList<BuildAdapterChoice> buildAdapterChoices() const;
    bool selectedAdapterNeedsName() const;
    QString selectedAdapterNameHint() const;
    void beginRenamingAdapter();
    // One message per failing build row, keyed by the row's id.
    QHash<QUuid, QString> issues() const;
    // A Manual row's address when a service of the Location or another build row holds it.
    std::optional<QString> takenAddressProblem(
        const Draft& draft, const AddressHolders& rowAddresses) const;
    // A new VLAN's name as the store writes it on the adapter chosen to build on: with that
    // adapter's label (AdapterNaming). The name rule applies to this.
    QString storedBuildName(const QString& name) const;
    static bool isBlank(const Draft& draft);
    void addRow();
    void removeRow(const Draft* draft);
    QSet<qint64> existingTags() const;
    QList<ExistingVLAN> existingVLANs() const;
    QList<DraftPtr> buildableDrafts() const;
    // How many build rows are not blank, without gathering them.
    qsizetype buildableCount() const;
    std::optional<QString> buildAdapterProblem() const;
    // The Add tab's footer sentence for an adapter problem, for `buildable` rows.
    static QString adapterProblemSentence(const QString& problem, qsizetype buildable);
    bool canBuild() const;
    // The same, from issues() already worked out.
    bool canBuild(const QHash<QUuid, QString>& issues) const;
    void preparePlan();
    // Reads the Mac again at the press and writes the pending plan only while everything it
    // was made for still holds; otherwise reports what the tab now says, writing nothing.
    void commitPendingPlan();

    // ---- Current tab: rows, edits and bulk actions ----------------------------------------
    QList<ServiceEditPtr> vlanRows() const;
    QList<ServiceEditPtr> dirtyRows() const;
    QList<PlannedChange> allChanges() const;
    QList<RowProblem> rowProblems() const;
    EditStatus editStatus() const;
    // The same, from dirtyRows() already worked out.
    QList<RowProblem> rowProblems(const QList<ServiceEditPtr>& dirty) const;
    // The VLAN renames among `changes` as `write` stages them: with the label of their adapter's
    // new name when `write` renames it.
    void relabelRenames(QList<PlannedChange>& changes, const QList<PlannedChange>& write) const;
    EditStatus editStatus(const QList<ServiceEditPtr>& dirty) const;
    std::optional<LiveState::Address> liveAddress(const ServiceEdit* row) const;
    void apply(const QList<PlannedChange>& changes);
    // For a confirmation of changes planned earlier: reads the Mac again at the press and
    // applies them only while each still holds (a re-parent's target attached, its VLAN where
    // it was); otherwise reports why, writing nothing.
    void applyRechecked(const QList<PlannedChange>& changes);
    // " The edits to k rows here that haven't been saved will be lost." (the Location switch's
    // words) when writing `changes` would change or take away what k edited rows hold that
    // the write does not save itself; empty when it would keep every edit. For a
    // confirmation's detail, before the write is confirmed.
    QString lostEditsNote(const QList<PlannedChange>& changes) const;
    void revert(const ServiceEdit* row);
    void revertAll();
    QList<ServiceEditPtr> selectedRows() const;
    void toggleSelection(const ServiceEdit* row);
    QList<PlannedChange> deleteSelectedChanges() const;
    QList<PlannedChange> setSelectedEnabledChanges(bool on) const;
    // The VLANs of `existing` whose parent adapter is absent, in that order: the one meaning
    // of an orphan for the warning, its count and the re-parent offer. A VLAN on an attached
    // adapter that is not running is no orphan: moving it would not bring it up.
    QList<VLANRecord> orphans() const;
    QList<PlannedChange> orphanReparentChanges(const QString& bsdName) const;
    QList<PlannedChange> addToLocationChanges() const;

    // ---- Service order and internet ticks ------------------------------------------------
    RankingLine rankingLine() const;
    QList<OrderLine> recommendedOrderLines() const;
    void toggleInternet(const ServiceRecord& service);
    void moveServices(const QList<int>& offsets, int destination);
    void applyRecommendedOrder();
    void reportOrderFailure(const QString& message);

    // ---- Locations and adapter renaming --------------------------------------------------
    std::optional<QString> adapterNameIssue() const;
    bool canRenameAdapter() const;
    // lostEditsNote() of the rename the sheet holds now.
    QString adapterRenameEditsNote() const;
    void commitAdapterRename();
    void beginCreatingLocation();
    std::optional<QString> newLocationIssue() const;
    bool canCreateLocation() const;
    QString newLocationSwitchNote(bool ticked) const;
    void createLocation();
    void askToSwitch(const QString& name);
    // The Location of that set ID, named `name`: a pick that stays with its own Location
    // where two share a name.
    void askToSwitch(const QString& name, const QString& setID);
    QString switchDetail() const;
    void confirmSwitch();
    void beginRenamingLocation();
    std::optional<QString> locationRenameIssue() const;
    bool canRenameLocation() const;
    void commitLocationRename();
    QList<LocationRecord> deletableLocations() const;
    // `setID`, when given, tells the Location apart from another of the same name.
    QString deleteDetail(const QString& name, const QString& setID = {}) const;
    void deleteLocation(const QString& name, const QString& setID = {});

    // ---- Projects ------------------------------------------------------------------------
    void loadProfile(const QString& path);
    std::optional<QString> importHostIssue() const;
    bool canConfirmImport() const;
    void confirmImport();
    void saveProfile(const QString& path);
    static QString hostToOffer(
        const Profile& profile, const MachineIdentity& mac, const QString& planHost);
    // The one rule a host is taken by: the problem with `typed` as `mac`'s host in `profile`,
    // none when the import sheet takes it. The offers below pick only hosts it takes.
    static std::optional<QString> hostIssue(
        const Profile& profile, const MachineIdentity& mac, const QString& typed);
    // A host for a machine new to the project: the project's suggestion when the sheet takes
    // it, else the next one it takes that no roster entry holds; empty when none is left.
    static QString freeHost(const Profile& profile, const MachineIdentity& mac);
    // freeHost of the pending project for this Mac; empty when nothing is pending.
    QString importFreeHost() const;

    // ---- Loading and refresh -------------------------------------------------------------
    void reload(bool acceptEmpty = false);
    void startWatching();
    bool isWatching() const { return m_watcher != nullptr; }
    static double nameWidth(const QList<RowSource>& sources);
    // The widest the name column grows: with the 1124 points beside it the main window (and
    // the render proof's picture of it) stays within 16384 points, the largest a window or
    // picture is made. Views cut a name wider than the column with an ellipsis.
    static constexpr double nameColumnCeiling = 16384 - 1124;
    static QString locationToShow(
        const QList<LocationRecord>& locations, const std::optional<QString>& pinned);
    static std::optional<LocationRecord> locationRecordToShow(
        const QList<LocationRecord>& locations, const std::optional<QString>& pinned);
    static QString adapterToBuildOn(const QString& chosen, const QList<AdapterRecord>& adapters);

Q_SIGNALS:
    void tabChanged();
    void adaptersChanged();
    void locationsChanged();
    void existingChanged();
    void selectedAdapterChanged();
    void selectedLocationChanged();
    void pinnedLocationChanged();
    void draftsChanged();
    void addressPlanChanged();
    void loadErrorChanged();
    void resultChanged();
    void pendingPlanChanged();
    void rowsChanged();
    void liveChanged();
    void nameColumnWidthChanged();
    void selectedIDsChanged();
    void adaptersNotInLocationChanged();
    void serviceOrderChanged();
    void showingServiceOrderChanged();
    void orderErrorChanged();
    void internetServiceIDsChanged();
    void riskyVLANsChanged();
    void riskyVLANIDsChanged();
    void orderNeedsFixingChanged();
    void recommendedOrderChanged();
    void renamingAdapterChanged();
    void adapterNewNameChanged();
    void adapterNameSyncChanged();
    void creatingLocationChanged();
    void newLocationNameChanged();
    void newLocationStartChanged();
    void switchToNewLocationChanged();
    void newLocationErrorChanged();
    void switchingToChanged();
    void renamingLocationChanged();
    void locationBeingRenamedChanged();
    void locationNewNameChanged();
    void locationRenameErrorChanged();
    void pendingImportChanged();
    void pendingImportURLChanged();
    void importHostOctetChanged();

private:
    // Store sessions and failures: one door for reading and one for writing.
    // What a read does when the shown Location has gone since the last reload.
    enum class ShownGone { fail, readCurrent };
    // Which Location a write works on: the shown one, or the one its own operation names.
    enum class WriteOn { shownLocation, namedLocation };
    // A reading store opened through the seam reload uses, on the shown Location; throws
    // VLANError.
    std::unique_ptr<VLANStore> readStore(ShownGone gone = ShownGone::fail) const;
    // Acquires the right afresh, opens a writable store with it (on the shown Location when
    // `on` says so), lets `stage` stage the change, then commits and applies it; throws
    // VLANError.
    void writeStore(WriteOn on, const std::function<void(VLANStore&)>& stage) const;
    void publish(bool succeeded, const QString& message);
    // Why a build planned earlier can no longer be written, from the picture as now read:
    // the first row issue in row order, else the adapter's problem; none when it holds.
    std::optional<QString> buildRefusal() const;
    // Why changes planned earlier no longer hold in the picture as now read; none when they do.
    std::optional<QString> changesRefusal(const QList<PlannedChange>& changes) const;

    // Edits through a write (AppModelEdits.cpp). The rows' sources as `read` gives them, by
    // id (AppModelLoad.cpp).
    static QHash<QString, RowSource> rowSourcesOf(const LocationRead& read);
    // Stages `changes` on the shown Location and reads what the rows would be, in a session
    // that commits nothing; throws VLANError.
    QHash<QString, RowSource> rowSourcesAfter(const QList<PlannedChange>& changes) const;
    // Writes `plan` on the shown Location (writeStore()); then every edit it changed goes and
    // every other stays, laid over what it wrote, at once, so that no reload later takes
    // an edit for one another program overwrote.
    void writeKeepingEdits(const Plan& plan);
    std::optional<PlannedChange> adapterRenameChange() const;

    // Loading (AppModelLoad.cpp).
    void readPicture(bool acceptEmpty);
    void setLoadError(const std::optional<QString>& error, const std::optional<QString>& help);
    void takeRead(VLANStore& store, const QList<LocationRecord>& locations,
        const std::optional<LocationRecord>& shown, const LocationRead& read);
    // Selects the Location shown in `store`: by its set ID while it has one, else by name.
    void selectShown(VLANStore& store) const;
    void seedRows(const QList<VLANRecord>& vlans, const QList<ServiceRecord>& services);
    // `capabilities`: what the drivers offer each service of the Location, by service ID.
    void fillRowFacts(VLANStore& store,
        const QHash<QString, std::optional<HardwareCapabilities>>& capabilities,
        const QSet<QString>& adapterLabels);
    void reconcileInternetMarks(const QList<InternetMarks::Candidate>& candidates);
    // The order's warnings and recommendation from the services of the Location shown, in
    // their order, as a store read them.
    void refreshOrderState(const QList<ServiceRecord>& services);
    void networkChanged();
    // The defaults file changed, here or in another instance: the plan and the ticks shown
    // follow what it holds now.
    void defaultsChanged();
    void showAddressPlan(const AddressPlan& plan);
    void scheduleRetry();
    void reloadAfterSettling(bool acceptEmpty);
    void setRows(const QList<ServiceEditPtr>& rows);
    void setInternetServiceIDsQuietly(const QSet<QString>& ids);

    // Rows and tabs.
    void resetDrafts();
    QString suggestedNextTag() const;
    void populateDrafts(const Profile& profile);
    // Why a claim was not written: another Mac holds the host in the file (`reason` names
    // it, quoted), or the file could not be read or written (`reason` is the error).
    struct ClaimRefusal {
        bool heldByOther = false;
        QString reason;
    };
    // Writes this Mac's claim into the project file as it reads now; why not, if it was not
    // (a file that no longer reads as a project is never written over).
    std::optional<ClaimRefusal> recordClaim(const QString& host, const QString& path) const;
    // Whether a roster entry of the project holds the host; the sentence when the host gives a
    // Manual entry an end of its subnet.
    static bool heldInRoster(const Profile& profile, const QString& host);
    static std::optional<QString> hostEndProblem(const Profile& profile, int host);

    void writeOrder(const QStringList& serviceIDs);
    bool makeActive(const QString& name, const QString& setID = {});
    // Stages a new Location and writes its marks; gives the first sentence of the outcome.
    QString stageNewLocation(VLANStore& store, const LocationStart& start, const QString& name);
    std::optional<QString> adapterLabelIssue(const QString& name) const;
    void internetTicksChanged(const QSet<QString>& old);
    void moveInternetMarks(const QString& from, const QString& to);

    template <typename T, typename Signal> void assign(T& member, const T& value, Signal signal)
    {
        assignObserved(this, member, value, signal);
    }

    AppTab m_tab = AppTab::current;
    QList<AdapterRecord> m_adapters;
    QHash<QString, QString> m_adapterNamesSeen;
    // Every adapter label the store knows, for composing VLAN names as it composes them.
    QSet<QString> m_adapterLabels;
    // The Manual addresses of the Location's services, made at each reload.
    std::shared_ptr<const AddressHolders> m_addressHolders = std::make_shared<AddressHolders>();
    QList<LocationRecord> m_locations;
    QList<VLANRecord> m_existing;
    QHash<qint64, qsizetype> m_existingByTag;
    QString m_selectedAdapter;
    QString m_selectedLocation;
    QString m_selectedSetID;
    QString m_switchingToSetID; // empty when the switch was asked for by name
    std::optional<QString> m_pinnedLocation;
    bool m_isPicture = false;
    platform::UserDefaults m_internetDefaults;
    QList<DraftPtr> m_drafts;
    AddressPlan m_addressPlan;
    std::optional<QString> m_loadError;
    std::optional<QString> m_loadErrorHelp;
    std::optional<BuildResult> m_result;
    std::optional<PendingPlan> m_pendingPlan;
    bool m_isReloading = false;
    StoreOpener m_openStore;
    LiveReader m_readLive;
    std::unique_ptr<NetworkWatcher> m_watcher;
    std::unique_ptr<platform::UserDefaultsWatcher> m_defaultsWatcher;
    QTimer* m_pendingRefresh = nullptr;
    int m_emptyReadRetries = 0;
    QTimer* m_pendingRetry = nullptr;
    QList<ServiceEditPtr> m_rows;
    LiveState m_live;
    double m_nameColumnWidth = 210;
    // The width the rows' names ask for, before the limit.
    double m_namesWidth = 210;
    double m_nameColumnLimit = nameColumnCeiling;
    QSet<QString> m_selectedIDs;
    QList<AdapterRecord> m_adaptersNotInLocation;
    QList<ServiceRecord> m_serviceOrder;
    bool m_showingServiceOrder = false;
    std::optional<QString> m_orderError;
    QSet<QString> m_internetServiceIDs;
    InternetMarks m_internetMarks;
    // The services of the shown Location that may carry the internet, as the last reload
    // found them: stored marks read afresh are reconciled with these.
    QList<InternetMarks::Candidate> m_internetCandidates;
    QList<ServiceRecord> m_riskyVLANs;
    QSet<QString> m_riskyVLANIDs;
    bool m_orderNeedsFixing = false;
    QList<ServiceRecord> m_recommendedOrder;
    std::optional<QString> m_renamingAdapter;
    QString m_adapterNewName;
    QList<PlannedChange> m_adapterNameSync;
    bool m_creatingLocation = false;
    QString m_newLocationName;
    LocationStart m_newLocationStart = LocationStart::adaptersOnly();
    bool m_switchToNewLocation = false;
    std::optional<QString> m_newLocationError;
    // The Location the open New Location sheet stored, when applying it failed.
    std::optional<QString> m_newLocationStored;
    std::optional<QString> m_switchingTo;
    SwitchAction m_switchAction;
    bool m_renamingLocation = false;
    QString m_locationBeingRenamed;
    QString m_locationNewName;
    std::optional<QString> m_locationRenameError;
    std::optional<Profile> m_pendingImport;
    std::optional<QString> m_pendingImportURL;
    QString m_importHostOctet;
    MachineIdentity m_thisMac;
};

size_t qHash(const AppModel::LocationStart& start, size_t seed = 0);
