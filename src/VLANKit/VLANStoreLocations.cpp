// Locations: listing, finding by name, selecting, creating, copying, renaming, deleting and
// switching. Names are matched exactly first, then regardless of letter case; either way two
// spellings a person cannot tell apart (composed or combining accents) are the same name.

#include "VLANStore.h"

#include "VLANStoreInternal.h"

using namespace platform;
using namespace storeutil;

namespace
{

// Lists every Location name in the order given, each passed through storeerr::named and joined
// with ", ", so a not-found error can show which names do exist.
QString knownNames(const QList<LocationRecord>& records)
{
    QStringList names;
    for (const LocationRecord& record : records)
        names.append(storeerr::named(record.name));
    return names.join(QStringLiteral(", "));
}

// Shared by makeLocation and renameLocation so that both refuse a clashing name with the same
// wording.
VLANError alreadyExists(const QString& name)
{
    return storeerr::failed(QStringLiteral("A Location named '") % storeerr::named(name)
        % QStringLiteral("' already exists."));
}

VLANError couldNotCopy(const QString& name)
{
    return storeerr::failed(QStringLiteral("Could not copy '") % storeerr::named(name)
        % QStringLiteral("' into the new Location."));
}

// Strips surrounding whitespace and newlines, then throws on an empty result, so a name of only
// spaces is refused, and throws on anything storeerr::requireWritableName rejects. Callers use the
// returned text directly because failure never comes back as a value.
QString trimmedName(const QString& name)
{
    const QString trimmed = TextRules::trimmedWhitespaceAndNewlines(name);
    if (trimmed.isEmpty())
        throw storeerr::failed(QStringLiteral("A Location needs a name."));
    storeerr::requireWritableName(trimmed);
    return trimmed;
}

} // namespace

// Counted records for display; lookups by name call locationRecords(false) instead and skip
// enumerating each set's services.
QList<LocationRecord> VLANStore::locations() const
{
    return locationRecords(true);
}

// Lookups by name need no service counts; the records come in the same order either way.
QList<LocationRecord> VLANStore::locationRecords(bool withCounts) const
{
    // The current set's ID is read once. When it is missing, currentID is empty and no record is
    // marked current.
    const NetworkSetRef current = networkSetCopyCurrent(m_prefs);
    const std::optional<QString> currentID = current ? networkSetGetSetID(current) : std::nullopt;
    QSet<QString> vlanNames;
    // VLAN BSD names are gathered once, so each service below is classed by a set lookup rather
    // than another query.
    if (withCounts) {
        for (const NetworkInterfaceRef& vlan : toList(vlanInterfaceCopyAll(m_prefs))) {
            if (const std::optional<QString> bsd = bsdName(vlan))
                vlanNames.insert(*bsd);
        }
    }
    QList<LocationRecord> records;
    for (const NetworkSetRef& set : toList(networkSetCopyAll(m_prefs))) {
        LocationRecord record;
        // A missing name or ID is shown as kDash, so several Locations without an ID share the
        // same setID text.
        record.name = networkSetGetName(set).value_or(kDash);
        record.setID = networkSetGetSetID(set).value_or(kDash);
        record.isCurrent = currentID && *currentID == record.setID;
        if (!withCounts) {
            records.append(record);
            continue;
        }
        const ServiceList services = toList(networkSetCopyServices(set));
        record.serviceCount = qint64(services.size());
        // vlanServiceCount counts only services whose BSD name belongs to a VLAN interface that
        // exists now. A service left by a deleted VLAN adds to serviceCount alone.
        for (const NetworkServiceRef& service : services) {
            const std::optional<QString> bsd = serviceBSDName(service);
            if (bsd && vlanNames.contains(*bsd))
                ++record.vlanServiceCount;
        }
        records.append(record);
    }
    // Canonically equivalent spellings compare equal; otherwise scalar order, so every
    // capital ASCII initial sorts before every small one.
    std::stable_sort(
        records.begin(), records.end(), [](const LocationRecord& a, const LocationRecord& b) {
            // The sort is stable, so records whose normalized names are equal keep the platform's
            // listing order. location() depends on that order when it takes the first exact match.
            return TextRules::lessByScalars(
                TextRules::normalizedName(a.name), TextRules::normalizedName(b.name));
        });
    return records;
}

