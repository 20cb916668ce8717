/*
 * Helpers shared by the platform tests. writableSession creates an authorization and copies the
 * network rights before opening a session that may commit. ethernet builds hardware facts in code
 * with fixed MTUs. The other helpers wrap lookups of interfaces, setup of services, IPv4 settings,
 * VLAN names and commit-then-apply. tool runs the administration program and collects its output.
 */
#pragma once
// Helpers shared by the platform tests: sessions that may commit, and a small machine built
// in code.

#include "TestSupport.h"
#include "platform/DynamicStore.h"
#include "platform/InterfaceIndex.h"
#include "platform/NetworkPreferences.h"
#include "platform/SystemRoot.h"

#include <QProcess>
#include <QString>

namespace platformtest
{

using testsupport::readFile;
using testsupport::spin;
using testsupport::spinUntil;
using testsupport::writeFile;

// Returns nullptr at the first step that fails, so a denial planted in the machine makes it null.
// Callers can assert on the result.
inline platform::PreferencesRef writableSession()
{
    platform::AuthorizationRef auth;
    if (platform::authorizationCreate({}, 0, &auth) != 0)
        return nullptr;
    if (platform::authorizationCopyRights(
            auth, {QStringLiteral("system.preferences.network")}, 0x13)
        != 0)
        return nullptr;
    return platform::preferencesCreateWithAuthorization(QStringLiteral("test"), {}, auth);
}

inline platform::HardwareInterfaceFacts ethernet(
    const QString& bsd, bool dhcpOnLink = false, QList<int> dhcpTags = {})
{
    // The current MTU of 1500 lies inside the 1280 to 9000 range, so the facts are consistent with
    // each other.
    platform::HardwareInterfaceFacts f;
    f.bsdName = bsd;
    f.displayName = QStringLiteral("Ethernet ") + bsd;
    f.dhcpOnLink = dhcpOnLink;
    f.dhcpTags = dhcpTags;
    f.mtuCurrent = 1500;
    f.mtuMinimum = 1280;
    f.mtuMaximum = 9000;
    return f;
}

inline platform::NetworkInterfaceRef interfaceNamed(
    const std::optional<std::vector<platform::NetworkInterfaceRef>>& all, const QString& bsd)
{
    // Returns nullptr when the list is absent or holds no interface with that BSD name. If several
    // match, the first one wins.
    if (!all)
        return nullptr;
    for (const auto& iface : *all)
        if (platform::networkInterfaceGetBSDName(iface) == bsd)
            return iface;
    return nullptr;
}

// Looks only among the interfaces that can carry a VLAN. attachedInterface looks among all
// interfaces.
inline platform::NetworkInterfaceRef capableInterface(const QString& bsd)
{
    return interfaceNamed(platform::vlanInterfaceCopyAvailablePhysicalInterfaces(), bsd);
}

inline platform::NetworkInterfaceRef attachedInterface(const QString& bsd)
{
    return interfaceNamed(platform::networkInterfaceCopyAll(), bsd);
}

// A new service on `iface` with the default protocols, added to the current set.
inline platform::NetworkServiceRef addService(const platform::PreferencesRef& prefs,
    const platform::NetworkInterfaceRef& iface, const QString& name)
{
    // Returns nullptr if creating the service, setting its defaults or adding it fails. The result
    // of setting the name is not checked.
    auto service = platform::networkServiceCreate(prefs, iface);
    if (!service || !platform::networkServiceEstablishDefaultConfiguration(service))
        return nullptr;
    platform::networkServiceSetName(service, name);
    if (!platform::networkSetAddService(platform::networkSetCopyCurrent(prefs), service))
        return nullptr;
    return service;
}

inline bool setIPv4(const platform::NetworkServiceRef& service, const QVariantMap& config)
{
    return platform::networkProtocolSetConfiguration(
        platform::networkServiceCopyProtocol(service, platform::kNetworkProtocolTypeIPv4), config);
}

// The BSD names of the session's VLAN interfaces, in platform order.
inline QStringList vlanNames(const platform::PreferencesRef& prefs)
{
    QStringList names;
    const auto vlans = platform::vlanInterfaceCopyAll(prefs);
    for (const auto& v : *vlans)
        names << *platform::networkInterfaceGetBSDName(v);
    return names;
}

inline bool commitAndApply(const platform::PreferencesRef& prefs)
{
    // && stops early, so apply never runs after a failed commit.
    return platform::preferencesCommitChanges(prefs) && platform::preferencesApplyChanges(prefs);
}

struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

// The platform's administration command, run as a person runs it.
inline ToolRun tool(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-system"), args);
    process.waitForFinished(10000);
    // A crash gives status -1 instead of an exit code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError())};
}

} // namespace platformtest
