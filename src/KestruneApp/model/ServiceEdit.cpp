/*
 * Keeps an editable row's fields beside the RowSource it was seeded from and works out, as a set
 * of bits, which fields the user has edited. seedOf() turns a source into field values the way the
 * constructor does, seedHeld() reads the fields as held, and differing() compares the two field by
 * field as Unicode text. reseeded() and layOver() use those bits to carry a touched row's edits
 * across a reload, taking fresh values only for the fields not edited. editsOverwrittenBy() tells
 * ahead of a write which edits it would drop. Every setter goes through assign(), which signals
 * only on a real change.
 */
#include "model/ServiceEdit.h"

#include "model/Observed.h"
#include "model/RowText.h"

#include <QHash>

namespace
{

QString mtuText(const std::optional<qint64>& mtu)
{
    // An absent MTU becomes empty text; the constructor and seedOf() both use this, so an
    // untouched row matches its source.
    return mtu ? QString::number(*mtu) : QString();
}

// The row's fields, one bit each.
enum EditedField : unsigned {
    editedName = 1u << 0,
    editedParent = 1u << 1,
    editedMode = 1u << 2,
    editedAddress = 1u << 3,
    editedSubnetMask = 1u << 4,
    editedRouter = 1u << 5,
    editedIpv6 = 1u << 6,
    editedDnsServers = 1u << 7,
    editedSearchDomains = 1u << 8,
    editedEnabled = 1u << 9,
    editedMtu = 1u << 10,
    editedSpeed = 1u << 11,
    editedDuplex = 1u << 12,
};
// The fields of the row itself; the others are its service's settings.
constexpr unsigned kRowFields = editedName | editedParent;

// The value of every field, as a row holds it or as init(source:) gives it.
struct Seed {
    QString name;
    QString parent;
    IPMode mode = IPMode::dhcp;
    QString address;
    QString subnetMask;
    QString router;
    IPv6Mode ipv6 = IPv6Mode::automatic;
    QString dnsServers;
    QString searchDomains;
    bool enabled = false;
    QString mtu;
    QString speed;
    QStringList duplex;
};

// Must give exactly what the constructor puts into the fields: lists joined with ", " and absent
// optionals as empty text. Any mismatch would make an untouched row count as edited.
Seed seedOf(const RowSource& s)
{
    return {s.name, s.parent, s.ip.mode, s.ip.address.value_or(QString()),
        s.ip.subnetMask.value_or(QString()), s.ip.router.value_or(QString()), s.ipv6,
        s.ip.dns.join(QStringLiteral(", ")), s.searchDomains.join(QStringLiteral(", ")), s.enabled,
        mtuText(s.hardware.mtu), s.hardware.speed.value_or(QString()), s.hardware.duplex};
}

// The value of every field as the row holds it now.
Seed seedHeld(const ServiceEdit& row)
{
    return {row.name(), row.parent(), row.mode(), row.address(), row.subnetMask(), row.router(),
        row.ipv6(), row.dnsServers(), row.searchDomains(), row.enabled(), row.mtu(), row.speed(),
        row.duplex()};
}

// Sets the bit of each field whose values differ; texts compare as canonically equivalent, so a
// name held in decomposed form still matches its composed source and sets no bit.
unsigned differing(const Seed& a, const Seed& b)
{
    using RowText::sameText;
    unsigned fields = 0;
    const auto mark = [&fields](bool differs, EditedField field) {
        if (differs)
            fields |= field;
    };
    mark(!sameText(a.name, b.name), editedName);
    mark(!sameText(a.parent, b.parent), editedParent);
    mark(a.mode != b.mode, editedMode);
    mark(!sameText(a.address, b.address), editedAddress);
    mark(!sameText(a.subnetMask, b.subnetMask), editedSubnetMask);
    mark(!sameText(a.router, b.router), editedRouter);
    mark(a.ipv6 != b.ipv6, editedIpv6);
    mark(!sameText(a.dnsServers, b.dnsServers), editedDnsServers);
    mark(!sameText(a.searchDomains, b.searchDomains), editedSearchDomains);
    mark(a.enabled != b.enabled, editedEnabled);
    mark(!sameText(a.mtu, b.mtu), editedMtu);
    mark(!sameText(a.speed, b.speed), editedSpeed);
    mark(!RowText::sameTexts(a.duplex, b.duplex), editedDuplex);
    return fields;
}

} // namespace

