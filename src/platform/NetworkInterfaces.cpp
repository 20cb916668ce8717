// Interfaces of the machine and of services, and their drivers' answers.

#include "PlatformObjects.h"
#include "WholeNumber.h"

namespace platform
{

namespace detail
{

// Reads hardware.json again on every call. Returns null without setting an error when no root is
// ready. When loading fails it returns null and sets kStatusFailed with the loader's problem text.
std::shared_ptr<const HardwareData> currentHardware()
{
    const QString root = readyRoot();
    if (root.isEmpty())
        return nullptr;
    QString problem;
    auto hardware = loadHardware(root, &problem);
    if (!hardware)
        setError(kStatusFailed, problem);
    return hardware;
}

// Caches the first successful read in the session, so later calls reuse it. A failed read stores
// null and is tried again next time. Without a session, every call reads again.
std::shared_ptr<const HardwareData> sessionHardware(const PreferencesObject* prefs)
{
    if (!prefs)
        return currentHardware();
    if (!prefs->hardware)
        prefs->hardware = currentHardware();
    return prefs->hardware;
}

// Leaves type and display name unset, not empty, when the hardware gives empty texts, so the
// getters report them as absent.
NetworkInterfaceRef machineInterface(const HardwareInterfaceFacts& facts)
{
    auto iface = std::make_shared<NetworkInterfaceObject>();
    iface->bsdName = facts.bsdName;
    if (!facts.type.isEmpty())
        iface->type = facts.type;
    if (!facts.displayName.isEmpty())
        iface->displayName = facts.displayName;
    return iface;
}

// Checks a VLAN staged in the session first. Its name wins even over a hardware interface with the
// same BSD name.
std::optional<QString> displayNameFor(const PreferencesObject* prefs, const QString& bsdName)
{
    if (prefs) {
        if (const VLANData* v = prefs->data.vlan(bsdName))
            return v->displayName;
    }
    const auto hardware = sessionHardware(prefs);
    const HardwareInterfaceFacts* f = hardware ? hardware->find(bsdName) : nullptr;
    if (!f || f->displayName.isEmpty())
        return std::nullopt;
    return f->displayName;
}

// Any VLAN staged in the session may host a service, whether or not its parent is attached. A
// hardware interface needs its canHostService flag. Unreadable hardware gives false.
bool canHostServiceOn(const PreferencesObject* prefs, const QString& bsdName)
{
    if (prefs && prefs->data.vlan(bsdName))
        return true;
    const auto hardware = sessionHardware(prefs);
    const HardwareInterfaceFacts* f = hardware ? hardware->find(bsdName) : nullptr;
    return f && f->canHostService;
}

} // namespace detail

namespace
{

// The VLAN behind an interface handle: of its session, else of the committed preferences.
std::optional<detail::VLANData> vlanBehind(const NetworkInterfaceRef& iface)
{
    // A handle from a session answers only from that session and never from the committed
    // preferences. A handle without a session is checked only when typed VLAN, and then the
    // committed preferences are loaded from disk on each call. A load failure reads as "not a
    // VLAN".
    if (!iface)
        return std::nullopt;
    if (iface->prefs) {
        if (const detail::VLANData* v = iface->prefs->data.vlan(iface->bsdName))
            return *v;
        return std::nullopt;
    }
    if (iface->type != kNetworkInterfaceTypeVLAN)
        return std::nullopt;
    QString problem;
    const auto committed = detail::loadCommittedPreferences(SystemRoot::currentPath(), &problem);
    if (const detail::VLANData* v = committed ? committed->vlan(iface->bsdName) : nullptr)
        return *v;
    return std::nullopt;
}

// The machine an interface's driver answers from: its session's, read once per session, so
// that asking every service of a large set reads hardware.json once, not once per call.
std::shared_ptr<const detail::HardwareData> interfaceHardware(const NetworkInterfaceRef& iface)
{
    return detail::sessionHardware(iface ? iface->prefs.get() : nullptr);
}

// The driver of an interface answers only while the interface exists.
const HardwareInterfaceFacts* attachedFacts(
    const detail::HardwareData& hardware, const QString& bsdName)
{
    // Treats an unplugged interface like an unknown one.
    const HardwareInterfaceFacts* f = hardware.find(bsdName);
    return f && f->attached ? f : nullptr;
}

} // namespace

// Loads hardware, state and committed preferences in that order, each only if the one before
// succeeded. So `problem` holds the first failure, and any failure gives absent with
// kStatusFailed. An unready root gives absent without setting an error here.
std::optional<std::vector<NetworkInterfaceRef>> networkInterfaceCopyAll()
{
    const QString root = detail::readyRoot();
    if (root.isEmpty())
        return std::nullopt;
    QString problem;
    const auto hardware = detail::loadHardware(root, &problem);
    const auto state = hardware ? detail::loadState(root, &problem) : nullptr;
    const auto committed = state ? detail::loadCommittedPreferences(root, &problem) : nullptr;
    if (!committed) {
        detail::setError(kStatusFailed, problem);
        return std::nullopt;
    }
    std::vector<NetworkInterfaceRef> all;
    for (const HardwareInterfaceFacts& f : hardware->interfaces)
        if (f.attached)
            all.push_back(detail::machineInterface(f));
    for (const detail::VLANData& v : committed->vlans) {
        // Lists a committed VLAN only when the applied state indexed it. It is skipped when any
        // hardware interface, attached or not, has the same name, so a hardware "vlan0" hides a
        // committed vlan0.
        if (!state->interfaceIndex.contains(v.bsdName) || hardware->find(v.bsdName))
            continue;
        auto iface = std::make_shared<NetworkInterfaceObject>();
        iface->bsdName = v.bsdName;
        iface->type = kNetworkInterfaceTypeVLAN;
        iface->displayName = v.displayName;
        all.push_back(std::move(iface));
    }
    return all;
}

std::optional<QString> networkInterfaceGetBSDName(const NetworkInterfaceRef& interface)
{
    if (!interface || interface->bsdName.isEmpty())
        return std::nullopt;
    return interface->bsdName;
}

// A session VLAN handle reports VLAN even when its stored type is unset.
std::optional<QString> networkInterfaceGetInterfaceType(const NetworkInterfaceRef& interface)
{
    if (!interface)
        return std::nullopt;
    if (interface->origin == NetworkInterfaceObject::Origin::SessionVLAN)
        return kNetworkInterfaceTypeVLAN;
    return interface->type;
}

// A machine handle keeps the name taken when it was made. Other handles look the name up on each
// call, so renaming a session VLAN shows on handles already held.
std::optional<QString> networkInterfaceGetLocalizedDisplayName(const NetworkInterfaceRef& interface)
{
    if (!interface)
        return std::nullopt;
    if (interface->origin == NetworkInterfaceObject::Origin::Machine)
        return interface->displayName;
    return detail::displayNameFor(interface->prefs.get(), interface->bsdName);
}

// Only handles obtained from a service carry a configuration. It is absent once that service is
// gone from the session or has none stored.
std::optional<QVariantMap> networkInterfaceGetConfiguration(const NetworkInterfaceRef& interface)
{
    if (!interface || interface->origin != NetworkInterfaceObject::Origin::Service)
        return std::nullopt;
    const detail::ServiceData* s = interface->prefs->service(interface->serviceID, interface->slot);
    if (!s || !s->interfaceConfiguration)
        return std::nullopt;
    return s->interfaceConfiguration->toVariantMap();
}

// Passing std::nullopt removes the stored configuration. A handle not from a service, or one whose
// service was removed, is refused with kStatusInvalidArgument.
bool networkInterfaceSetConfiguration(
    const NetworkInterfaceRef& interface, const std::optional<QVariantMap>& configuration)
{
    if (!interface || interface->origin != NetworkInterfaceObject::Origin::Service
        || !interface->prefs->service(interface->serviceID, interface->slot)) {
        detail::setError(kStatusInvalidArgument);
        return false;
    }
    detail::ServiceData* s = interface->prefs->mutableService(interface->serviceID);
    if (configuration)
        s->interfaceConfiguration = QJsonObject::fromVariantMap(*configuration);
    else
        s->interfaceConfiguration.reset();
    detail::clearError();
    return true;
}

bool networkInterfaceCopyMTU(
    const NetworkInterfaceRef& interface, int* current, int* minimum, int* maximum)
{
    const auto hardware = interfaceHardware(interface);
    if (!interface || !hardware)
        return false;
    int cur = 0, lo = 0, hi = 0;
    // For a VLAN, current is fixed at 1500 and minimum at 1280. Maximum is the attached parent's
    // maximum, or 1500 when the parent reports none: a parent with 9000 gives 1280–9000.
    if (const auto vlan = vlanBehind(interface)) {
        // A VLAN runs while its parent is attached; its frames fit inside the parent's.
        const HardwareInterfaceFacts* parent = attachedFacts(*hardware, vlan->physical);
        if (!parent) {
            detail::setError(kStatusNoKey);
            return false;
        }
        cur = 1500;
        lo = 1280;
        hi = parent->mtuMaximum.value_or(1500);
    } else {
        const HardwareInterfaceFacts* f = attachedFacts(*hardware, interface->bsdName);
        // When any of the three driver MTU facts is missing, the call gives kStatusNoKey and no
        // partial answer.
        if (!f || !f->mtuCurrent || !f->mtuMinimum || !f->mtuMaximum) {
            detail::setError(kStatusNoKey);
            return false;
        }
        cur = *f->mtuCurrent;
        lo = *f->mtuMinimum;
        hi = *f->mtuMaximum;
    }
    // The running MTU is the one the service's interface configuration asks for, when it fits.
    if (const auto config = networkInterfaceGetConfiguration(interface)) {
        const std::optional<qint64> wanted = wholeNumber(config->value(kPropNetEthernetMTU));
        if (wanted && *wanted >= lo && *wanted <= hi)
            cur = int(*wanted);
    }
    if (current)
        *current = cur;
    if (minimum)
        *minimum = lo;
    if (maximum)
        *maximum = hi;
    detail::clearError();
    return true;
}

bool networkInterfaceCopyMediaOptions(const NetworkInterfaceRef& interface, QVariant* current,
    QVariant* active, QVariant* available, bool /*filter*/)
{
    const auto hardware = interfaceHardware(interface);
    // VLANs have no media options, so the call is refused. The filter argument is not used.
    if (!interface || !hardware || vlanBehind(interface))
        return false;
    const HardwareInterfaceFacts* f = attachedFacts(*hardware, interface->bsdName);
    if (!f || f->media.isEmpty()) {
        detail::setError(kStatusNoKey);
        return false;
    }
    QVariantMap activeMap;
    // The active map stays empty when the driver reports no active subtype.
    if (f->activeSubType) {
        activeMap.insert(kPropNetEthernetMediaSubType, *f->activeSubType);
        activeMap.insert(kPropNetEthernetMediaOptions, f->activeOptions);
    }
    if (available) {
        QVariantList list;
        // Makes one entry per subtype and option set. A subtype offering three option sets appears
        // three times.
        for (const MediaChoice& choice : f->media)
            for (const QStringList& options : choice.options)
                list.append(QVariantMap{{kPropNetEthernetMediaSubType, choice.subType},
                    {kPropNetEthernetMediaOptions, options}});
        *available = list;
    }
    if (active)
        *active = activeMap;
    if (current) {
        QVariantMap chosen = activeMap;
        // A subtype in the service configuration replaces the active choice entirely. Its options
        // default to an empty list when only a subtype is stored. A configuration without a
        // subtype leaves the active map.
        if (const auto config = networkInterfaceGetConfiguration(interface)) {
            if (config->contains(kPropNetEthernetMediaSubType)) {
                chosen.clear();
                chosen.insert(
                    kPropNetEthernetMediaSubType, config->value(kPropNetEthernetMediaSubType));
                chosen.insert(kPropNetEthernetMediaOptions,
                    config->value(kPropNetEthernetMediaOptions, QStringList()));
            }
        }
        *current = chosen;
    }
    detail::clearError();
    return true;
}

// Keeps subtypes in first-seen order, without repeats, and skips entries with an empty or missing
// subtype: [{A},{A},{B}] gives [A, B].
QVariant networkInterfaceCopyMediaSubTypes(const QVariant& available)
{
    if (available.typeId() != QMetaType::QVariantList)
        return {};
    QVariantList subtypes;
    QSet<QString> seen;
    for (const QVariant& entry : available.toList()) {
        const QString subtype = entry.toMap().value(kPropNetEthernetMediaSubType).toString();
        if (!subtype.isEmpty() && !seen.contains(subtype)) {
            seen.insert(subtype);
            subtypes.append(subtype);
        }
    }
    return subtypes;
}

// Returns one list of option texts per matching entry, in order. A subtype not found gives an
// empty list, not an invalid variant.
QVariant networkInterfaceCopyMediaSubTypeOptions(const QVariant& available, const QString& subtype)
{
    if (available.typeId() != QMetaType::QVariantList)
        return {};
    QVariantList options;
    for (const QVariant& entry : available.toList()) {
        const QVariantMap map = entry.toMap();
        if (map.value(kPropNetEthernetMediaSubType).toString() != subtype)
            continue;
        QVariantList list;
        for (const QString& option : map.value(kPropNetEthernetMediaOptions).toStringList())
            list.append(option);
        options.append(QVariant(list));
    }
    return options;
}

} // namespace platform
