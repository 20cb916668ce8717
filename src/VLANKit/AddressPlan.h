#pragma once
// The address plan of new VLANs: two leading octets, an optional fixed third octet (blank:
// derived from the tag), this Mac's host octet and the subnet mask, all held as typed.
// Persisted in the user defaults under "Kestrune.addressPlan".

#include "VLANKit/Models.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform
{
class UserDefaults;
}

struct AddressPlan {
    QString octet1 = QStringLiteral("192");
    QString octet2 = QStringLiteral("168");
    QString octet3;
    QString host;
    QString subnetMask = kDefaultSubnetMask.toString();

    static inline const QString defaultsKey = QStringLiteral("Kestrune.addressPlan");

    // A plan from a dotted prefix such as "192.168" or "192.168.10" (pieces taken as they are).
    static AddressPlan fromPrefix(const QString& prefix, const QString& host);

    // The stored plan; the defaults when nothing usable is stored. The older "prefix" form is
    // migrated and written back at once.
    static AddressPlan load(platform::UserDefaults& defaults);
    void save(platform::UserDefaults& defaults) const;

    // The stored form. decode throws VLANError when the data is not a JSON object or a key
    // holds something other than a string or null.
    QByteArray encode() const;
    static AddressPlan decode(const QByteArray& data);

    // What an empty mask field of a Manual row takes: this mask, or the default when it is
    // empty too.
    QString maskForEmptyField() const;
    // octet1 "." octet2 ["." octet3], as held.
    QString prefix() const;
    bool isUsable() const;
    bool pinsSubnet() const;
    static std::optional<qint64> thirdOctet(qint64 tag);
    static bool usesFallback(qint64 tag);
    std::optional<QString> address(std::optional<qint64> tag) const;
    // The address, or a pattern such as "192.168.—.N" that shows what is missing.
    QString example(qint64 tag) const;

    bool operator==(const AddressPlan&) const = default;
};
