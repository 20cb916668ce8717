#pragma once
// The one gateway to the network preferences. One store is one preferences session serving
// one operation: reads see what the same store staged, nothing reaches the system before
// commit(), and a store dropped without commit() leaves the system as it was.

#include "VLANKit/InternetMarks.h"
#include "VLANKit/LocationRead.h"
#include "VLANKit/Models.h"
#include "VLANKit/PlannedChange.h"
#include "VLANKit/Profile.h"
#include "platform/NetworkPreferences.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class NetworkAuthorization;
namespace storeutil
{
struct ServiceSettings;
}

class VLANStore
{
public:
    using InterfaceList = std::vector<platform::NetworkInterfaceRef>;
    using ServiceList = std::vector<platform::NetworkServiceRef>;
    using SetList = std::vector<platform::NetworkSetRef>;

    // Read-only session on the system's preferences. Throws VLANError.
    VLANStore();
    // Writable session; `authorization` must have been acquired. Throws VLANError.
    explicit VLANStore(const NetworkAuthorization& authorization);
    // Read-only session on a given preferences file. Throws VLANError.
    explicit VLANStore(const QString& preferencesFile);
    VLANStore(const VLANStore&) = delete;
    VLANStore& operator=(const VLANStore&) = delete;

    bool isWritable() const { return m_isWritable; }
    // Commits the staged changes, then applies them to the running system.
    void commit();

    // Seams: where the store takes its interfaces and driver answers from.
    std::function<InterfaceList()> vlanCapableInterfaces;
    std::function<InterfaceList()> attachedInterfaces;
    std::function<std::optional<HardwareCapabilities>(const platform::NetworkInterfaceRef&)>
        driverCapabilities;

    // ---- Reading --------------------------------------------------------------------------
    QList<VLANRecord> vlans() const;
    QList<ServiceRecord> services() const;
    // vlans(), services(), availableAdapters(), hardwareCapabilitiesByService() and
    // planSyncAdapterNames() at once, for a reload: each service's settings read once for
    // both lists, the drivers' offers taken in the walk that lists the services, and the
    // adapters' and the labels' names in one walk over every Location.
    LocationRead readLocation() const;
    QList<AdapterRecord> availableAdapters() const;
    QList<AdapterRecord> adaptersWithoutService() const;
    QString adapterLabel(const QString& bsdName) const;
    QSet<QString> knownAdapterLabels() const;
    QStringList orphanedParents() const;

    // ---- Writing VLANs and services -------------------------------------------------------
    QString createVLAN(
        qint64 tag, const QString& name, const QString& on, const IPConfig& ip, bool enabled);
    void reparent(const VLANRecord& record, const QString& to);
    void removeVLAN(qint64 tag, const QString& bsdName);
    void renameVLAN(qint64 tag, const QString& bsdName, const QString& to);
    void addServiceForVLANTag(qint64 tag, const QString& bsdName);
    void renameAdapter(const QString& bsdName, const QString& to);
    Plan planSyncAdapterNames(const std::optional<QString>& on = std::nullopt) const;
    void addServiceForAdapter(const QString& bsdName);
    void removeService(const QString& serviceID, const QString& name);
    QStringList pruneOrphanedVLANServices();
    QString selfTestWrite();

    // ---- Service settings -----------------------------------------------------------------
    void setIPForVLANTag(const IPConfig& ip, qint64 tag, const QString& bsdName);
    void setEnabledForVLANTag(bool enabled, qint64 tag, const QString& bsdName);
    void setIP(const IPConfig& ip, const QString& serviceID, const QString& name);
    void setEnabled(bool enabled, const QString& serviceID, const QString& name);
    void setIPv6(IPv6Mode mode, const QString& serviceID, const QString& name);
    void setDNS(const QStringList& servers, const QStringList& searchDomains,
        const QString& serviceID, const QString& name);

    // ---- Locations ------------------------------------------------------------------------
    QList<LocationRecord> locations() const;
    static std::optional<LocationRecord> location(
        const QString& name, const QList<LocationRecord>& among);
    void selectLocation(const QString& name);
    // The Location of that set ID, for a name two Locations share; false, and nothing
    // changed, when no Location has it.
    bool selectLocationWithID(const QString& setID);
    std::optional<LocationRecord> activeLocation() const;
    QString createLocation(const QString& name, bool populate);
    LocationCopy duplicateLocation(const QString& name, const QString& newName);
    void renameLocation(const QString& name, const QString& to);
    // `chosenID`, when a Location has that set ID, picks that one of two Locations of one name.
    void removeLocation(const QString& name, const QString& chosenID = {});
    void makeSelectedLocationCurrent();

