// Reading the whole picture, the empty-read retry, the debounce of network changes, the
// settle reload after a write, and the rebuild of the Current tab's rows.

#include "model/AppModel.h"

#include "VLANKit/StoredAddressPlan.h"
#include "VLANKit/TextRules.h"
#include "VLANKit/VLANError.h"
#include "VLANKit/VLANStore.h"
#include "model/AppModelSupport.h"
#include "model/InternetMemory.h"
#include "model/NetworkWatcher.h"
#include "model/RowSource.h"
#include "model/ServiceEdit.h"
#include "model/ThemeFace.h"
#include "platform/InterfaceIndex.h"
#include "platform/UserDefaultsWatcher.h"

#include <QFontMetricsF>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

using AppModelSupport::failureOf;

void AppModel::reload(bool acceptEmpty)
{
    m_isReloading = true;
    std::optional<QString> help;
    const std::optional<QString> failure = failureOf([&] {
        try {
            readPicture(acceptEmpty);
        } catch (const VLANError& error) {
            help = error.detail();
            throw;
        }
    });
    if (failure)
        setLoadError(failure, help);
    m_isReloading = false;
}

void AppModel::setLoadError(const std::optional<QString>& error, const std::optional<QString>& help)
{
    if (error == m_loadError && help == m_loadErrorHelp)
        return;
    m_loadError = error;
    m_loadErrorHelp = help;
    Q_EMIT loadErrorChanged();
}

void AppModel::readPicture(bool acceptEmpty)
{
    std::unique_ptr<VLANStore> store = m_openStore();
    const QList<LocationRecord> locations = store->locations();
    const std::optional<LocationRecord> shown = locationRecordToShow(locations, m_pinnedLocation);
    // By set ID: another tool can give two Locations one name.
    if (shown && !store->selectLocationWithID(shown->setID))
        store->selectLocation(shown->name);
    const LocationRead read = store->readLocation();
    // A write that is still settling can read as no VLANs at all; keep the picture shown
    // (the Locations included) and look again shortly.
    if (read.vlans.isEmpty() && !m_existing.isEmpty() && !acceptEmpty) {
        scheduleRetry();
        return;
    }
    takeRead(*store, locations, shown, read);
}

void AppModel::takeRead(VLANStore& store, const QList<LocationRecord>& locations,
    const std::optional<LocationRecord>& shown, const LocationRead& read)
{
    const QList<VLANRecord>& vlans = read.vlans;
    m_emptyReadRetries = 0;
    m_pendingRetry->stop();

    setLocations(locations);
    // The set ID first: a view told of the name reads which of two namesakes it is.
    const QString shownSetID = shown ? shown->setID : QString();
    const bool sameLocation = shownSetID == m_selectedSetID;
    m_selectedSetID = shownSetID;
    const QString shownName = shown ? shown->name : QString();
    const bool sameName = shownName == m_selectedLocation;
    assign(m_selectedLocation, shownName, &AppModel::selectedLocationChanged);
    if (sameName && !sameLocation)
        Q_EMIT selectedLocationChanged();
    m_adapterLabels = read.adapterLabels;
    setAdapters(read.adapters);
    setSelectedAdapter(adapterToBuildOn(m_selectedAdapter, m_adapters));
    setExisting(vlans);
    if (m_switchingTo && !m_switchingToSetID.isEmpty()) {
        const QString target = m_switchingToSetID;
        const bool exists = std::any_of(m_locations.cbegin(), m_locations.cend(),
            [&](const LocationRecord& l) { return l.setID == target; });
        if (target == shownSetID || !exists)
            setSwitchingTo(std::nullopt);
    } else if (m_switchingTo) {
        const QString target = *m_switchingTo;
        const bool exists = std::any_of(m_locations.cbegin(), m_locations.cend(),
            [&](const LocationRecord& l) { return TextRules::sameName(l.name, target); });
        if (TextRules::sameName(target, m_selectedLocation) || !exists)
            setSwitchingTo(std::nullopt);
    }
    m_serviceOrder = read.services;
    const LiveState live = m_readLive();
    // Before anyone is told: a view told of the services or the live addresses checks its
    // rows against these.
    m_addressHolders = std::make_shared<const AddressHolders>(m_serviceOrder, live);
    Q_EMIT serviceOrderChanged();
    assign(m_live, live, &AppModel::liveChanged);
    seedRows(vlans, m_serviceOrder);
    fillRowFacts(store, read.offers, read.adapterLabels);
    m_adaptersNotInLocation = store.adaptersWithoutService();
    Q_EMIT adaptersNotInLocationChanged();
    reconcileInternetMarks(VLANStore::internetCandidates(m_serviceOrder, vlans));
    refreshOrderState(m_serviceOrder);
    m_adapterNameSync = read.adapterNameSync.changes;
    Q_EMIT adapterNameSyncChanged();
    setLoadError(std::nullopt, std::nullopt);
}

