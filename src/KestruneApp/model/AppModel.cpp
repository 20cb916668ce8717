/*
 * Implements AppModel's construction, its setters and the two doors to the network store. Most
 * setters go through assign; the list, row and outcome setters emit on every call. Reads open a
 * store through the replaceable m_openStore and select the shown Location by set ID, then by name.
 * Writes acquire a fresh NetworkAuthorization, select that Location when asked, let the caller
 * stage a change and commit it. Two single-shot timers owned by the model turn repeated requests
 * into one later reload(false).
 */
#include "model/AppModel.h"

#include "VLANKit/NetworkAuthorization.h"
#include "VLANKit/StoredAddressPlan.h"
#include "VLANKit/TextRules.h"
#include "VLANKit/VLANStore.h"
#include "model/AppModelSupport.h"
#include "model/Draft.h"
#include "model/NetworkWatcher.h"
#include "model/PictureStart.h"
#include "model/ServiceEdit.h"
#include "platform/UserDefaultsWatcher.h"

#include <QHashFunctions>
#include <QTimer>

QString rawValue(AppTab tab)
{
    // Any tab other than current gives "add"; appTabFromRawValue reverses this and returns nothing
    // for any other text.
    return tab == AppTab::current ? QStringLiteral("current") : QStringLiteral("add");
}

std::optional<AppTab> appTabFromRawValue(const QString& raw)
{
    if (raw == QLatin1String("current"))
        return AppTab::current;
    if (raw == QLatin1String("add"))
        return AppTab::add;
    return std::nullopt;
}

size_t qHash(const AppModel::LocationStart& start, size_t seed)
{
    const bool copy = start.kind == AppModel::LocationStart::Kind::copy;
    seed = qHashMulti(seed, copy ? 0 : 1);
    // Agrees with operator==: a copy hashes its name, while every adaptersOnly start hashes alike
    // whatever its name field holds, since equality ignores the name there.
    return copy ? qHash(start.name, seed) : seed;
}

AppModel::BuildResult AppModel::BuildResult::make(bool succeeded, const QString& message)
{
    // A fresh UUID for each result, so two outcomes with the same flag and message are still told
    // apart.
    return BuildResult{QUuid::createUuid(), succeeded, message};
}

// m_addressPlan's initialiser reads m_isPicture, which works because m_isPicture is declared, and
// so initialised, before m_addressPlan in the class.
AppModel::AppModel(QObject* parent)
    : QObject(parent)
    , m_isPicture(PictureStart::active())
    , m_internetDefaults(platform::UserDefaults::standard())
    , m_addressPlan(m_isPicture ? readStoredAddressPlan(platform::UserDefaults::standard())
                                : AddressPlan::load(platform::UserDefaults::standard()))
    , m_thisMac(MachineIdentity::current())
{
    // The Add tab starts with one draft made from two empty texts.
    m_drafts = {std::make_shared<Draft>(QString(), QString())};
    // Defaults only: setOpenStore and setReadLive replace these seams.
    m_openStore = [] { return std::make_unique<VLANStore>(); };
    m_readLive = [] { return LiveState::read(); };

    // The debounce and the retry are the model's own timers: stopping one cancels its task,
    // and they die with the model, so nothing runs on a model that is gone.
    m_pendingRefresh = new QTimer(this);
    m_pendingRefresh->setSingleShot(true);
    // A precise timer fires at the set interval rather than within a coarse timer's margin of it.
    m_pendingRefresh->setTimerType(Qt::PreciseTimer);
    // Restarting a single-shot timer before it fires moves its one timeout back, so a burst of
    // starts gives one reload, 600 ms after the last.
    m_pendingRefresh->setInterval(600);
    connect(m_pendingRefresh, &QTimer::timeout, this, [this] { reload(false); });

    m_pendingRetry = new QTimer(this);
    m_pendingRetry->setSingleShot(true);
    m_pendingRetry->setTimerType(Qt::PreciseTimer);
    m_pendingRetry->setInterval(400);
    connect(m_pendingRetry, &QTimer::timeout, this, [this] { reload(false); });
}

// Defined here, where the watcher types are complete, because the unique_ptr members need the full
// types to destroy them.
AppModel::~AppModel() = default;

// ---- Setters ------------------------------------------------------------------------------

void AppModel::setTab(AppTab tab)
{
    assign(m_tab, tab, &AppModel::tabChanged);
}

void AppModel::setAdapters(const QList<AdapterRecord>& adapters)
{
    m_adapters = adapters;
    Q_EMIT adaptersChanged();
    // Keeps the label of an adapter that is unplugged later.
    for (const AdapterRecord& adapter : m_adapters) {
        // A missing or empty service name falls back to the display name; a later call overwrites
        // the label kept for that bsdName.
        const bool named = adapter.serviceName && !adapter.serviceName->isEmpty();
        m_adapterNamesSeen.insert(
            adapter.bsdName, named ? *adapter.serviceName : adapter.displayName);
    }
}