// Compares every field but attached and vlan; a field added to RowSource is ignored here until it
// is listed.
bool RowSource::sameSettings(const RowSource& other) const
{
    return kind == other.kind && id == other.id && serviceID == other.serviceID
        && device == other.device && tag == other.tag && name == other.name
        && parent == other.parent && ip == other.ip && ipv6 == other.ipv6
        && searchDomains == other.searchDomains && enabled == other.enabled
        && hardware == other.hardware;
}

// The fields start from m_source, the first member, once it holds the source.
ServiceEdit::ServiceEdit(RowSource source)
    : m_source(std::move(source))
    , m_name(m_source.name)
    , m_parent(m_source.parent)
    , m_mode(m_source.ip.mode)
    , m_address(m_source.ip.address.value_or(QString()))
    , m_subnetMask(m_source.ip.subnetMask.value_or(QString()))
    , m_router(m_source.ip.router.value_or(QString()))
    , m_ipv6(m_source.ipv6)
    , m_dnsServers(m_source.ip.dns.join(QStringLiteral(", ")))
    , m_searchDomains(m_source.searchDomains.join(QStringLiteral(", ")))
    , m_enabled(m_source.enabled)
    , m_mtu(mtuText(m_source.hardware.mtu))
    , m_speed(m_source.hardware.speed.value_or(QString()))
    , m_duplex(m_source.hardware.duplex)
{
}

QList<ServiceEditPtr> ServiceEdit::reseeded(
    const QList<ServiceEditPtr>& rows, const QList<RowSource>& sources)
{
    // Wraps the list in a sourceAt that copies each source, then defers to the counted overload.
    return reseeded(rows, sources.size(), [&sources](qsizetype i) { return sources[i]; });
}

QList<ServiceEditPtr> ServiceEdit::reseeded(const QList<ServiceEditPtr>& rows, qsizetype count,
    const std::function<RowSource(qsizetype)>& sourceAt)
{
    // No sources means no rows, even when some rows were touched; their edits are dropped.
    if (count == 0)
        return {};
    // Few rows are touched: no room is made for all of them.
    QHash<QString, ServiceEditPtr> touched;
    for (const ServiceEditPtr& row : rows) {
        if (row && row->isTouched())
            touched.insert(row->id(), row); // the later of two rows with one id wins
    }
    QList<ServiceEditPtr> result;
    result.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        RowSource source = sourceAt(i);
        const auto kept = touched.find(source.id);
        // A touched row is reused only when its old source is the same row by kind, id and tag. An
        // untouched row is never in the map, so it is always replaced by a new object.
        if (kept != touched.end() && sameRow(kept.value()->m_source, source)) {
            ServiceEditPtr row = kept.value();
            // A row object stands in one place only, even if two sources shared an id.
            touched.erase(kept);
            // Keeps the edits and takes the new source's values for the fields not edited,
            // signalling on the reused object.
            row->layOver(source);
            result.append(std::move(row));
        } else {
            // A new row holds no offers, holds, adapter labels or address holders until they are
            // set.
            result.append(std::make_shared<ServiceEdit>(std::move(source)));
        }
    }
    return result;
}

ServiceEditPtr ServiceEdit::reverted() const
{
    // The fields come from m_source, so every edit is gone; the inputs set from outside are copied
    // so the row needs no fresh setup.
    auto row = std::make_shared<ServiceEdit>(m_source);
    row->m_offers = m_offers;
    row->m_holds = m_holds;
    row->m_parentFrameRanges = m_parentFrameRanges;
    row->m_adapterLabels = m_adapterLabels;
    row->m_addressHolders = m_addressHolders;
    return row;
}

bool ServiceEdit::sameRow(const RowSource& a, const RowSource& b)
{
    // A VLAN's id is its BSD name, which the system hands on to the next VLAN made: the tag
    // tells the two apart.
    return a.kind == b.kind && a.id == b.id && a.tag == b.tag;
}