// Static, so it works on any list the caller passes. An exact match wins; otherwise a single
// case-insensitive match is returned; several throw; none gives nullopt. For example, with
// "Office" and "office" present, "office" returns that exact record, while "OFFICE" matches both
// and throws "'OFFICE' could be 'Office' and 'office'".
std::optional<LocationRecord> VLANStore::location(
    const QString& name, const QList<LocationRecord>& among)
{
    // Another tool can give two Locations one name: the one in use wins the tie.
    std::optional<LocationRecord> exact;
    for (const LocationRecord& record : among) {
        if (record.name != name)
            continue;
        if (record.isCurrent)
            return record;
        if (!exact)
            exact = record;
    }
    if (exact)
        return exact;
    // This pass runs only when nothing matched exactly, so the case-blind rule never overrides an
    // exact spelling.
    QList<LocationRecord> matches;
    for (const LocationRecord& record : among) {
        if (TextRules::equalsIgnoringCase(record.name, name))
            matches.append(record);
    }
    if (matches.size() > 1) {
        QStringList quoted;
        for (const LocationRecord& record : matches)
            quoted.append(QLatin1Char('\'') % storeerr::named(record.name) % QLatin1Char('\''));
        throw storeerr::failed(QLatin1Char('\'') % storeerr::named(name)
            % QStringLiteral("' could be ") % quoted.join(QStringLiteral(" and "))
            % QStringLiteral(". Give the name exactly as it is written."));
    }
    if (matches.size() == 1)
        return matches.first();
    return std::nullopt;
}

// Uses uncounted records. The result is never empty, because a miss throws locationNotFound, so
// callers dereference it with -> without checking.
std::optional<LocationRecord> VLANStore::requireLocation(const QString& name) const
{
    const QList<LocationRecord> records = locationRecords(false);
    std::optional<LocationRecord> record = location(name, records);
    if (!record)
        throw VLANError::locationNotFound(name, knownNames(records));
    return record;
}

void VLANStore::selectLocation(const QString& name)
{
    // The guard lives until the method returns, including when requireLocation throws.
    const StructureChange change(*this);
    m_selectedSetID = requireLocation(name)->setID;
}

// When no set has that ID, returns false before any StructureChange is made and leaves the
// selection untouched.
bool VLANStore::selectLocationWithID(const QString& setID)
{
    if (!setWithID(setID))
        return false;
    const StructureChange change(*this);
    m_selectedSetID = setID;
    return true;
}

// Matches the target set's ID against the counted records, so the result carries service and VLAN
// counts. Returns nullopt when there is no target set, when it has no ID, or when that ID is not
// listed.
std::optional<LocationRecord> VLANStore::activeLocation() const
{
    const NetworkSetRef set = targetSet();
    const std::optional<QString> setID = set ? networkSetGetSetID(set) : std::nullopt;
    if (!setID)
        return std::nullopt;
    for (const LocationRecord& record : locations()) {
        if (record.setID == *setID)
            return record;
    }
    return std::nullopt;
}

// The clash test ignores letter case, so "office" is refused while "Office" exists. This is
// stricter than location(), which would still tell the two apart by exact spelling.
NetworkSetRef VLANStore::makeLocation(const QString& name)
{
    const QString trimmed = trimmedName(name);
    for (const LocationRecord& record : locationRecords(false)) {
        if (TextRules::equalsIgnoringCase(record.name, trimmed))
            throw alreadyExists(trimmed);
    }
    // The set is created first and named second, so a naming failure is reported separately from a
    // creation failure.
    const NetworkSetRef set = networkSetCreate(m_prefs);
    if (!set)
        throw storeerr::failed(QStringLiteral("Could not create the Location."));
    if (!networkSetSetName(set, trimmed)) {
        throw storeerr::failed(QStringLiteral("Could not name the Location '")
            % storeerr::named(trimmed) % QStringLiteral("'."));
    }
    return set;
}

// The new Location becomes the selected one but not the current one; makeSelectedLocationCurrent
// does that. Its ID is read after populating, so an unreadable ID throws only once the services
// are in place.
QString VLANStore::createLocation(const QString& name, bool populate)
{
    const StructureChange change(*this);
    const NetworkSetRef set = makeLocation(name);
    if (populate)
        populateLocation(set);
    const std::optional<QString> setID = networkSetGetSetID(set);
    if (!setID)
        throw storeerr::failed(QStringLiteral("Created the Location but could not read its ID."));
    m_selectedSetID = *setID;
    return *setID;
}