void AppModel::setLocations(const QList<LocationRecord>& locations)
{
    m_locations = locations;
    Q_EMIT locationsChanged();
}

void AppModel::setExisting(const QList<VLANRecord>& existing)
{
    // An equal list returns before the index is rebuilt and before any signal.
    if (m_existing == existing)
        return;
    // The index is ready before anyone hears of the change.
    m_existingByTag.clear();
    m_existingByTag.reserve(existing.size());
    // Walks backwards so that, for a repeated tag, the earliest index is inserted last and wins:
    // tags [5, 7, 5] leave 5 mapped to 0.
    for (qsizetype i = existing.size() - 1; i >= 0; --i)
        m_existingByTag.insert(existing[i].tag, i);
    assign(m_existing, existing, &AppModel::existingChanged);
}

const VLANRecord* AppModel::existingVLAN(qint64 tag) const
{
    const auto found = m_existingByTag.constFind(tag);
    // The index stays in step with m_existing because setExisting rebuilds it before replacing the
    // list.
    return found == m_existingByTag.cend() ? nullptr : &m_existing[*found];
}

void AppModel::setSelectedAdapter(const QString& bsdName)
{
    assign(m_selectedAdapter, bsdName, &AppModel::selectedAdapterChanged);
}

void AppModel::setPinnedLocation(const std::optional<QString>& name)
{
    assign(m_pinnedLocation, name, &AppModel::pinnedLocationChanged);
}

void AppModel::setDrafts(const QList<DraftPtr>& drafts)
{
    m_drafts = drafts;
    Q_EMIT draftsChanged();
}

void AppModel::setAddressPlan(const AddressPlan& plan)
{
    // An unchanged plan writes nothing and signals nothing.
    if (plan == m_addressPlan)
        return;
    AddressPlan changed = plan;
    if (!m_isPicture) {
        // Another instance shares the stored plan and may have changed it since this one read
        // it: only the fields changed here are written, over the plan stored now.
        platform::UserDefaults& defaults = platform::UserDefaults::standard();
        changed = readStoredAddressPlan(defaults);
        // A field edited here overwrites the stored one; every other field keeps what the stored
        // plan holds now. With only host changed, the octets and mask come from the store and the
        // host from `plan`.
        for (QString AddressPlan::*field : {&AddressPlan::octet1, &AddressPlan::octet2,
                 &AddressPlan::octet3, &AddressPlan::host, &AddressPlan::subnetMask}) {
            if (plan.*field != m_addressPlan.*field)
                changed.*field = plan.*field;
        }
        changed.save(defaults);
    }
    // The merged plan is shown, not `plan` alone, so fields another instance changed appear here
    // too; in picture mode nothing is read or saved.
    showAddressPlan(changed);
}

void AppModel::showAddressPlan(const AddressPlan& plan)
{
    if (plan == m_addressPlan)
        return;
    m_addressPlan = plan;
    Q_EMIT addressPlanChanged();
    // A copy: a row's own signals may lead a view to change the list meanwhile.
    const QList<DraftPtr> drafts = m_drafts;
    // Every draft gets the plan after addressPlanChanged has been emitted.
    for (const DraftPtr& draft : drafts)
        draft->applyPlan(m_addressPlan);
}

void AppModel::setResult(const std::optional<BuildResult>& result)
{
    m_result = result;
    Q_EMIT resultChanged();
}

void AppModel::setPendingPlan(const std::optional<PendingPlan>& plan)
{
    m_pendingPlan = plan;
    Q_EMIT pendingPlanChanged();
}

void AppModel::setSelectedIDs(const QSet<QString>& ids)
{
    assign(m_selectedIDs, ids, &AppModel::selectedIDsChanged);
}

void AppModel::setShowingServiceOrder(bool showing)
{
    assign(m_showingServiceOrder, showing, &AppModel::showingServiceOrderChanged);
}

void AppModel::setOrderError(const std::optional<QString>& error)
{
    assign(m_orderError, error, &AppModel::orderErrorChanged);
}

void AppModel::setInternetServiceIDs(const QSet<QString>& ids)
{
    if (ids == m_internetServiceIDs)
        return;
    // The old set is kept so internetTicksChanged can compare it with the new one after the
    // property's own signal.
    const QSet<QString> old = m_internetServiceIDs;
    m_internetServiceIDs = ids;
    Q_EMIT internetServiceIDsChanged();
    internetTicksChanged(old);
}

