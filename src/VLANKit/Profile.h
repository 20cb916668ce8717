#pragma once
// A project: VLAN definitions that travel between machines, with the roster of the host
// octets the machines sharing it have claimed.

#include "VLANKit/Models.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

struct MachineIdentity;

struct ProfileEntry {
    qint64 tag = 0;
    QString name; // without the adapter label
    IPConfig ip;
    bool enabled = true;
    // The keys of the entry's object that this version does not read (a newer version's or
    // another tool's), kept so that writing the project back loses none of them.
    QJsonObject unreadKeys{};
};

// One machine's claim of a host octet; identified by host.
struct HostAssignment {
    QString host;
    QString machine;
    std::optional<QString> machineID;
    // As on an entry; not part of what makes two claims the same.
    QJsonObject unreadKeys{};

    const QString& id() const { return host; }
    // Whether this entry holds the given (trimmed) host: the same number when both read as
    // one ("012", "+12" and "12" are one host), else the same text.
    bool holds(const QString& other) const { return sameHost(host, other); }
    static bool sameHost(const QString& a, const QString& b);
    // A host as it is claimed and written: trimmed, and the number alone (no sign, no
    // leading zero) when it reads as one.
    static QString canonicalHost(const QString& host);
    bool operator==(const HostAssignment& other) const
    {
        return host == other.host && machine == other.machine && machineID == other.machineID;
    }
};

struct Profile {
    // A machine's standing in a roster.
    struct Claim {
        struct Own {
            HostAssignment assignment;
            bool operator==(const Own&) const = default;
        };
        struct SameName {
            HostAssignment assignment;
            bool operator==(const SameName&) const = default;
        };
        struct None {
            bool operator==(const None&) const = default;
        };
        using Case = std::variant<Own, SameName, None>;
        enum class Kind { own, sameName, none };

        Case value = None{};

        Kind kind() const { return static_cast<Kind>(value.index()); }
        // The entry of `own` or `sameName`; none for `none`.
        const HostAssignment* assignment() const;
        bool operator==(const Claim&) const = default;
    };

    QString name;
    std::optional<QString> note;
    std::optional<QString> capturedFrom;
    std::optional<QString> hostOctet;
    std::optional<QString> addressPrefix;
    std::optional<QList<HostAssignment>> assignments;
    QList<ProfileEntry> entries;
    // The top-level keys of the file that this version does not read, kept as on an entry.
    QJsonObject unreadKeys{};

    // name "#" tags joined by ",".
    QString id() const;
    // assignments sorted stably by host read as a number (not a number counts as 0).
    QList<HostAssignment> roster() const;
    // The host octet to offer another machine; empty when none is free.
    QString suggestedHost() const;
    Claim claim(const MachineIdentity& machine) const;
    // The first roster entry holding the (trimmed) host that the machine did not make.
    std::optional<HostAssignment> otherMachine(
        const QString& takingHost, const MachineIdentity& than) const;
    // The machine name of the first roster entry holding the (trimmed) host.
    std::optional<QString> machine(const QString& takingHost) const;
    // A copy with this machine's claim of the host recorded. The claim keeps the unread keys
    // of the entry it replaces on the same host.
    Profile recording(const MachineIdentity& machine, const QString& host) const;
    // The profile to write over an existing project file: its roster wins, and the keys it
    // holds that this version does not read stay, at the top and in each entry of the same
    // tag.
    Profile saving(const std::optional<Profile>& over, const MachineIdentity& machine,
        const QString& host) const;
    std::optional<QString> detectedHostOctet() const;
    bool hasManualAddresses() const;
    // A copy with its manual addresses moved to another host octet.
    Profile rehosted(const QString& host) const;
};
