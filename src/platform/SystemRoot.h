#pragma once
// The emulated machine as its administrator sees it: where it lives, the sample machine,
// adapters going in and out, links going up and down, the authorization answer and injected
// faults, a readable description, and what tests use to build a machine of their own.
//
// A system root holds preferences.json (the network preferences), hardware.json (the machine)
// and state.json (the running system, derived by the platform). Every change here is written
// atomically under the root's lock, and every hardware change re-derives state.json, so that
// watch sessions in any process see it. Operations that can fail return the reason as one
// line of text, std::nullopt on success.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform
{

// One media subtype a driver offers, with the option lists it takes ({} = no options).
struct MediaChoice {
    QString subType;
    QList<QStringList> options;
    bool operator==(const MediaChoice&) const = default;
};

// The facts of one hardware interface of the emulated machine.
struct HardwareInterfaceFacts {
    QString bsdName;
    QString type = QStringLiteral("Ethernet"); // Ethernet, IEEE80211, or any other kind
    QString displayName; // the localized display name
    bool canCarryVLAN = true;
    bool canHostService = true;
    bool attached = true;
    bool linkUp = true;
    bool dhcpOnLink = false; // a DHCP server answers on the untagged link
    QList<int> dhcpTags; // ... and on these VLAN tags of it
    bool internet = false; // the link reaches the internet (shown, informative)
    // The driver's frame-size answer; absent when the driver does not answer.
    std::optional<int> mtuCurrent;
    std::optional<int> mtuMinimum;
    std::optional<int> mtuMaximum;
    // The driver's media answer; no answer when `media` is empty.
    QList<MediaChoice> media;
    std::optional<QString> activeSubType;
    QStringList activeOptions;
    bool operator==(const HardwareInterfaceFacts&) const = default;
};

// The facts of the machine itself.
struct MachineFacts {
    QString computerName; // empty: none
    QString hostName;
    QString platformUUID; // empty: none
    bool operator==(const MachineFacts&) const = default;
};

enum class FaultPoint { Commit, Apply };

class SystemRoot
{
public:
    // The root every platform call works on: $KESTRUNE_SYSTEM_ROOT, read on every call, else
    // $XDG_DATA_HOME/Kestrune/system (~/.local/share/Kestrune/system).
    static QString currentPath();

    // The root at currentPath().
    SystemRoot();
    explicit SystemRoot(QString path);

    const QString& path() const { return m_path; }

    // Seeds the sample machine when the root holds no machine at all, derives state.json when
    // only that is missing, and checks that the files can be read. Never overwrites a file.
    std::optional<QString> ensureMachine() const;
    // Replaces whatever the root holds by the sample machine.
    std::optional<QString> reset() const;
    // Replaces whatever the root holds by a machine with the given facts, no interfaces, and
    // one empty Location "Automatic" that is current (the start of a test's own machine).
    std::optional<QString> makeBlankMachine(const MachineFacts& facts = {}) const;

    // ---- Hardware --------------------------------------------------------------------------
    // Adds the interface, or replaces the one with the same BSD name.
    std::optional<QString> addInterface(const HardwareInterfaceFacts& facts) const;
    std::optional<QString> removeInterface(const QString& bsdName) const;
    std::optional<QString> setAttached(const QString& bsdName, bool attached) const;
    std::optional<QString> setLinkUp(const QString& bsdName, bool up) const;
    std::optional<QString> setDHCP(
        const QString& bsdName, bool onLink, const QList<int>& tags) const;
    std::optional<QString> setMachineFacts(const MachineFacts& facts) const;
    // Absent when the machine cannot be read (`error` then tells why, when given).
    std::optional<QList<HardwareInterfaceFacts>> interfaces(QString* error = nullptr) const;
    std::optional<MachineFacts> machineFacts(QString* error = nullptr) const;

    // ---- Authorization and faults ------------------------------------------------------------
    // 0 grants the network right; errAuthorizationDenied (-60005), errAuthorizationCanceled
    // (-60006) or any other status refuse it with that status.
    std::optional<QString> setAuthorizationAnswer(int status) const;
    std::optional<int> authorizationAnswer(QString* error = nullptr) const;
    // A fault makes every later commit (or apply) fail with `text` until it is cleared
    // (std::nullopt). The failing call reports kStatusFailed, and errorString() gives `text`.
    std::optional<QString> setFault(FaultPoint point, const std::optional<QString>& text) const;

    // ---- The running system ------------------------------------------------------------------
    // Derives state.json afresh from the committed preferences and the hardware.
    std::optional<QString> deriveState() const;

    // The machine, its Locations with their services in order, its VLANs and the live state,
    // as readable text. Absent when the root cannot be read (`error` tells why).
    std::optional<QString> showText(QString* error = nullptr) const;

private:
    QString m_path;
};

// Parses "allow", "deny", "cancel" or a whole number into an authorization status.
std::optional<int> parseAuthorizationAnswer(const QString& text);
QString authorizationAnswerText(int status);

} // namespace platform
