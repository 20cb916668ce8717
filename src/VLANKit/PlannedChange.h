#pragma once
// One change to the network configuration, and the ordered plan of an operation. Each change
// has a plan line (summary) shown before anything is written and a result line (completed).

#include "VLANKit/Models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

struct PlannedChange {
    struct CreateVLAN {
        qint64 tag = 0;
        QString name;
        IPConfig ip;
        bool enabled = true;
    };
    struct Reparent {
        VLANRecord record;
        QString from;
        QString to;
    };
    struct Retag {
        qint64 tag = 0;
        QString bsdName;
        QString name;
        IPConfig from;
        IPConfig to;
    };
    struct SetEnabled {
        qint64 tag = 0;
        QString bsdName;
        QString name;
        bool enabled = false;
    };
    struct RemoveVLAN {
        qint64 tag = 0;
        QString name;
        QString bsdName;
    };
    struct Rename {
        qint64 tag = 0;
        QString bsdName;
        QString from;
        QString to;
    };
    struct AddService {
        qint64 tag = 0;
        QString bsdName;
        QString name;
    };
    struct SetServiceIP {
        QString serviceID;
        QString name;
        IPConfig from;
        IPConfig to;
    };
    struct SetServiceEnabled {
        QString serviceID;
        QString name;
        bool enabled = false;
    };
    struct SetIPv6 {
        QString serviceID;
        QString name;
        IPv6Mode from = IPv6Mode::unknown;
        IPv6Mode to = IPv6Mode::unknown;
    };
    struct SetDNS {
        QString serviceID;
        QString name;
        QStringList servers;
        QStringList searchDomains;
    };
    struct RenameAdapter {
        QString bsdName;
        QString from;
        QString to;
    };
    struct AddAdapterService {
        QString bsdName;
        QString name;
    };
    struct RemoveService {
        QString serviceID;
        QString name;
    };
    struct SetHardware {
        QString serviceID;
        QString name;
        HardwareSettings from;
        HardwareSettings to;
    };

    using Case = std::variant<CreateVLAN, Reparent, Retag, SetEnabled, RemoveVLAN, Rename,
        AddService, SetServiceIP, SetServiceEnabled, SetIPv6, SetDNS, RenameAdapter,
        AddAdapterService, RemoveService, SetHardware>;

    // Kind numbers follow the order of the alternatives above.
    enum class Kind {
        createVLAN,
        reparent,
        retag,
        setEnabled,
        removeVLAN,
        rename,
        addService,
        setServiceIP,
        setServiceEnabled,
        setIPv6,
        setDNS,
        renameAdapter,
        addAdapterService,
        removeService,
        setHardware,
    };

    Case value;

    // Spelled out: clang cannot default it while the case structs are still incomplete.
    PlannedChange()
        : value(CreateVLAN{})
    {
    }
    // Any case converts to a change: `changes.append(PlannedChange::RemoveVLAN{…})`.
    template <typename C>
    requires std::is_constructible_v<Case, C&&> PlannedChange(C&& change)
        : value(std::forward<C>(change))
    {
    }

    Kind kind() const { return static_cast<Kind>(value.index()); }
    template <typename C> const C* as() const { return std::get_if<C>(&value); }

    // The plan line: "CREATE  1010  1010 - Control  →  DHCP" …
    QString summary() const;
    // The past-tense result line: "Built 1010 - Control." …
    QString completed() const;
};

struct Plan {
    QString adapterBSD; // the adapter a build is aimed at; "—" for edits
    QList<PlannedChange> changes;

    bool isEmpty() const { return changes.isEmpty(); }
};
