#pragma once
// This Mac as project rosters see it: its name and a short id derived from the platform UUID
// (the UUID itself is never kept).

#include <QString>

#include <optional>

struct HostAssignment;

struct MachineIdentity {
    QString name;
    QString id; // 12 lower-case hexadecimal characters, or empty

    // Worked out afresh on every call.
    static MachineIdentity current();
    // The first six bytes of the SHA-256 digest of the UUID text, in hexadecimal; empty
    // when there is no UUID.
    static QString mark(const std::optional<QString>& hardwareUUID);

    // The entry is this machine's.
    bool made(const HostAssignment& claim) const;
    // The entry has no machine id but this machine's name (and this machine has an id).
    bool mayHaveMade(const HostAssignment& claim) const;
    // The entry is another machine's.
    bool didNotMake(const HostAssignment& claim) const;

    bool operator==(const MachineIdentity&) const = default;
};
