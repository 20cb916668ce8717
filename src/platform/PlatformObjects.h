#pragma once
// Private: the objects behind the platform's handles, and the last-error record.

#include "HardwareData.h"
#include "NetworkPreferences.h"
#include "PreferencesData.h"

#include <QSet>
#include <QString>

#include <optional>

namespace platform
{

// A handle's memory of where its service's record lies, valid while the session's table of
// services keeps its layout, so that a run of calls on one handle looks the ID up once.
struct ServiceSlot {
    const detail::ServiceData* data = nullptr;
    quint64 layout = 0;
};

class PreferencesObject
{
public:
    QString name;
    QString root; // the system root, empty for a session on a file of its own
    QString file;
    bool writable = false;
    qint64 snapshotGeneration = 0;
    detail::PreferencesData data;
    // Counts the staged changes, so that callers may keep what they derived from the session
    // for as long as it stays as it was.
    quint64 revision = 0;

    // VLAN bookkeeping, built on first use: the vlanN numbers taken, the lowest number that
    // may be free, and the "device/tag" pairs in use.
    bool vlanBooksReady = false;
    QSet<int> usedNumbers;
    int lowestFreeHint = 0;
    QHash<QString, int> tagsInUse; // "device#tag" -> how many VLANs carry it
    void prepareVLANBooks();
    static QString tagKey(const QString& physical, int tag);

    // Changes whenever a record of `data.services` may have moved: a service added or
    // removed, or the table copied away from a shared one. Values are unique in the process,
    // so a record copied from another session never matches.
    quint64 servicesLayout = freshLayout();
    void relayout() { servicesLayout = freshLayout(); }
    static quint64 freshLayout();
    // The machine as this session sees it, read on first use: one operation's many calls do
    // not read hardware.json again, and the next session reads it afresh.
    mutable std::shared_ptr<const detail::HardwareData> hardware;
    // The handles of that machine's interfaces, made on first request.
    mutable QHash<QString, NetworkInterfaceRef> machineInterfaces;

    const detail::ServiceData* service(const QString& id) const;
    const detail::ServiceData* service(const QString& id, ServiceSlot& slot) const;
    detail::ServiceData* mutableService(const QString& id); // marks it changed
    detail::SetData* mutableSet(const QString& id); // marks it changed
};

class NetworkSetObject
{
public:
    PreferencesRef prefs;
    QString id;
};

class NetworkServiceObject
{
public:
    PreferencesRef prefs;
    QString id;
    ServiceSlot slot;
    NetworkInterfaceRef interface; // its interface handle, made on first request
};

class NetworkProtocolObject
{
public:
    PreferencesRef prefs;
    QString serviceID;
    QString type;
    ServiceSlot slot;
};

class NetworkInterfaceObject
{
public:
    enum class Origin {
        Machine, // from the machine's interface lists
        SessionVLAN, // a VLAN interface of a preferences session
        Service, // the interface of a service, carrying its interface configuration
    };
    Origin origin = Origin::Machine;
    PreferencesRef prefs;
    QString bsdName;
    std::optional<QString> type;
    std::optional<QString> displayName; // Machine origin: as the machine gave it
    QString serviceID; // Service origin
    ServiceSlot slot; // Service origin
};

class AuthorizationObject
{
public:
    bool granted = false;
    bool freed = false;
};

namespace detail
{

void setError(int code, const QString& text = {});
void clearError();

// The root of the system a call works on, with its machine seeded; empty with the error set
// when the machine cannot be read.
QString readyRoot();

NetworkInterfaceRef machineInterface(const HardwareInterfaceFacts& facts);

} // namespace detail

} // namespace platform

namespace platform::detail
{

// The localized display name of the interface `bsdName` as `prefs` sees it: a VLAN of the
// session by its own name, a hardware interface by the machine's name for it.
std::optional<QString> displayNameFor(const PreferencesObject* prefs, const QString& bsdName);
// Whether a service on that interface can be given a default configuration.
bool canHostServiceOn(const PreferencesObject* prefs, const QString& bsdName);

} // namespace platform::detail

namespace platform::detail
{

// The machine of the current root (seeded when empty); null with the error set when it
// cannot be read.
std::shared_ptr<const HardwareData> currentHardware();
// The session's machine (see PreferencesObject::hardware); the current one without a session.
std::shared_ptr<const HardwareData> sessionHardware(const PreferencesObject* prefs);

} // namespace platform::detail