namespace
{

// One source per row: the device-backed services that are not VLANs, in service order, then
// every VLAN on the Mac, with or without a service in the Location. Made one at a time, for
// the rows to take.
class RowSources
{
public:
    RowSources(const QList<VLANRecord>& vlans, const QList<ServiceRecord>& services)
        : m_vlans(vlans)
    {
        for (const ServiceRecord& service : services)
            if (!service.isVLAN && service.hasDevice)
                m_adapters.append(&service);
    }

    qsizetype size() const { return m_adapters.size() + m_vlans.size(); }

    RowSource at(qsizetype i) const
    {
        return i < m_adapters.size() ? adapterSource(*m_adapters[i])
                                     : vlanSource(m_vlans[i - m_adapters.size()]);
    }

private:
    static RowSource adapterSource(const ServiceRecord& service)
    {
        RowSource source;
        source.kind = RowSource::Kind::adapter;
        source.id = service.serviceID;
        source.serviceID = service.serviceID;
        source.device = service.interfaceBSD;
        source.name = service.name;
        source.attached = service.interfaceBSD != QStringLiteral("—")
            && platform::interfaceNameToIndex(service.interfaceBSD) != 0;
        source.ip = service.ip;
        source.ipv6 = service.ipv6;
        source.searchDomains = service.searchDomains;
        source.enabled = service.enabled;
        source.hardware = service.hardware;
        return source;
    }

    static RowSource vlanSource(const VLANRecord& vlan)
    {
        RowSource source;
        source.kind = RowSource::Kind::vlan;
        source.id = vlan.bsdName;
        source.serviceID = vlan.serviceID;
        source.device = vlan.bsdName;
        source.tag = vlan.tag;
        source.name = vlan.name;
        source.parent = vlan.parentBSD;
        source.attached = vlan.live;
        source.ip = vlan.ip;
        source.ipv6 = vlan.ipv6;
        source.searchDomains = vlan.searchDomains;
        source.enabled = vlan.serviceEnabled;
        source.hardware = vlan.hardware;
        source.vlan = vlan;
        return source;
    }

    const QList<VLANRecord>& m_vlans;
    QList<const ServiceRecord*> m_adapters;
};

// The name column's width for rows whose sources `sourceAt` gives, 0 to count - 1.
template <typename SourceAt> double widestName(qsizetype count, const SourceAt& sourceAt)
{
    // The column is at most this many pixels wide, and a character that is drawn takes at
    // least one: a longer name is measured only this far.
    constexpr qsizetype kMeasured = qsizetype(AppModel::nameColumnCeiling);
    // Names repeat from one reload to the next; measuring each once keeps a reload of
    // thousands of rows cheap.
    static QHash<QString, double> measured;
    if (measured.size() > 50000)
        measured.clear();
    const QFontMetricsF metrics(ThemeFace::font(12));
    double widestVLAN = 0;
    double widestAdapter = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const RowSource& source = sourceAt(i);
        auto width = measured.constFind(source.name);
        if (width == measured.cend()) {
            // As the rows show it: a control character takes the room of its escape. A name
            // of megabytes (written by another tool) is measured only as far as the column
            // could ever show it.
            const QString start = source.name.first(std::min(source.name.size(), kMeasured));
            width = measured.insert(
                source.name, metrics.horizontalAdvance(TextRules::escapedControlCharacters(start)));
        }
        const double value = std::ceil(*width) + 40;
        double& widest = source.kind == RowSource::Kind::vlan ? widestVLAN : widestAdapter;
        widest = std::max(widest, value);
    }
    return std::min(
        std::ceil(std::max({210.0, widestVLAN, widestAdapter - 132})), AppModel::nameColumnCeiling);
}

} // namespace

