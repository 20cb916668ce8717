#pragma once
// One editable row of the Current tab: the snapshot it was built from (`source`) and, beside
// it, the user's edits exactly as typed. Everything else is derived on demand: the settings
// the edits stand for, whether the row was touched or really changed, its live state, the
// planned changes it stands for and the first input that cannot be saved. Rows are told apart
// by id (`source.id`), which survives reloads.
//
// Each field x signals xChanged() only when its value really changes, then changed(). Where a
// member of the row already bears that name (the flags nameChanged(), parentChanged(),
// ipv6Changed(), enabledChanged() and the operations modeChanged(plan), speedChanged()), the
// field signals xValueChanged() instead: nameValueChanged(), parentValueChanged(),
// modeValueChanged(), ipv6ValueChanged(), enabledValueChanged(), speedValueChanged().

#include "model/AddressHolders.h"
#include "model/IPFields.h"
#include "model/RowSource.h"

#include "VLANKit/AddressPlan.h"
#include "VLANKit/LiveState.h"
#include "VLANKit/Models.h"
#include "VLANKit/PlannedChange.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ServiceEdit;
using ServiceEditPtr = std::shared_ptr<ServiceEdit>;

class ServiceEdit final : public QObject
{
    Q_OBJECT

public:
    enum class Liveness { connected, selfAssigned, notConnected, inactive, notInLocation };
    // The input a problem points at.
    enum class Field { name, address, subnetMask, router, dns, searchDomains, mtu, speed };
    struct Problem {
        Field field = Field::name;
        QString message;

        bool operator==(const Problem&) const = default;
    };

    // Rows are held by shared pointers, never by a QObject parent: parent() below is the
    // adapter a VLAN sits on, not a QObject.
    explicit ServiceEdit(RowSource source);

    // One row per source, in the sources' order: a touched row stays (the same object, its
    // edits laid over the new source, see layOver()) while its source is the same VLAN or
    // service; every other row is new. Linear in the number of rows.
    static QList<ServiceEditPtr> reseeded(
        const QList<ServiceEditPtr>& rows, const QList<RowSource>& sources);
    // The same, with the sources made one at a time by `sourceAt` (0 to count - 1) and moved
    // into the new rows, so that a reload holds no list of them beside the rows.
    static QList<ServiceEditPtr> reseeded(const QList<ServiceEditPtr>& rows, qsizetype count,
        const std::function<RowSource(qsizetype)>& sourceAt);
    // A fresh row on the same source that keeps offers, holds and parentFrameRanges.
    ServiceEditPtr reverted() const;

    // Takes `next` as the row's source. A field the user has not edited takes next's value; an
    // edited one keeps the edit, even where next changed that field (another program's change
    // does not silently undo what was typed), unless it is among `dropped`, the fields a write
    // the user confirmed has changed. Edits to the service's settings go when the service is
    // not the same one any more. `next` stands for the same row (see sameRow()).
    void layOver(const RowSource& next, unsigned dropped = 0);
    // A write leaves the row with `next` (none: the row is gone): what layOver() drops of the
    // edits, as fields.
    unsigned editsOverwrittenBy(const std::optional<RowSource>& next) const;
    // The same VLAN or service, with or without the same settings: kind, id and tag.
    static bool sameRow(const RowSource& a, const RowSource& b);

    // Splits at commas, spaces, line feeds and tabs; empty pieces dropped.
    static QStringList list(const QString& text);
    static QString label(Liveness liveness);
    // An IPv4 address, or a text shaped like an IPv6 address (with an optional zone).
    static bool looksLikeIPAddress(const QString& text);
    // The first of `servers` that is no address, as the message a row shows; none when all
    // are addresses. The build rows of the Add tab check theirs with it too.
    static std::optional<QString> dnsServerProblem(const QStringList& servers);
    // The first of `domains` the store would refuse (TextRules::settingProblem), as the
    // message a row shows; none when it would write them all.
    static std::optional<QString> searchDomainProblem(const QStringList& domains);

    const QString& id() const { return m_source.id; }

