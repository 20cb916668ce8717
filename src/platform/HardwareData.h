#pragma once
// Private: the machine itself (hardware.json) and the running system (state.json), with the
// caches that let hot paths (interface existence, driver answers) read them cheaply.
//
// hardware.json: { "ComputerName", "HostName", "PlatformUUID",
//   "Authorization": "allow" | "deny" | "cancel" | status number,
//   "Faults": { "Commit": text, "Apply": text },
//   "Interfaces": [ { "DeviceName", "Type", "DisplayName", "CanCarryVLAN", "CanHostService",
//       "Attached", "LinkUp", "Internet", "DHCP": { "OnLink": flag, "Tags": [10, 20] },
//       "MTU": { "Current", "Minimum", "Maximum" },
//       "Media": { "Available": [ { "MediaSubType", "MediaOptions": [[...], ...] } ],
//                  "Active": { "MediaSubType", "MediaOptions": [...] } } } ] }
// state.json: { "<dynamic store key>": { ...value... }, ... }

#include "PlatformFiles.h"
#include "PreferencesData.h"
#include "SystemRoot.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace platform::detail
{

struct HardwareData {
    MachineFacts machine;
    int authorization = 0;
    std::optional<QString> commitFault;
    std::optional<QString> applyFault;
    QList<HardwareInterfaceFacts> interfaces;
    QHash<QString, int> index; // BSD name -> position in `interfaces`
    QJsonObject raw;

    const HardwareInterfaceFacts* find(const QString& bsdName) const;
    HardwareInterfaceFacts* find(const QString& bsdName);
    void reindex();
};

HardwareData hardwareFromJson(const QJsonObject& object); // throws ShapeError
QByteArray hardwareToBytes(const HardwareData& data);

// The running system: key -> value dictionary, plus the interfaces that exist now.
struct StateData {
    QJsonObject keys;
    QHash<QString, unsigned> interfaceIndex; // BSD name -> index (from 1)
};
StateData stateFromJson(const QJsonObject& object);

// Cached reads, re-read only when the file changed. Absent: `error` tells why. These do not
// seed; call ensureMachineFiles() first where a missing machine should be seeded. A damaged
// or missing state.json is derived again.
std::shared_ptr<const HardwareData> loadHardware(const QString& root, QString* error);
std::shared_ptr<const StateData> loadState(const QString& root, QString* error);
// The committed preferences of the root (cached likewise).
std::shared_ptr<const PreferencesData> loadCommittedPreferences(
    const QString& root, QString* error);
std::shared_ptr<const PreferencesData> loadPreferencesFile(const QString& path, QString* error);
// Tells the cache what a commit just wrote (call with the root locked, right after writing),
// so that apply and later sessions of this process need not parse it again.
void rememberPreferences(const QString& path, const PreferencesData& data);

// The message for the environment's root when the variable naming it is not valid UTF-8 (Qt
// would read it as another folder); absent for any other root.
std::optional<QString> rootPathProblem(const QString& root);
// The first use of a root in this process: refuses a root path that is not valid UTF-8 and
// removes what a killed writer left in it. Absent on success.
std::optional<QString> openRoot(const QString& root);
// Opens the root, seeds an empty one (or finishes a seeding that was stopped midway), derives
// a missing state.json; absent on success.
std::optional<QString> ensureMachineFiles(const QString& root);

// The emulated configuration daemon: state.json from the committed preferences and the
// hardware. Call with the root locked. Writes only when the state changed.
std::optional<QString> deriveStateLocked(const QString& root, bool rewrite = false);
QJsonObject deriveState(const PreferencesData& prefs, const HardwareData& hardware);

// The sample machine.
HardwareData sampleHardware();
PreferencesData samplePreferences(const HardwareData& hardware);
MachineFacts hostMachineFacts();

} // namespace platform::detail