QHash<QString, RowSource> AppModel::rowSourcesOf(const LocationRead& read)
{
    const RowSources sources(read.vlans, read.services);
    QHash<QString, RowSource> byID;
    byID.reserve(sources.size());
    for (qsizetype i = 0; i < sources.size(); ++i) {
        RowSource source = sources.at(i);
        byID.insert(source.id, std::move(source));
    }
    return byID;
}

void AppModel::seedRows(const QList<VLANRecord>& vlans, const QList<ServiceRecord>& services)
{
    const RowSources sources(vlans, services);

    // What each ticked id stood for before: a VLAN's id is its BSD name, which the system
    // hands to another VLAN once the first is gone. A tick follows its VLAN, never the name.
    QHash<QString, std::optional<qint64>> tickedTags;
    for (const ServiceEditPtr& row : std::as_const(m_rows))
        if (m_selectedIDs.contains(row->id()))
            tickedTags.insert(row->id(), row->source().tag);

    // Each row holds its source from here on.
    const QList<ServiceEditPtr> rows = ServiceEdit::reseeded(
        m_rows, sources.size(), [&sources](qsizetype i) { return sources.at(i); });
    setRows(rows);

    QSet<QString> kept;
    for (const ServiceEditPtr& row : rows) {
        const RowSource& source = row->source();
        const auto ticked = tickedTags.constFind(source.id);
        if (ticked != tickedTags.cend() && *ticked == source.tag)
            kept.insert(source.id);
    }
    setSelectedIDs(kept);
    m_namesWidth = widestName(
        rows.size(), [&rows](qsizetype i) -> const RowSource& { return rows[i]->source(); });
    assign(m_nameColumnWidth, std::min(m_namesWidth, m_nameColumnLimit),
        &AppModel::nameColumnWidthChanged);
}

void AppModel::setNameColumnLimit(double limit)
{
    m_nameColumnLimit = std::isnan(limit) ? nameColumnCeiling
                                          : std::clamp(std::floor(limit), 210.0, nameColumnCeiling);
    assign(m_nameColumnWidth, std::min(m_namesWidth, m_nameColumnLimit),
        &AppModel::nameColumnWidthChanged);
}

void AppModel::fillRowFacts(VLANStore& store,
    const QHash<QString, std::optional<HardwareCapabilities>>& capabilities,
    const QSet<QString>& adapterLabels)
{
    const QMap<QString, ClosedRange> ranges = store.adapterFrameRanges();
    ServiceEdit::AdapterLabels labels{{}, adapterLabels, m_existing};
    for (const AdapterRecord& adapter : std::as_const(m_adapters))
        labels.adapters.insert(adapter.bsdName, adapter);
    for (const ServiceEditPtr& row : std::as_const(m_rows)) {
        const std::optional<QString>& serviceID = row->source().serviceID;
        std::optional<HardwareCapabilities> offers;
        std::optional<LiveState::Address> holds;
        if (serviceID) {
            offers = capabilities.value(*serviceID);
            const auto held = m_live.ipv4.constFind(*serviceID);
            if (held != m_live.ipv4.cend())
                holds = *held;
        }
        row->setOffers(offers);
        row->setHolds(holds);
        row->setAdapterLabels(labels);
        row->setParentFrameRanges(ranges);
        row->setAddressHolders(m_addressHolders);
    }
}

void AppModel::reconcileInternetMarks(const QList<InternetMarks::Candidate>& candidates)
{
    m_internetCandidates = candidates;
    const InternetMemory::Stored stored
        = InternetMemory::stored(m_selectedLocation, m_internetDefaults);
    m_internetMarks = InternetMemory::marks(stored, candidates);
    // The ticks' observer stands still while a reload runs (isReloading).
    setInternetServiceIDs(m_internetMarks.internetServiceIDs());
    if (m_isPicture || candidates.isEmpty())
        return;
    if (!InternetMemory::holds(m_internetMarks, stored))
        InternetMemory::keep(m_internetMarks, m_selectedLocation, m_internetDefaults);
}

