/*
 * Writes an emulated machine under the system root `root` through the platform's preferences
 * calls. It makes a blank machine with an Ethernet and a Wi-Fi adapter, then the current set plus
 * "Office" and "Lab", with a service for each adapter in each set. Next come vlanCount VLANs on
 * the first listed interface, each with an IPv4-configured service in every set. Each set's
 * service order is then set, and the changes are committed and applied. KESTRUNE_SYSTEM_ROOT
 * points at `root` only while writing, and readFile and renew move the preferences file's bytes in
 * and out.
 */
#include "GeneratedMachine.h"

#include "platform/NetworkPreferences.h"
#include "platform/SystemRoot.h"

#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace platform;

namespace
{

[[noreturn]] void die(const QString& what)
{
    // Any failure ends the process here, with its message on stderr.
    std::fprintf(stderr, "writeGeneratedMachine: %s\n", qPrintable(what));
    std::abort();
}

void check(const std::optional<QString>& problem)
{
    if (problem)
        die(*problem);
}

HardwareInterfaceFacts adapter(const QString& bsd, const QString& type, const QString& name)
{
    HardwareInterfaceFacts f;
    f.bsdName = bsd;
    f.type = type;
    f.displayName = name;
    // Only Ethernet adapters may carry VLANs and allow an MTU up to 9000; any other type stops at
    // 1500.
    f.canCarryVLAN = type == kNetworkInterfaceTypeEthernet;
    f.dhcpOnLink = true;
    f.mtuCurrent = 1500;
    f.mtuMinimum = 1280;
    f.mtuMaximum = type == kNetworkInterfaceTypeEthernet ? 9000 : 1500;
    return f;
}

QVariantMap ipv4For(int tag)
{
    if (tag % 2)
        return {{kPropNetIPv4ConfigMethod, kValNetIPv4ConfigMethodDHCP}};
    const QString net = QStringLiteral("10.") + QString::number(tag >> 8) + QLatin1Char('.')
        + QString::number(tag & 0xff);
    return {{kPropNetIPv4ConfigMethod, kValNetIPv4ConfigMethodManual},
        {kPropNetIPv4Addresses, QStringList{QString(net + QStringLiteral(".2"))}},
        {kPropNetIPv4SubnetMasks, QStringList{QStringLiteral("255.255.255.0")}},
        {kPropNetIPv4Router, QString(net + QStringLiteral(".1"))}};
}

NetworkServiceRef serviceOn(const PreferencesRef& prefs, const NetworkSetRef& set,
    const NetworkInterfaceRef& iface, const QString& name)
{
    auto service = networkServiceCreate(prefs, iface);
    // The service must be made, given its default configuration and added to the set, or the run
    // dies; it is named only after all three succeed.
    if (!service || !networkServiceEstablishDefaultConfiguration(service)
        || !networkSetAddService(set, service))
        die(QStringLiteral("cannot make the service ") + name);
    networkServiceSetName(service, name);
    return service;
}

} // namespace

void writeGeneratedMachine(const QString& root, int vlanCount)
{
    // The old value is null when the variable was unset, which lets the end either unset the
    // variable or restore it.
    const QByteArray oldRoot = qgetenv("KESTRUNE_SYSTEM_ROOT");
    qputenv("KESTRUNE_SYSTEM_ROOT", root.toLocal8Bit());
    const SystemRoot system(root);
    check(system.makeBlankMachine({QStringLiteral("Bench"), QStringLiteral("bench"),
        QStringLiteral("00000000-0000-0000-0000-000000000001")}));
    check(system.addInterface(
        adapter(QStringLiteral("en0"), kNetworkInterfaceTypeEthernet, QStringLiteral("Ethernet"))));
    check(system.addInterface(
        adapter(QStringLiteral("en1"), kNetworkInterfaceTypeIEEE80211, QStringLiteral("Wi-Fi"))));

    AuthorizationRef auth;
    authorizationCreate({QStringLiteral("system.preferences.network")}, 0x13, &auth);
    const auto prefs = preferencesCreateWithAuthorization(QStringLiteral("bench"), {}, auth);
    if (!prefs)
        die(errorString(error()));
    std::vector<NetworkSetRef> sets{networkSetCopyCurrent(prefs)};
    for (const QString& name : {QStringLiteral("Office"), QStringLiteral("Lab")}) {
        sets.push_back(networkSetCreate(prefs));
        networkSetSetName(sets.back(), name);
    }
    const auto all = networkInterfaceCopyAll().value_or(std::vector<NetworkInterfaceRef>{});
    for (const auto& set : sets)
        for (const auto& iface : all)
            serviceOn(prefs, set, iface, *networkInterfaceGetLocalizedDisplayName(iface));
    // at() throws when no interface is listed, so the VLANs always have a parent.
    const NetworkInterfaceRef en0 = all.at(0);
    for (int tag = 1; tag <= vlanCount; ++tag) {
        const auto vlan = vlanInterfaceCreate(prefs, en0, QVariant(tag));
        if (!vlan)
            die(QStringLiteral("cannot make VLAN ") + QString::number(tag));
        const QString name
            = QStringLiteral("VLAN ") + QString::number(tag) + QStringLiteral(" (en0)");
        vlanInterfaceSetLocalizedDisplayName(vlan, name);
        for (const auto& set : sets) {
            const auto service = serviceOn(prefs, set, vlan, name);
            networkProtocolSetConfiguration(
                networkServiceCopyProtocol(service, kNetworkProtocolTypeIPv4), ipv4For(tag));
        }
    }
    for (const auto& set : sets) {
        QVariantList order;
        const auto services = networkSetCopyServices(set);
        // Each set's order is its services in the order the copy returns them.
        for (const auto& s : *services)
            order.append(*networkServiceGetServiceID(s));
        networkSetSetServiceOrder(set, order);
    }
    if (!preferencesCommitChanges(prefs) || !preferencesApplyChanges(prefs))
        die(errorString(error()));
    authorizationFree(auth, 0);
    if (oldRoot.isNull())
        qunsetenv("KESTRUNE_SYSTEM_ROOT");
    else
        qputenv("KESTRUNE_SYSTEM_ROOT", oldRoot);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void renew(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.commit();
}

GeneratedRoot::GeneratedRoot(int vlanCount)
{
    // writeGeneratedMachine leaves KESTRUNE_SYSTEM_ROOT as it found it, so it is set here after
    // the write to stay on this root, with a defaults file in the same temporary directory.
    writeGeneratedMachine(path, vlanCount);
    qputenv("KESTRUNE_SYSTEM_ROOT", path.toLocal8Bit());
    qputenv("KESTRUNE_DEFAULTS", (dir.path() + QStringLiteral("/defaults.json")).toLocal8Bit());
}
