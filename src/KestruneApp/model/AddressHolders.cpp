#include "model/AddressHolders.h"

#include "VLANKit/TextRules.h"

AddressHolders::AddressHolders(const QList<ServiceRecord>& services)
{
    m_holders.reserve(services.size());
    for (const ServiceRecord& service : services) {
        if (service.ip.mode != IPMode::manual || !service.ip.address)
            continue;
        if (const std::optional<quint32> address = key(*service.ip.address))
            add(*address, {service.serviceID, service.name});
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

std::optional<AddressHolders::Holder> AddressHolders::other(
    quint32 address, const QString& exceptID) const
{
    const auto found = m_holders.constFind(address);
    if (found == m_holders.cend())
        return std::nullopt;
    for (const Holder& holder : *found)
        if (holder.id != exceptID)
            return holder;
    return std::nullopt;
}