void AppModel::refreshOrderState(const QList<ServiceRecord>& services)
{
    m_riskyVLANs = VLANStore::vlansOutrankingInternet(m_internetServiceIDs, services);
    Q_EMIT riskyVLANsChanged();
    QSet<QString> riskyIDs;
    for (const ServiceRecord& service : std::as_const(m_riskyVLANs))
        riskyIDs.insert(service.serviceID);
    assign(m_riskyVLANIDs, riskyIDs, &AppModel::riskyVLANIDsChanged);
    m_recommendedOrder = VLANStore::recommendedOrder(m_internetServiceIDs, services);
    Q_EMIT recommendedOrderChanged();
    bool differs = m_recommendedOrder.size() != m_serviceOrder.size();
    for (qsizetype i = 0; !differs && i < m_recommendedOrder.size(); ++i)
        differs = m_recommendedOrder.at(i).serviceID != m_serviceOrder.at(i).serviceID;
    assign(m_orderNeedsFixing, differs, &AppModel::orderNeedsFixingChanged);
}

// ---- Timing -------------------------------------------------------------------------------

void AppModel::startWatching()
{
    if (m_isPicture)
        return;
    QPointer<AppModel> self(this);
    // Another instance's change to the defaults shows without a refresh.
    if (!m_defaultsWatcher)
        m_defaultsWatcher
            = std::make_unique<platform::UserDefaultsWatcher>(m_internetDefaults.path(), [self] {
                  if (self)
                      self->defaultsChanged();
              });
    if (m_watcher)
        return;
    m_watcher = NetworkWatcher::create([self] {
        // Through the event loop, never from inside the notification itself.
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self] {
                if (self)
                    self->networkChanged();
            },
            Qt::QueuedConnection);
    });
}

void AppModel::defaultsChanged()
{
    if (m_isPicture)
        return;
    showAddressPlan(readStoredAddressPlan(platform::UserDefaults::standard()));
    if (m_selectedLocation.isEmpty() || m_isReloading)
        return;
    m_internetMarks = InternetMemory::marks(
        InternetMemory::stored(m_selectedLocation, m_internetDefaults), m_internetCandidates);
    const QSet<QString> ticked = m_internetMarks.internetServiceIDs();
    if (ticked == m_internetServiceIDs)
        return;
    setInternetServiceIDsQuietly(ticked);
    refreshOrderState(m_serviceOrder);
}

void AppModel::setInternetServiceIDsQuietly(const QSet<QString>& ids)
{
    assign(m_internetServiceIDs, ids, &AppModel::internetServiceIDsChanged);
}

void AppModel::networkChanged()
{
    // Restarting replaces the pending reload: a burst gives one reload after the last.
    m_pendingRefresh->start();
}

void AppModel::scheduleRetry()
{
    if (m_pendingRetry->isActive())
        return;
    if (m_emptyReadRetries >= 5) {
        m_emptyReadRetries = 0;
        reload(true);
        return;
    }
    ++m_emptyReadRetries;
    m_pendingRetry->start();
}

void AppModel::reloadAfterSettling(bool acceptEmpty)
{
    // Not kept and never cancelled; it dies with the model.
    QTimer::singleShot(700, Qt::PreciseTimer, this, [this, acceptEmpty] {
        m_emptyReadRetries = 0;
        reload(acceptEmpty);
    });
}

// ---- Decisions ----------------------------------------------------------------------------

double AppModel::nameWidth(const QList<RowSource>& sources)
{
    return widestName(
        sources.size(), [&sources](qsizetype i) -> const RowSource& { return sources[i]; });
}

QString AppModel::locationToShow(
    const QList<LocationRecord>& locations, const std::optional<QString>& pinned)
{
    const std::optional<LocationRecord> shown = locationRecordToShow(locations, pinned);
    return shown ? shown->name : QString();
}

std::optional<LocationRecord> AppModel::locationRecordToShow(
    const QList<LocationRecord>& locations, const std::optional<QString>& pinned)
{
    if (pinned) {
        // Of two namesakes, the one in use.
        std::optional<LocationRecord> named;
        for (const LocationRecord& location : locations) {
            if (TextRules::sameName(location.name, *pinned) && (!named || location.isCurrent))
                named = location;
        }
        if (named)
            return named;
    }
    for (const LocationRecord& location : locations)
        if (location.isCurrent)
            return location;
    if (locations.isEmpty())
        return std::nullopt;
    return locations.first();
}

QString AppModel::adapterToBuildOn(const QString& chosen, const QList<AdapterRecord>& adapters)
{
    if (!chosen.isEmpty())
        return chosen;
    for (const AdapterRecord& adapter : adapters)
        if (adapter.present)
            return adapter.bsdName;
    return adapters.isEmpty() ? QString() : adapters.first().bsdName;
}
