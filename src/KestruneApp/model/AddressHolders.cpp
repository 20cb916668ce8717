/*
 * Maps each IPv4 address, as a 32-bit value, to the services that hold it, so a row's conflict is
 * found with one hash look-up. The constructor adds the stored Manual addresses of every service
 * first, then the live addresses of services in the list. key parses the dotted text, holds stops
 * the same service being added twice for one address, and other picks a holder different from the
 * asking row for takenProblem's sentence.
 */
#include "model/AddressHolders.h"

#include "VLANKit/TextRules.h"

#include <algorithm>

AddressHolders::AddressHolders(const QList<ServiceRecord>& services, const LiveState& live)
{
    // byID points into `services`, which the caller's reference keeps alive for the whole
    // constructor; the pointers are not kept after it.
    m_holders.reserve(services.size());
    QHash<QString, const ServiceRecord*> byID;
    byID.reserve(services.size());
    for (const ServiceRecord& service : services) {
        byID.insert(service.serviceID, &service);
        // Only Manual services give stored addresses; a DHCP service's stored fields are skipped,
        // though its live address is still taken below.
        if (service.ip.mode != IPMode::manual)
            continue;
        // The addresses after the first, which another tool may have given the service, are
        // as taken as the first.
        const auto take = [&](const QString& text) {
            const std::optional<quint32> address = key(text);
            // A service listing one address twice, or holding it both stored and live, is named
            // once for it.
            if (address && !holds(*address, service.serviceID))
                add(*address, {service.serviceID, service.name});
        };
        if (service.ip.address)
            take(*service.ip.address);
        for (const QString& text : service.ip.moreAddresses)
            take(text);
    }
    // Only the services of the Location shown: the running system holds the addresses of the
    // Location in use, and a service of another one goes quiet before this one's rows go live.
    for (auto held = live.ipv4.cbegin(); held != live.ipv4.cend(); ++held) {
        // A live address whose service is not in `services` finds a null pointer here and is
        // passed over.
        const ServiceRecord* service = byID.value(held.key());
        const std::optional<quint32> address = service ? key(held->address) : std::nullopt;
        if (address && !holds(*address, service->serviceID))
            add(*address, {service->serviceID, service->name});
    }
}

std::optional<quint32> AddressHolders::key(const QString& address)
{
    const QStringList pieces = TextRules::trimmedWhitespace(address).split(u'.');
    if (pieces.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QString& piece : pieces) {
        const std::optional<int> octet = TextRules::octet(piece);
        // A piece with whitespace of its own, as in "10. 0.1.5", is refused, even though the whole
        // text was trimmed first.
        if (!octet || piece.trimmed() != piece)
            return std::nullopt;
        value = (value << 8) | quint32(*octet);
    }
    return value;
}

QString AddressHolders::takenProblem(const QString& address, const QString& holderName)
{
    return QStringLiteral("IP address ") + TextRules::quotedInSentence(address)
        + QStringLiteral(" is also ") + TextRules::quotedInSentence(holderName)
        + QStringLiteral("'s address.");
}

void AddressHolders::add(quint32 address, const Holder& holder)
{
    m_holders[address].append(holder);
}

bool AddressHolders::holds(quint32 address, const QString& id) const
{
    const auto found = m_holders.constFind(address);
    return found != m_holders.cend()
        && std::any_of(found->cbegin(), found->cend(), [&](const Holder& h) { return h.id == id; });
}

std::optional<AddressHolders::Holder> AddressHolders::other(
    quint32 address, const QString& exceptID) const
{
    const auto found = m_holders.constFind(address);
    if (found == m_holders.cend())
        return std::nullopt;
    // Holders are in the order added, stored ones before live ones, so the earliest other holder
    // is the one named.
    for (const Holder& holder : *found)
        if (holder.id != exceptID)
            return holder;
    return std::nullopt;
}
