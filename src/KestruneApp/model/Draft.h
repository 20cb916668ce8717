#pragma once
// One VLAN the user means to build, as typed on the "Add VLANs" tab. Every text is kept as
// typed; the tag as a number, the name the VLAN is built with and its IPv4 settings are
// derived on demand. In Manual mode the address follows the address plan until the user
// types one of their own.
//
// Each field x signals xChanged() only when its value really changes, then changed(); the mode
// signals modeValueChanged(), since modeChanged(plan) is the row's own operation.

#include "model/IPFields.h"

#include "VLANKit/AddressPlan.h"
#include "VLANKit/Models.h"
#include "VLANKit/Profile.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class Draft : public QObject
{
    Q_OBJECT

public:
    Draft(const QString& tag, const QString& name);
    // The row a project entry fills: its texts as the entry has them, and its address the
    // user's own, so that it stays until the user empties the field. It is built on or off,
    // and with IPv4 Off, as the entry has it.
    static std::shared_ptr<Draft> fromEntry(const ProfileEntry& entry);

    const QUuid& id() const { return m_id; }

    const QString& tag() const { return m_tag; }
    void setTag(const QString& tag);
    const QString& name() const { return m_name; }
    void setName(const QString& name);
    IPMode mode() const { return m_mode; }
    void setMode(IPMode mode);
    const QString& address() const { return m_address; }
    void setAddress(const QString& address);
    const QString& subnetMask() const { return m_subnetMask; }
    void setSubnetMask(const QString& subnetMask);
    const QString& router() const { return m_router; }
    void setRouter(const QString& router);
    const QString& dns() const { return m_dns; }
    void setDns(const QString& dns);
    // Whether the VLAN is built turned on: a row typed by hand always is.
    bool enabled() const { return m_enabled; }
    bool autoAddress() const { return m_autoAddress; }
    // The row sets it as the address is typed; rows filled from a project start without it.
    void setAutoAddress(bool autoAddress);

    // The tag read as a whole number (no range check).
    std::optional<qint64> tagValue() const;
    // The name the VLAN is built with: the tag in front, once.
    QString effectiveName() const;
    IPConfig ipConfig() const;
    // The project entry the row builds; absent while the tag is not a whole number.
    std::optional<ProfileEntry> entry() const;
    // Tag, name and address are all empty after trimming spaces and tabs.
    bool isBlank() const;

    // A Manual row takes the plan's mask (into an empty mask) and, while it follows the
    // plan, the plan's address for its tag.
    void applyPlan(const AddressPlan& plan);
    // After `mode` changed: leaving Manual puts the manual texts aside, returning brings
    // them back before the plan is applied.
    void modeChanged(const AddressPlan& plan);
    // After `address` changed: an address of the user's own stops the following; an empty
    // one resumes it.
    void reconcileAddressOwnership(const AddressPlan& plan);

Q_SIGNALS:
    void tagChanged();
    void nameChanged();
    void modeValueChanged();
    void addressChanged();
    void subnetMaskChanged();
    void routerChanged();
    void dnsChanged();
    void autoAddressChanged();
    // After any of the signals above.
    void changed();

private:
    friend class ManualStash;

    void assign(QString& field, const QString& value, void (Draft::*signal)());
    // Address, mask, router and DNS.
    IPFields manualTexts() const;
    void setManualTexts(const IPFields& texts);

    const QUuid m_id;
    QString m_tag;
    QString m_name;
    IPMode m_mode = IPMode::dhcp;
    QString m_address;
    QString m_subnetMask;
    QString m_router;
    QString m_dns;
    bool m_autoAddress = true;
    bool m_enabled = true;
    ManualStash m_stash;
    // Whether the address put aside with the texts followed the plan.
    std::optional<bool> m_stashedAutoAddress;
};

using DraftPtr = std::shared_ptr<Draft>;