    // ---- Service order and internet ranking -----------------------------------------------
    void setServiceOrder(const QStringList& serviceIDs);
    QList<ServiceRecord> recommendedOrder(const QSet<QString>& internetServiceIDs) const;
    std::optional<QList<ServiceRecord>> applyRecommendedOrder(
        const QSet<QString>& internetServiceIDs);
    QList<ServiceRecord> vlansOutrankingInternet(const QSet<QString>& internetServiceIDs) const;
    // The same two, from the services (in order) that a reload has just read with services(),
    // so that it does not read them again for each.
    static QList<ServiceRecord> recommendedOrder(
        const QSet<QString>& internetServiceIDs, const QList<ServiceRecord>& current);
    static QList<ServiceRecord> vlansOutrankingInternet(
        const QSet<QString>& internetServiceIDs, const QList<ServiceRecord>& current);
    QList<ServiceRecord> servicesOutrankedByVLANs(const QSet<QString>& internetServiceIDs) const;
    QList<InternetMarks::Candidate> internetCandidates() const;
    // The same, from the services (in order) and the VLANs that a reload has just read with
    // services() and vlans(), so that it does not walk the Location again.
    static QList<InternetMarks::Candidate> internetCandidates(
        const QList<ServiceRecord>& services, const QList<VLANRecord>& vlans);
    QSet<QString> defaultInternetServiceIDs() const;

    // ---- Hardware -------------------------------------------------------------------------
    static std::optional<HardwareCapabilities> askDriver(
        const platform::NetworkInterfaceRef& interface);
    std::optional<HardwareCapabilities> hardwareCapabilities(const QString& serviceID) const;
    // hardwareCapabilities(serviceID) of every service of the target set, in one pass.
    QHash<QString, std::optional<HardwareCapabilities>> hardwareCapabilitiesByService() const;
    QMap<QString, ClosedRange> adapterFrameRanges() const;
    void setHardware(
        const HardwareSettings& settings, const QString& serviceID, const QString& name);
    void checkFrameSizes(const QString& vlanBSD) const;
    static HardwareSettings hardwareSettings(const QVariantMap& configuration);
    static std::optional<QVariantMap> configuration(
        const std::optional<QVariantMap>& current, const HardwareSettings& settings);

    // ---- Plans ----------------------------------------------------------------------------
    Plan planApply(const Profile& profile, const QString& adapterBSD) const;
    void execute(const Plan& plan);
    void stage(const Plan& plan);
    Profile capture(const QString& name) const;
    Plan planDelete(const QList<qint64>& tags, const std::optional<QString>& on) const;
    Plan planReparentAll(const QString& to) const;

private:
    struct ServiceDetails;

    void initSeams();
    platform::NetworkSetRef targetSet() const;
    platform::NetworkSetRef requireTargetSet() const;
    platform::NetworkInterfaceRef requireAdapter(const QString& bsdName) const;
    platform::NetworkInterfaceRef findVLAN(qint64 tag, const QString& bsdName) const;
    platform::NetworkServiceRef findService(const QString& vlanBSD) const;
    platform::NetworkServiceRef requireService(const QString& serviceID, const QString& name) const;
    platform::NetworkServiceRef makeService(const platform::NetworkInterfaceRef& interface,
        const QString& name, const platform::NetworkSetRef& set);
    // Places a new service below every service already in the set, whatever order the set
    // has stored: an order that does not name them all is first written out as they rank.
    void moveToEndOfOrder(
        const platform::NetworkServiceRef& service, const platform::NetworkSetRef& set);
    // Writes the order moves noted by moveToEndOfOrder; every read or write of an order and
    // the commit come after it.
    void settleOrderMoves() const;
    ServiceList orderedServices(const platform::NetworkSetRef& set) const;
    QHash<QString, QString> serviceNameIndex(const QSet<QString>* only = nullptr) const;
    QHash<QString, QString> serviceNameIndex(const QSet<QString>* only,
        QHash<QString, QSet<QString>>* everywhere, const QSet<QString>* everywhereOnly) const;
    bool canHostService(const platform::NetworkInterfaceRef& interface) const;

    // Each service's settings by service ID, kept while one read of the Location runs.
    using SettingsRead = QHash<QString, storeutil::ServiceSettings>;
    QHash<QString, ServiceDetails> serviceIndex(SettingsRead* read) const;
    QList<VLANRecord> vlanRecords(SettingsRead* read) const;
    QList<ServiceRecord> serviceRecords(bool withSettings, SettingsRead* read = nullptr,
        QHash<QString, std::optional<HardwareCapabilities>>* offers = nullptr) const;
    QList<AdapterRecord> adapterRecords(
        const QSet<QString>* parents, QHash<QString, QSet<QString>>* parentNames) const;
    static QSet<QString> parentsOf(const QList<VLANRecord>& vlans);
    Plan renamesFrom(const std::optional<QString>& on, const QList<VLANRecord>& vlans,
        const QList<AdapterRecord>& adapters, const QSet<QString>& parents,
        const QHash<QString, QSet<QString>>& parentNames) const;
    QList<LocationRecord> locationRecords(bool withCounts) const;
    QSet<QString> vlanParents() const;
    static QList<InternetMarks::Candidate> candidatesFrom(
        const QList<ServiceRecord>& services, const QHash<QString, QString>& parents);
    QSet<QString> labelsFrom(const QList<AdapterRecord>& adapters, const QSet<QString>& parents,
        const QHash<QString, QSet<QString>>& everywhere) const;
    QString adapterLabel(const QString& bsdName, const QList<AdapterRecord>& adapters,
        const QHash<QString, QString>& names) const;

