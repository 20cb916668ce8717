#pragma once
// Which service holds which IPv4 address, made once per reload (or once per round of checks)
// so that each row finds the holder of its address in one look-up, never by a scan of every
// service: two interfaces given one address would both stop working.

#include "VLANKit/LiveState.h"
#include "VLANKit/Models.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class AddressHolders
{
public:
    struct Holder {
        // The service's ID, or a build row's id: what a holder is told apart from another by.
        QString id;
        QString name;
    };

    AddressHolders() = default;
    // The Manual addresses of `services` (every one a service stores), and the addresses they hold right now (a DHCP lease
    // is as taken as a stored address). An address written by another tool with leading zeros
    // or a sign is taken for the address it reads as.
    explicit AddressHolders(const QList<ServiceRecord>& services, const LiveState& live = {});

    // The address a Manual text stands for, read as leniently as a stored one is (above).
    static std::optional<quint32> key(const QString& address);

    // The sentence for a row whose address `holderName` holds; the name quoted where the
    // sentence is made.
    static QString takenProblem(const QString& address, const QString& holderName);

    void add(quint32 address, const Holder& holder);
    // The first holder of `address` other than the one with `exceptID`; none when no other
    // holds it.
    std::optional<Holder> other(quint32 address, const QString& exceptID) const;

private:
    bool holds(quint32 address, const QString& id) const;

    QHash<quint32, QList<Holder>> m_holders;
};