void AppModel::setRenamingAdapter(const std::optional<QString>& bsdName)
{
    assign(m_renamingAdapter, bsdName, &AppModel::renamingAdapterChanged);
}

void AppModel::setAdapterNewName(const QString& name)
{
    assign(m_adapterNewName, name, &AppModel::adapterNewNameChanged);
}

void AppModel::setCreatingLocation(bool creating)
{
    assign(m_creatingLocation, creating, &AppModel::creatingLocationChanged);
}

void AppModel::setNewLocationName(const QString& name)
{
    if (name == m_newLocationName)
        return;
    m_newLocationName = name;
    Q_EMIT newLocationNameChanged();
    // A new name clears the error shown for the old one.
    setNewLocationError(std::nullopt);
}

void AppModel::setNewLocationStart(const LocationStart& start)
{
    assign(m_newLocationStart, start, &AppModel::newLocationStartChanged);
}

void AppModel::setSwitchToNewLocation(bool switchNow)
{
    assign(m_switchToNewLocation, switchNow, &AppModel::switchToNewLocationChanged);
}

void AppModel::setNewLocationError(const std::optional<QString>& error)
{
    assign(m_newLocationError, error, &AppModel::newLocationErrorChanged);
}

void AppModel::setSwitchingTo(const std::optional<QString>& name)
{
    // Cleared on every call, so a switch asked for by name never carries the set ID of an earlier
    // pick.
    m_switchingToSetID.clear();
    assign(m_switchingTo, name, &AppModel::switchingToChanged);
}

void AppModel::setRenamingLocation(bool renaming)
{
    assign(m_renamingLocation, renaming, &AppModel::renamingLocationChanged);
}

void AppModel::setLocationBeingRenamed(const QString& name)
{
    assign(m_locationBeingRenamed, name, &AppModel::locationBeingRenamedChanged);
}

void AppModel::setLocationNewName(const QString& name)
{
    if (name == m_locationNewName)
        return;
    m_locationNewName = name;
    Q_EMIT locationNewNameChanged();
    setLocationRenameError(std::nullopt);
}

void AppModel::setLocationRenameError(const std::optional<QString>& error)
{
    assign(m_locationRenameError, error, &AppModel::locationRenameErrorChanged);
}

void AppModel::setPendingImport(const std::optional<Profile>& profile)
{
    m_pendingImport = profile;
    Q_EMIT pendingImportChanged();
}

void AppModel::setPendingImportURL(const std::optional<QString>& path)
{
    assign(m_pendingImportURL, path, &AppModel::pendingImportURLChanged);
}

void AppModel::dropPendingImport()
{
    setPendingImport(std::nullopt);
    setPendingImportURL(std::nullopt);
}

void AppModel::setImportHostOctet(const QString& host)
{
    assign(m_importHostOctet, host, &AppModel::importHostOctetChanged);
}

void AppModel::setRows(const QList<ServiceEditPtr>& rows)
{
    m_rows = rows;
    Q_EMIT rowsChanged();
}

// ---- Outcomes -----------------------------------------------------------------------------

void AppModel::publish(bool succeeded, const QString& message)
{
    setResult(BuildResult::make(succeeded, message));
}

std::unique_ptr<VLANStore> AppModel::readStore(ShownGone gone) const
{
    std::unique_ptr<VLANStore> store = m_openStore();
    // With no Location chosen yet, the store is returned as opened, with no selection made.
    if (m_selectedLocation.isEmpty())
        return store;
    // With fail, a VLANError from selectShown reaches the caller; with readCurrent the selection
    // runs through AppModelSupport::ignoreFailure instead.
    if (gone == ShownGone::fail)
        selectShown(*store);
    else
        AppModelSupport::ignoreFailure([&] { selectShown(*store); });
    return store;
}

// Prefers the set ID and falls back to the name when no ID was recorded or the ID no longer
// selects a Location.
void AppModel::selectShown(VLANStore& store) const
{
    // A Location renamed by another program since the read is still the one shown.
    if (m_selectedSetID.isEmpty() || !store.selectLocationWithID(m_selectedSetID))
        store.selectLocation(m_selectedLocation);
}

void AppModel::writeStore(WriteOn on, const std::function<void(VLANStore&)>& stage) const
{
    // The store holds on to the authorization until it has committed.
    NetworkAuthorization authorization;
    // Acquired afresh for each write, before the store is made with it.
    authorization.acquire();
    VLANStore store(authorization);
    // With namedLocation, or with nothing shown, no Location is selected here and `stage` works on
    // the store as opened.
    if (on == WriteOn::shownLocation && !m_selectedLocation.isEmpty())
        selectShown(store);
    stage(store);
    // A throw from `stage` skips the commit, so a half-staged change is never committed.
    store.commit();
}