    // ---- Fields --------------------------------------------------------------------------
    const RowSource& source() const { return m_source; }
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    const QString& parent() const { return m_parent; }
    void setParent(const QString& parent);
    IPMode mode() const { return m_mode; }
    void setMode(IPMode mode);
    // The Manual address a save of this row would write in place of what its service holds;
    // none when it keeps the address it has or writes none.
    std::optional<quint32> newAddress() const;
    const QString& address() const { return m_address; }
    void setAddress(const QString& address);
    const QString& subnetMask() const { return m_subnetMask; }
    void setSubnetMask(const QString& subnetMask);
    const QString& router() const { return m_router; }
    void setRouter(const QString& router);
    IPv6Mode ipv6() const { return m_ipv6; }
    void setIpv6(IPv6Mode ipv6);
    const QString& dnsServers() const { return m_dnsServers; }
    void setDnsServers(const QString& dnsServers);
    const QString& searchDomains() const { return m_searchDomains; }
    void setSearchDomains(const QString& searchDomains);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Empty means the standard size.
    const QString& mtu() const { return m_mtu; }
    void setMtu(const QString& mtu);
    // Empty means automatic.
    const QString& speed() const { return m_speed; }
    void setSpeed(const QString& speed);
    const QStringList& duplex() const { return m_duplex; }
    void setDuplex(const QStringList& duplex);
    const std::optional<HardwareCapabilities>& offers() const { return m_offers; }
    void setOffers(const std::optional<HardwareCapabilities>& offers);
    // Frame-size ranges by adapter BSD name.
    const QMap<QString, ClosedRange>& parentFrameRanges() const { return m_parentFrameRanges; }
    void setParentFrameRanges(const QMap<QString, ClosedRange>& ranges);
    // What the store composes VLAN names from (AdapterNaming), for a VLAN moved onto an adapter
    // and for the VLANs on an adapter renamed: the adapters that can carry VLANs by BSD name,
    // every label the store knows, and the VLANs.
    struct AdapterLabels {
        QHash<QString, AdapterRecord> adapters;
        QSet<QString> known;
        QList<VLANRecord> vlans;
    };
    void setAdapterLabels(const AdapterLabels& labels) { m_adapterLabels = labels; }
    // The Manual addresses of the Location's services, shared by every row of one reload.
    void setAddressHolders(std::shared_ptr<const AddressHolders> holders)
    {
        m_addressHolders = std::move(holders);
    }
    const std::optional<LiveState::Address>& holds() const { return m_holds; }
    void setHolds(const std::optional<LiveState::Address>& holds);

    // ---- Derived -------------------------------------------------------------------------
    bool isTouched() const;
    bool isDirty() const;
    bool hasMoreSettings() const;
    bool nameChanged() const;
    bool nameEmptied() const;
    bool parentChanged() const;
    bool ipv6Changed() const;
    bool dnsChanged() const;
    bool enabledChanged() const;
    Liveness liveness() const;
    IPConfig ipConfig() const;
    HardwareSettings hardware() const;

    // In the order a plan executes them; empty when the row stands for no change.
    QList<PlannedChange> changes() const;
    std::optional<Problem> problem() const;
    // Takes an adapter's service out of the Location in use; none for a VLAN row or a row
    // without a service.
    std::optional<PlannedChange> removeFromLocationChange() const;

    // ---- Edits ---------------------------------------------------------------------------
    // After the mode picker changed `mode`.
    void modeChanged(const AddressPlan& plan);
    // Fills empty mask and address fields of a Manual row from the plan.
    void applyPlan(const AddressPlan& plan);
    // After the speed picker changed `speed`: keeps the duplex choice one the speed offers.
    void speedChanged();

Q_SIGNALS:
    void sourceChanged();
    void nameValueChanged();
    void parentValueChanged();
    void modeValueChanged();
    void addressChanged();
    void subnetMaskChanged();
    void routerChanged();
    void ipv6ValueChanged();
    void dnsServersChanged();
    void searchDomainsChanged();
    void enabledValueChanged();
    void mtuChanged();
    void speedValueChanged();
    void duplexChanged();
    void offersChanged();
    void parentFrameRangesChanged();
    void holdsChanged();
    // After any of the signals above.
    void changed();

private:
    friend class ManualStash;

    template <typename T> void assign(T& field, const T& value, void (ServiceEdit::*signal)());
    // The fields (EditedField bits, ServiceEdit.cpp) whose text or value differs from what
    // init(source:) gives.
    unsigned editedFields() const;
    // Address, mask and router; the DNS text is left empty.
    IPFields manualTexts() const;
    void setManualTexts(const IPFields& texts);
    void setSource(const RowSource& source);

    bool hasService() const { return m_source.serviceID.has_value(); }
    IPConfig originalIP() const;
    bool mtuIsNotANumber() const;
    std::optional<Problem> addressProblem() const;
    std::optional<Problem> takenAddressProblem() const;
    std::optional<Problem> movedNameProblem(const QString& newName) const;
    std::optional<Problem> relabelProblem(const QString& newName) const;
    std::optional<ClosedRange> newParentRange() const;
    std::optional<Problem> frameSizeProblem(const std::optional<ClosedRange>& parentRange) const;
    std::optional<Problem> hardwareProblem(const std::optional<ClosedRange>& parentRange) const;

    RowSource m_source;
    QString m_name;
    QString m_parent;
    IPMode m_mode = IPMode::dhcp;
    QString m_address;
    QString m_subnetMask;
    QString m_router;
    IPv6Mode m_ipv6 = IPv6Mode::automatic;
    QString m_dnsServers;
    QString m_searchDomains;
    bool m_enabled = false;
    QString m_mtu;
    QString m_speed;
    QStringList m_duplex;
    std::optional<HardwareCapabilities> m_offers;
    QMap<QString, ClosedRange> m_parentFrameRanges;
    AdapterLabels m_adapterLabels;
    std::optional<LiveState::Address> m_holds;
    std::shared_ptr<const AddressHolders> m_addressHolders;
    ManualStash m_stash;
};