// One service per attached adapter; an interface the platform cannot serve is passed over.
void VLANStore::populateLocation(const NetworkSetRef& set)
{
    // Existing service names keyed by BSD name, reused so the new service carries the name already
    // in use for that adapter.
    const QHash<QString, QString> names = serviceNameIndex();
    QSet<QString> taken;
    for (const NetworkInterfaceRef& interface : attachedInterfaces()) {
        // Only non-VLAN interfaces get a service here. taken keeps one service per BSD name;
        // interfaces without a BSD name are never deduplicated.
        if (isVLAN(interface))
            continue;
        const std::optional<QString> bsd = bsdName(interface);
        if (bsd && taken.contains(*bsd))
            continue;
        if (bsd)
            taken.insert(*bsd);
        // When the platform cannot make a service for this interface, the interface is skipped
        // without an error.
        const NetworkServiceRef service = networkServiceCreate(m_prefs, interface);
        if (!service)
            continue;
        if (!networkServiceEstablishDefaultConfiguration(service)) {
            // Not added to the Location; take the half-made service out of the session too.
            networkServiceRemove(service);
            continue;
        }
        if (bsd && names.contains(*bsd))
            networkServiceSetName(service, names.value(*bsd));
        // The platform's name, or the one reused, written only as the name rule lets it be.
        if (const std::optional<QString> given = networkServiceGetName(service)) {
            // Interfaces without a BSD name pass an empty string as the BSD name to the name rule.
            const QString writable = writableServiceName(*given, bsd.value_or(QString()));
            if (writable != *given)
                networkServiceSetName(service, writable);
        }
        networkSetAddService(set, service);
    }
}

// Reads the source's services in orderedServices order, creates the new set through makeLocation
// (which applies the same name checks), copies each kept service, then writes the collected copy
// IDs as the new set's order. The copy therefore ranks services as the source did. The new
// Location is selected, and its setID is returned with the map from source service IDs to copy
// IDs.
LocationCopy VLANStore::duplicateLocation(const QString& name, const QString& newName)
{
    const StructureChange change(*this);
    const std::optional<LocationRecord> record = requireLocation(name);
    const NetworkSetRef source = setWithID(record->setID);
    // Reached when the record was found by name but no set could be fetched by its ID.
    if (!source)
        throw VLANError::locationNotFound(name, knownNames(locationRecords(false)));
    const ServiceList services = orderedServices(source);
    QSet<QString> vlanNames;
    for (const NetworkInterfaceRef& vlan : toList(vlanInterfaceCopyAll(m_prefs))) {
        if (const std::optional<QString> bsd = bsdName(vlan))
            vlanNames.insert(*bsd);
    }
    const NetworkSetRef set = makeLocation(newName);
    LocationCopy copy;
    QVariantList order;
    for (const NetworkServiceRef& service : services) {
        const std::optional<QString> bsd = serviceBSDName(service);
        // A VPN app's service, and one left behind by a VLAN that is gone, are not copied.
        if (!bsd || (isVLANBSDName(*bsd) && !vlanNames.contains(*bsd)))
            continue;
        // The BSD-name fallback only labels error messages: copyService names the copy from the
        // source service itself and leaves it unnamed when the source has no name.
        const QString serviceName = networkServiceGetName(service).value_or(*bsd);
        copyService(service, serviceName, set, copy, order);
    }
    networkSetSetServiceOrder(set, order);
    const std::optional<QString> setID = networkSetGetSetID(set);
    if (!setID)
        throw storeerr::failed(QStringLiteral("Created the Location but could not read its ID."));
    m_selectedSetID = *setID;
    copy.setID = *setID;
    return copy;
}