unsigned ServiceEdit::editedFields() const
{
    // Held fields against the source's seed; e.g. MTU text "1500" over a source with no MTU sets
    // editedMtu (1u << 10 = 1024).
    return differing(seedHeld(*this), seedOf(m_source));
}

void ServiceEdit::layOver(const RowSource& next, unsigned dropped)
{
    // Fields in `dropped` count as not edited, so they take next's value.
    unsigned kept = editedFields() & ~dropped;
    // A different service keeps only name and parent edits; e.g. edited name (1) and address (8)
    // give kept 9, which & kRowFields (3) leaves 1, so the address takes next's value.
    if (m_source.serviceID != next.serviceID)
        kept &= kRowFields;
    const Seed fresh = seedOf(next);
    // The source is replaced before the fields, so each field signal fires with the new source in
    // place; `kept` was worked out against the old source above.
    setSource(next);
    // Sets each field outside `kept` to next's value; an equal value emits nothing through
    // assign().
    const auto take = [this, kept](EditedField field, auto setter, const auto& value) {
        if (!(kept & field))
            (this->*setter)(value);
    };
    take(editedName, &ServiceEdit::setName, fresh.name);
    take(editedParent, &ServiceEdit::setParent, fresh.parent);
    take(editedMode, &ServiceEdit::setMode, fresh.mode);
    take(editedAddress, &ServiceEdit::setAddress, fresh.address);
    take(editedSubnetMask, &ServiceEdit::setSubnetMask, fresh.subnetMask);
    take(editedRouter, &ServiceEdit::setRouter, fresh.router);
    take(editedIpv6, &ServiceEdit::setIpv6, fresh.ipv6);
    take(editedDnsServers, &ServiceEdit::setDnsServers, fresh.dnsServers);
    take(editedSearchDomains, &ServiceEdit::setSearchDomains, fresh.searchDomains);
    take(editedEnabled, &ServiceEdit::setEnabled, fresh.enabled);
    take(editedMtu, &ServiceEdit::setMtu, fresh.mtu);
    take(editedSpeed, &ServiceEdit::setSpeed, fresh.speed);
    take(editedDuplex, &ServiceEdit::setDuplex, fresh.duplex);
}

unsigned ServiceEdit::editsOverwrittenBy(const std::optional<RowSource>& next) const
{
    const unsigned edited = editedFields();
    // With no next, or a different row, every edit is lost.
    if (!next || !sameRow(m_source, *next))
        return edited;
    const Seed fresh = seedOf(*next);
    // A field the write leaves as the user typed it loses nothing.
    unsigned overwritten
        = edited & differing(seedOf(m_source), fresh) & differing(seedHeld(*this), fresh);
    if (m_source.serviceID != next->serviceID)
        overwritten |= edited & ~kRowFields;
    return overwritten;
}

QString ServiceEdit::label(Liveness liveness)
{
    switch (liveness) {
    case Liveness::connected:
        return QStringLiteral("Connected");
    case Liveness::selfAssigned:
        return QStringLiteral("Self-assigned IP");
    case Liveness::notConnected:
        return QStringLiteral("Not connected");
    case Liveness::inactive:
        return QStringLiteral("Inactive");
    case Liveness::notInLocation:
        return QStringLiteral("Not in this Location");
    }
    // Each enumerator returns above; this empty text is reached only for a value outside the enum.
    return {};
}

// ---- Fields ------------------------------------------------------------------------------

template <typename T>
void ServiceEdit::assign(T& field, const T& value, void (ServiceEdit::*signal)())
{
    // changed() follows the field's own signal, and only when assignObserved() actually assigned.
    if (assignObserved(this, field, value, signal))
        Q_EMIT changed();
}