    void removeServices(const QSet<QString>& bsdNames);
    platform::NetworkSetRef makeLocation(const QString& name);
    void populateLocation(const platform::NetworkSetRef& set);
    void copyService(const platform::NetworkServiceRef& source, const QString& name,
        const platform::NetworkSetRef& into, LocationCopy& copy, QVariantList& order);
    std::optional<LocationRecord> requireLocation(const QString& name) const;
    platform::NetworkSetRef setWithID(const QString& setID) const;

    // The VLAN interfaces and every Location's services by BSD name, read once for the checks
    // that follow a staged plan.
    struct FrameCheckIndex {
        QHash<QString, platform::NetworkInterfaceRef> vlans; // the first with the BSD name
        QHash<QString, ServiceList> services; // every set's, in the platform's orders
    };
    FrameCheckIndex frameCheckIndex() const;
    void checkFrameSizes(const QString& vlanBSD, const FrameCheckIndex& index) const;
    std::optional<HardwareCapabilities> offers(
        const platform::NetworkInterfaceRef& interface) const;
    // The frame-size range of each VLAN's parent by the VLAN's BSD name, each parent's driver
    // asked once; noted VLAN by VLAN.
    struct VLANFrameRanges {
        QHash<QString, std::optional<ClosedRange>> byParent;
        QHash<QString, std::optional<ClosedRange>> byVLAN;
    };
    void noteFrameRange(const platform::NetworkInterfaceRef& vlan, VLANFrameRanges& ranges) const;
    // offers(interface) for a service's interface, with the VLANs' ranges noted already.
    std::optional<HardwareCapabilities> serviceOffers(
        const platform::NetworkInterfaceRef& interface, const VLANFrameRanges& ranges) const;
    std::optional<ClosedRange> frameRange(const QString& vlanBSD) const;

    void stageChanges(const Plan& plan);
    void stageChange(const PlannedChange& change, const QString& adapterBSD);
    QString makeVLAN(qint64 tag, const QString& name, const QString& on, const IPConfig& ip,
        bool enabled, bool inPlan);
    QString composedInPlan(
        const QString& name, const QString& on, const platform::NetworkInterfaceRef& vlan);
    void reparentInPlan(const VLANRecord& record, const QString& to);
    // Moves the VLAN onto `to` under the name `renamed` makes of its current one; gives the
    // BSD name of the parent it left. Shared by reparent and the plans' re-parenting.
    QString moveVLAN(const VLANRecord& record, const QString& to,
        const std::function<QString(const QString& current)>& renamed);
    std::optional<QString> serviceInterfaceBSD(const QString& serviceID) const;
    void nameServices(const QString& vlanBSD, const QString& name);
    QString relabelled(const PlannedChange::Rename& rename) const;
    void syncAdapterNames(const QString& bsdName);

    static void applyIP(const IPConfig& ip, const platform::NetworkServiceRef& service);
    static bool writeDNS(const std::optional<QStringList>& servers,
        const std::optional<QStringList>& searchDomains,
        const platform::NetworkServiceRef& service);

    platform::PreferencesRef m_prefs;
    bool m_isWritable = false;
    std::optional<QString> m_selectedSetID;
    QSet<QString> m_retiredLabels;
    // The services moved to the end of each set's order (by SetID) and not yet written, the
    // latest last: a run of new services rewrites each order once, not once per service.
    mutable QHash<QString, std::pair<platform::NetworkSetRef, QStringList>> m_orderMoves;
    // The labels a run of VLAN creations in a plan composes names with, kept in step with
    // what each creation adds; dropped before any other kind of change is staged. A run of
    // single creations keeps them too, while the session's revision shows that nothing else
    // changed it since the last one (`m_labelRevision`), so creating one by one stays linear.
    struct LabelCache;
    LabelCache& labelCache();
    QString cachedLabel(const QString& adapterBSD);
    std::shared_ptr<LabelCache> m_labelCache;
    quint64 m_labelRevision = 0;
    // The adapters that can carry a VLAN, looked at once for all the changes of the plan being
    // staged: they go in as one transaction, on one picture of the machine.
    bool m_staging = false;
    mutable std::optional<InterfaceList> m_planAdapters;

    // The writers' lookups of VLANs and services by BSD name and ID, kept while the session's
    // structure (VLANs, services, set members, service order, target set) stays as it was.
    // Every writer that changes that structure counts a change when it ends; creating a VLAN
    // or a service keeps the lookups in step instead.
    struct Lookups;
    const Lookups& lookups() const;
    void noteVLANCreated(const platform::NetworkInterfaceRef& vlan);
    void noteServiceAdded(
        const platform::NetworkServiceRef& service, const platform::NetworkSetRef& set);
    mutable std::shared_ptr<Lookups> m_lookups;
    mutable quint64 m_structure = 0;
    class StructureChange
    {
    public:
        explicit StructureChange(const VLANStore& store)
            : m_store(store)
        {
        }
        ~StructureChange() { ++m_store.m_structure; }
        StructureChange(const StructureChange&) = delete;
        StructureChange& operator=(const StructureChange&) = delete;

    private:
        const VLANStore& m_store;
    };
};