// Makes a new service on the source's interface, then copies each protocol by type: the type is
// added, then its configuration and enabled state. The service is added to the set before its
// enabled state and interface configuration are copied. A failure to create or add the service
// throws out of duplicateLocation.
void VLANStore::copyService(const NetworkServiceRef& source, const QString& name,
    const NetworkSetRef& into, LocationCopy& copy, QVariantList& order)
{
    const NetworkInterfaceRef interface = networkServiceGetInterface(source);
    const NetworkServiceRef service = networkServiceCreate(m_prefs, interface);
    if (!service)
        throw couldNotCopy(name);
    if (const std::optional<QString> sourceName = networkServiceGetName(source))
        networkServiceSetName(service, *sourceName);
    for (const NetworkProtocolRef& protocol : toList(networkServiceCopyProtocols(source))) {
        const std::optional<QString> type = networkProtocolGetProtocolType(protocol);
        // A protocol with no readable type cannot be added by type, so it is left out of the copy.
        if (!type)
            continue;
        networkServiceAddProtocolType(service, *type);
        if (const NetworkProtocolRef copied = networkServiceCopyProtocol(service, *type)) {
            networkProtocolSetConfiguration(copied, networkProtocolGetConfiguration(protocol));
            networkProtocolSetEnabled(copied, networkProtocolGetEnabled(protocol));
        }
    }
    if (!networkSetAddService(into, service))
        throw couldNotCopy(name);
    networkServiceSetEnabled(service, networkServiceGetEnabled(source));
    if (const std::optional<QVariantMap> config = networkInterfaceGetConfiguration(interface))
        networkInterfaceSetConfiguration(networkServiceGetInterface(service), config);
    const std::optional<QString> sourceID = networkServiceGetServiceID(source);
    const std::optional<QString> copyID = networkServiceGetServiceID(service);
    // When either side lacks an ID, the copy stays in the set but is absent from both the ID map
    // and the order list.
    if (sourceID && copyID) {
        copy.serviceIDs.insert(*sourceID, *copyID);
        order.append(*copyID);
    }
}

// The new name is validated before the old one is looked up, so an invalid name is reported even
// for a missing Location. The clash check skips the Location itself, so changing only the case,
// such as "office" to "Office", is allowed.
void VLANStore::renameLocation(const QString& name, const QString& to)
{
    const QString trimmed = trimmedName(to);
    const QList<LocationRecord> records = locationRecords(false);
    const std::optional<LocationRecord> record = location(name, records);
    if (!record)
        throw VLANError::locationNotFound(name, knownNames(records));
    for (const LocationRecord& other : records) {
        if (other.setID != record->setID && TextRules::equalsIgnoringCase(other.name, trimmed))
            throw alreadyExists(trimmed);
    }
    const NetworkSetRef set = setWithID(record->setID);
    if (!set || !networkSetSetName(set, trimmed)) {
        throw storeerr::failed(QStringLiteral("Could not rename Location '")
            % storeerr::named(record->name) % QStringLiteral("'."));
    }
}

// A non-empty chosenID that matches a listed record picks among same-named Locations; otherwise
// the name is looked up as usual. The current Location is refused. Services that another Location
// also holds, matched by service ID, stay; only the rest are removed, followed by the set. For
// example, if A holds s1 and s2 and B holds s2, removing A removes s1 only.
void VLANStore::removeLocation(const QString& name, const QString& chosenID)
{
    const StructureChange change(*this);
    std::optional<LocationRecord> record;
    if (!chosenID.isEmpty()) {
        for (const LocationRecord& each : locationRecords(false)) {
            if (each.setID == chosenID)
                record = each;
        }
    }
    if (!record)
        record = requireLocation(name);
    if (record->isCurrent) {
        throw storeerr::failed(QLatin1Char('\'') % storeerr::named(record->name)
            % QStringLiteral("' is the active Location \u2014 switch away "
                             "before deleting it."));
    }
    const NetworkSetRef set = setWithID(record->setID);
    if (!set)
        throw VLANError::locationNotFound(name, knownNames(locationRecords(false)));
    const std::optional<QString> setID = networkSetGetSetID(set);
    QSet<QString> heldElsewhere;
    for (const NetworkSetRef& other : toList(networkSetCopyAll(m_prefs))) {
        if (networkSetGetSetID(other) == setID)
            continue;
        for (const NetworkServiceRef& service : toList(networkSetCopyServices(other))) {
            if (const std::optional<QString> id = networkServiceGetServiceID(service))
                heldElsewhere.insert(*id);
        }
    }
    for (const NetworkServiceRef& service : toList(networkSetCopyServices(set))) {
        const std::optional<QString> id = networkServiceGetServiceID(service);
        if (id && !heldElsewhere.contains(*id))
            networkServiceRemove(service);
    }
    if (!networkSetRemove(set)) {
        throw storeerr::failed(QStringLiteral("Could not remove Location '")
            % storeerr::named(record->name) % QStringLiteral("'."));
    }
    // The selection is cleared only when it pointed at the removed set.
    if (m_selectedSetID == setID)
        m_selectedSetID.reset();
}

// Switches the platform's current set to whatever requireTargetSet resolves.
void VLANStore::makeSelectedLocationCurrent()
{
    const StructureChange change(*this);
    const NetworkSetRef set = requireTargetSet();
    if (!networkSetSetCurrent(set))
        throw storeerr::failed(QStringLiteral("Could not switch to that Location."));
}
