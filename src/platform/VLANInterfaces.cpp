// VLAN interfaces of a preferences session.

#include "PlatformObjects.h"
#include "WholeNumber.h"

#include <algorithm>

namespace platform
{

namespace
{

// A handle names a session VLAN only by its BSD name; the data is looked up again through
// sessionVLAN on each call.
NetworkInterfaceRef vlanHandle(const PreferencesRef& prefs, const QString& bsdName)
{
    auto iface = std::make_shared<NetworkInterfaceObject>();
    iface->origin = NetworkInterfaceObject::Origin::SessionVLAN;
    iface->prefs = prefs;
    iface->bsdName = bsdName;
    iface->type = kNetworkInterfaceTypeVLAN;
    return iface;
}

// Null for a null handle or one without a session; otherwise whatever the session's data finds
// under that name.
detail::VLANData* sessionVLAN(const NetworkInterfaceRef& vlan)
{
    if (!vlan || !vlan->prefs)
        return nullptr;
    return vlan->prefs->data.vlan(vlan->bsdName);
}

// A tag is a whole number from 1 to 4094.
std::optional<int> tagValue(const QVariant& tag)
{
    // wholeNumber turns away fractions and non-numbers, so 1010 passes, while 1010.5, 0, 4095 and
    // a QString "5" all give no tag.
    const std::optional<qint64> value = wholeNumber(tag);
    if (!value || *value < 1 || *value > 4094)
        return std::nullopt;
    return int(*value);
}

// The physical interface, when the machine has it and it can carry a VLAN.
bool vlanCapable(const PreferencesObject* prefs, const NetworkInterfaceRef& physical)
{
    if (!physical || physical->bsdName.isEmpty())
        return false;
    // The check uses the hardware facts of the session's machine, not fields on the handle.
    const auto hardware = detail::sessionHardware(prefs);
    const HardwareInterfaceFacts* f = hardware ? hardware->find(physical->bsdName) : nullptr;
    return f && f->canCarryVLAN;
}

void releaseTag(PreferencesObject& prefs, const QString& key)
{
    // Each key holds a count, and it is removed at zero, so a plain contains() means the key is in
    // use.
    if (--prefs.tagsInUse[key] <= 0)
        prefs.tagsInUse.remove(key);
}

bool refuse(int code)
{
    // Sets the status and returns false, so a caller can fail with a single return statement.
    detail::setError(code);
    return false;
}

} // namespace

std::optional<std::vector<NetworkInterfaceRef>> vlanInterfaceCopyAll(const PreferencesRef& prefs)
{
    if (!prefs) {
        detail::setError(kStatusNoPrefsSession);
        return std::nullopt;
    }
    std::vector<NetworkInterfaceRef> vlans;
    vlans.reserve(prefs->data.vlans.size());
    // Removed entries stay in the list but are skipped.
    for (const detail::VLANData& v : prefs->data.vlans) {
        if (!v.removed)
            vlans.push_back(vlanHandle(prefs, v.bsdName));
    }
    return vlans;
}

std::optional<std::vector<NetworkInterfaceRef>> vlanInterfaceCopyAvailablePhysicalInterfaces()
{
    const auto hardware = detail::currentHardware();
    if (!hardware)
        return std::nullopt;
    std::vector<NetworkInterfaceRef> list;
    for (const HardwareInterfaceFacts& f : hardware->interfaces)
        if (f.canCarryVLAN)
            list.push_back(detail::machineInterface(f));
    return list;
}

NetworkInterfaceRef vlanInterfaceCreate(
    const PreferencesRef& prefs, const NetworkInterfaceRef& physical, const QVariant& tag)
{
    const std::optional<int> value = tagValue(tag);
    // A missing session, a bad tag and an interface that cannot carry a VLAN all give the same
    // status.
    if (!prefs || !value || !vlanCapable(prefs.get(), physical)) {
        detail::setError(kStatusInvalidArgument);
        return nullptr;
    }
    // Called before tagsInUse, usedNumbers or lowestFreeHint is read, as every function here that
    // uses them does.
    prefs->prepareVLANBooks();
    const QString key = PreferencesObject::tagKey(physical->bsdName, *value);
    if (prefs->tagsInUse.contains(key)) {
        detail::setError(kStatusKeyExists);
        return nullptr;
    }
    // Takes the lowest free number at or above the hint. With {0, 1, 3} used and a hint of 2, the
    // number is 2 and the hint becomes 3; the next create finds 3 used and takes 4.
    int number = prefs->lowestFreeHint;
    while (prefs->usedNumbers.contains(number))
        ++number;
    prefs->lowestFreeHint = number + 1;
    prefs->usedNumbers.insert(number);
    ++prefs->tagsInUse[key];
    detail::VLANData v;
    v.bsdName = QStringLiteral("vlan") + QString::number(number);
    v.tag = *value;
    v.physical = physical->bsdName;
    v.dirty = true;
    // The index is recorded before push_back, so it equals the position of the new entry.
    prefs->data.vlanIndex.insert(v.bsdName, int(prefs->data.vlans.size()));
    prefs->data.vlans.push_back(v);
    ++prefs->revision;
    detail::clearError();
    return vlanHandle(prefs, v.bsdName);
}

bool vlanInterfaceRemove(const NetworkInterfaceRef& vlan)
{
    detail::VLANData* v = sessionVLAN(vlan);
    if (!v)
        return refuse(kStatusInvalidArgument);
    PreferencesObject& prefs = *vlan->prefs;
    prefs.prepareVLANBooks();
    // The key is built from the entry's interface and tag, so it is released while the entry still
    // exists.
    releaseTag(prefs, PreferencesObject::tagKey(v->physical, v->tag));
    bool ok = false;
    // "vlan12".mid(4) gives 12; lowering the hint lets that number be reused, so removing vlan2
    // with a hint of 5 sets the hint to 2.
    const int number = v->bsdName.mid(4).toInt(&ok);
    if (v->bsdName.startsWith(QLatin1String("vlan")) && ok) {
        prefs.usedNumbers.remove(number);
        prefs.lowestFreeHint = std::min(prefs.lowestFreeHint, number);
    }
    prefs.data.removeVLAN(v->bsdName);
    ++prefs.revision;
    detail::clearError();
    return true;
}

NetworkInterfaceRef vlanInterfaceGetPhysicalInterface(const NetworkInterfaceRef& vlan)
{
    QString physical;
    if (const detail::VLANData* v = sessionVLAN(vlan)) {
        physical = v->physical;
    } else if (vlan && !vlan->prefs && vlan->type == kNetworkInterfaceTypeVLAN) {
        QString problem;
        const auto committed
            = detail::loadCommittedPreferences(SystemRoot::currentPath(), &problem);
        if (const detail::VLANData* c = committed ? committed->vlan(vlan->bsdName) : nullptr)
            physical = c->physical;
    }
    // Found neither in the session nor in the committed preferences.
    if (physical.isEmpty())
        return nullptr;
    const PreferencesObject* prefs = vlan->prefs.get();
    const auto hardware = detail::sessionHardware(prefs);
    if (const HardwareInterfaceFacts* f = hardware ? hardware->find(physical) : nullptr) {
        // Without a session, a new handle is made on every call.
        if (!prefs)
            return detail::machineInterface(*f);
        // Many VLANs share a parent: the session's machine gives one handle per interface.
        NetworkInterfaceRef& made = prefs->machineInterfaces[physical];
        if (!made)
            made = detail::machineInterface(*f);
        return made;
    }
    // The parent is not on the machine: the result is a bare handle carrying only the name.
    auto iface = std::make_shared<NetworkInterfaceObject>();
    iface->bsdName = physical;
    return iface;
}

QVariant vlanInterfaceGetTag(const NetworkInterfaceRef& vlan)
{
    // An invalid QVariant for a handle not found in its session.
    if (const detail::VLANData* v = sessionVLAN(vlan))
        return QVariant(v->tag);
    return {};
}

bool vlanInterfaceSetPhysicalInterfaceAndTag(
    const NetworkInterfaceRef& vlan, const NetworkInterfaceRef& physical, const QVariant& tag)
{
    detail::VLANData* v = sessionVLAN(vlan);
    const std::optional<int> value = tagValue(tag);
    if (!v || !value || !vlanCapable(vlan->prefs.get(), physical))
        return refuse(kStatusInvalidArgument);
    PreferencesObject& prefs = *vlan->prefs;
    prefs.prepareVLANBooks();
    const QString oldKey = PreferencesObject::tagKey(v->physical, v->tag);
    const QString newKey = PreferencesObject::tagKey(physical->bsdName, *value);
    // Keeping the same interface and tag is allowed.
    if (newKey != oldKey && prefs.tagsInUse.contains(newKey))
        return refuse(kStatusKeyExists);
    // Release comes before the new count, so with an unchanged key the count drops to zero, is
    // removed, then comes back as 1.
    releaseTag(prefs, oldKey);
    ++prefs.tagsInUse[newKey];
    v->physical = physical->bsdName;
    v->tag = *value;
    v->dirty = true;
    ++prefs.revision;
    detail::clearError();
    return true;
}

bool vlanInterfaceSetLocalizedDisplayName(const NetworkInterfaceRef& vlan, const QString& name)
{
    detail::VLANData* v = sessionVLAN(vlan);
    if (!v)
        return refuse(kStatusInvalidArgument);
    // Only the name changes; tags and numbers are left alone.
    v->displayName = name;
    v->dirty = true;
    ++vlan->prefs->revision;
    detail::clearError();
    return true;
}

} // namespace platform