void ServiceEdit::setSource(const RowSource& source)
{
    // Replacing only the source still emits sourceChanged() and changed(), though no field moved.
    assign(m_source, source, &ServiceEdit::sourceChanged);
}
void ServiceEdit::setName(const QString& name)
{
    assign(m_name, name, &ServiceEdit::nameValueChanged);
}
void ServiceEdit::setParent(const QString& parent)
{
    assign(m_parent, parent, &ServiceEdit::parentValueChanged);
}
void ServiceEdit::setMode(IPMode mode)
{
    assign(m_mode, mode, &ServiceEdit::modeValueChanged);
}
void ServiceEdit::setAddress(const QString& address)
{
    assign(m_address, address, &ServiceEdit::addressChanged);
}
void ServiceEdit::setSubnetMask(const QString& subnetMask)
{
    assign(m_subnetMask, subnetMask, &ServiceEdit::subnetMaskChanged);
}
void ServiceEdit::setRouter(const QString& router)
{
    assign(m_router, router, &ServiceEdit::routerChanged);
}
void ServiceEdit::setIpv6(IPv6Mode ipv6)
{
    assign(m_ipv6, ipv6, &ServiceEdit::ipv6ValueChanged);
}
void ServiceEdit::setDnsServers(const QString& dnsServers)
{
    assign(m_dnsServers, dnsServers, &ServiceEdit::dnsServersChanged);
}
void ServiceEdit::setSearchDomains(const QString& searchDomains)
{
    assign(m_searchDomains, searchDomains, &ServiceEdit::searchDomainsChanged);
}
void ServiceEdit::setEnabled(bool enabled)
{
    assign(m_enabled, enabled, &ServiceEdit::enabledValueChanged);
}
void ServiceEdit::setMtu(const QString& mtu)
{
    assign(m_mtu, mtu, &ServiceEdit::mtuChanged);
}
void ServiceEdit::setSpeed(const QString& speed)
{
    assign(m_speed, speed, &ServiceEdit::speedValueChanged);
}
void ServiceEdit::setDuplex(const QStringList& duplex)
{
    assign(m_duplex, duplex, &ServiceEdit::duplexChanged);
}
void ServiceEdit::setOffers(const std::optional<HardwareCapabilities>& offers)
{
    assign(m_offers, offers, &ServiceEdit::offersChanged);
}
void ServiceEdit::setParentFrameRanges(const QMap<QString, ClosedRange>& ranges)
{
    assign(m_parentFrameRanges, ranges, &ServiceEdit::parentFrameRangesChanged);
}
void ServiceEdit::setHolds(const std::optional<LiveState::Address>& holds)
{
    assign(m_holds, holds, &ServiceEdit::holdsChanged);
}

// ---- Edits -------------------------------------------------------------------------------

// The DNS servers of a service belong to More…, which applies in every mode: they are not
// among the manual texts put aside.
IPFields ServiceEdit::manualTexts() const
{
    return {m_address, m_subnetMask, m_router, QString()};
}

void ServiceEdit::setManualTexts(const IPFields& texts)
{
    // Each setter signals on its own, so a listener may see the address before the mask and
    // router; the DNS text is left alone.
    setAddress(texts.address);
    setSubnetMask(texts.subnetMask);
    setRouter(texts.router);
}

void ServiceEdit::modeChanged(const AddressPlan& plan)
{
    // ManualStash is a friend of the row, so it reaches the private manual texts and setters.
    m_stash.modeChanged(*this, plan);
}

// Unlike a build row, whose address follows the plan, a service's address is only filled in
// while empty: it is a configuration that exists, not one being planned.
void ServiceEdit::applyPlan(const AddressPlan& plan)
{
    // Rows in any mode but Manual are left as they are.
    if (m_mode != IPMode::manual)
        return;
    if (m_subnetMask.isEmpty())
        setSubnetMask(plan.maskForEmptyField());
    if (m_address.isEmpty()) {
        // When the plan gives no address for the source's tag, the address stays empty.
        if (const std::optional<QString> address = plan.address(m_source.tag))
            setAddress(*address);
    }
}

void ServiceEdit::speedChanged()
{
    // Automatic speed carries no duplex choice.
    if (m_speed.isEmpty()) {
        setDuplex({});
        return;
    }
    QList<QStringList> options;
    // Duplex options come from the offered speed whose name matches exactly; with no offers or no
    // match the list stays empty.
    if (m_offers) {
        for (const HardwareCapabilities::Speed& offered : m_offers->speeds) {
            if (offered.name == m_speed) {
                options = offered.duplexes;
                break;
            }
        }
    }
    // A choice the speed offers is kept; otherwise the first offered option is taken, or none when
    // nothing is offered.
    if (options.contains(m_duplex))
        return;
    setDuplex(options.isEmpty() ? QStringList() : options.first());
}
