/*
 * Projects committed preferences into store keys. The Setup:/ root names the current set and lists
 * every set. The global IPv4 key carries the current set's service order. Each service of the
 * current set gets a base key, an Interface key and one key per protocol, and every VLAN gets a
 * key of its own. addStateKeys layers state keys over such a map, and changedKeys compares two
 * such maps key by key.
 */
#include "SetupKeys.h"

#include <QJsonArray>
#include <QJsonObject>

namespace platform::detail
{

namespace
{

const QString kSetupService = QStringLiteral("Setup:/Network/Service/");

void addServiceKeys(const ServiceData& s, StoreKeys& keys)
{
    // Keys hang under Setup:/Network/Service/<id>. A service without a name leaves UserDefinedName
    // out rather than writing null.
    const QString base = kSetupService + s.id;
    QJsonObject service{{QStringLiteral("Enabled"), s.enabled}};
    if (s.name)
        service.insert(QStringLiteral("UserDefinedName"), *s.name);
    keys.insert(base, service);
    // Only services bound to a device get an Interface key.
    if (s.interfaceBSD) {
        QJsonObject iface{{QStringLiteral("DeviceName"), *s.interfaceBSD},
            {QStringLiteral("Type"), s.interfaceType}};
        if (s.interfaceConfiguration)
            iface.insert(QStringLiteral("Configuration"), s.interfaceConfiguration->object());
        keys.insert(base + QStringLiteral("/Interface"), iface);
    }
    for (const ProtocolData& p : s.protocols) {
        QJsonObject protocol{{QStringLiteral("Enabled"), p.enabled}};
        if (p.configuration)
            protocol.insert(QStringLiteral("Configuration"), p.configuration->object());
        // Protocols of the same type share one key, so a later one replaces an earlier one.
        keys.insert(base + QLatin1Char('/') + p.type, protocol);
    }
}

} // namespace

StoreKeys setupKeys(const PreferencesData& prefs)
{
    StoreKeys keys;
    QJsonArray sets;
    for (const SetData& set : prefs.sets)
        sets.append(QJsonObject{{QStringLiteral("SetID"), set.id},
            {QStringLiteral("Name"), set.name ? QJsonValue(*set.name) : QJsonValue()}});
    // With no current set, CurrentSet is an empty string, ServiceOrder is an empty array and no
    // service keys are written.
    keys.insert(QStringLiteral("Setup:/"),
        QJsonObject{{QStringLiteral("CurrentSet"), prefs.currentSetID.value_or(QString())},
            {QStringLiteral("Sets"), sets}});
    const SetData* current = prefs.currentSetID ? prefs.set(*prefs.currentSetID) : nullptr;
    keys.insert(QStringLiteral("Setup:/Network/Global/IPv4"),
        QJsonObject{{QStringLiteral("ServiceOrder"),
            current && current->serviceOrder ? QJsonArray::fromVariantList(*current->serviceOrder)
                                             : QJsonArray()}});
    if (current) {
        // IDs listed in the set that have no service record are skipped.
        for (const QString& id : current->services) {
            const auto it = prefs.services.constFind(id);
            if (it != prefs.services.constEnd())
                addServiceKeys(*it, keys);
        }
    }
    for (const VLANData& v : prefs.vlans) {
        QJsonObject vlan{
            {QStringLiteral("Tag"), v.tag}, {QStringLiteral("PhysicalDevice"), v.physical}};
        if (v.displayName)
            vlan.insert(QStringLiteral("UserDefinedName"), *v.displayName);
        keys.insert(
            QStringLiteral("Setup:/Network/Interface/") + v.bsdName + QStringLiteral("/VLAN"),
            vlan);
    }
    return keys;
}

void addStateKeys(const StateData& state, StoreKeys& keys)
{
    // Insert replaces, so a state key equal to an existing key wins.
    for (auto it = state.keys.constBegin(); it != state.keys.constEnd(); ++it)
        keys.insert(it.key(), it.value());
}

QStringList changedKeys(const StoreKeys& before, const StoreKeys& after)
{
    QStringList changed;
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        const auto old = before.constFind(it.key());
        if (old == before.constEnd() || *old != it.value())
            changed.append(it.key());
    }
    // The second pass adds keys found only in before. Sorting makes the result independent of hash
    // order.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        if (!after.contains(it.key()))
            changed.append(it.key());
    changed.sort();
    return changed;
}

} // namespace platform::detail
