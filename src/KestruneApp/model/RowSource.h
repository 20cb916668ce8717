#pragma once
// The configuration snapshot a row of the Current tab starts from: an adapter's service in
// the Location in use, or a VLAN on the Mac with its service there, if any.

#include "VLANKit/Models.h"

#include <QString>
#include <QStringList>

#include <optional>

struct RowSource {
    enum class Kind { adapter, vlan };

    Kind kind = Kind::adapter;
    // The service ID of an adapter row, the VLAN interface's BSD name of a VLAN row; a row's
    // identity across reloads.
    QString id;
    std::optional<QString> serviceID;
    QString device;
    std::optional<qint64> tag;
    QString name;
    // The BSD name of the adapter a VLAN sits on; empty for an adapter row.
    QString parent;
    bool attached = false;
    IPConfig ip;
    IPv6Mode ipv6 = IPv6Mode::automatic;
    QStringList searchDomains;
    bool enabled = false;
    HardwareSettings hardware;
    std::optional<VLANRecord> vlan;

    // The same stored configuration: every field but `attached` and `vlan`.
    bool sameSettings(const RowSource& other) const;

    bool operator==(const RowSource&) const = default;
};
