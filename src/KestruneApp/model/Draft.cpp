#include "model/Draft.h"

#include "model/Observed.h"
#include "model/RowText.h"

#include "VLANKit/TextRules.h"

#include <utility>

namespace
{

// The separators a typed name may already put after the tag, most specific first.
const QStringList& tagSeparators()
{
    static const QStringList separators = {QStringLiteral(" - "), QStringLiteral(" \u2013 "),
        QStringLiteral("- "), QStringLiteral("-"), QStringLiteral(" ")};
    return separators;
}

} // namespace

Draft::Draft(const QString& tag, const QString& name)
    : m_id(QUuid::createUuid())
{
    setTag(tag);
    setName(name);
}

std::shared_ptr<Draft> Draft::fromEntry(const ProfileEntry& entry)
{
    auto draft = std::make_shared<Draft>(QString::number(entry.tag), entry.name);
    // IPv4 Off stays off; the modes a row cannot hold become DHCP.
    const bool kept = entry.ip.mode == IPMode::manual || entry.ip.mode == IPMode::off;
    draft->setMode(kept ? entry.ip.mode : IPMode::dhcp);
    draft->m_enabled = entry.enabled;
    draft->setAddress(entry.ip.address.value_or(QString()));
    draft->setSubnetMask(entry.ip.subnetMask.value_or(kDefaultSubnetMask.toString()));
    draft->setRouter(entry.ip.router.value_or(QString()));
    draft->setDns(entry.ip.dns.join(QStringLiteral(", ")));
    draft->setAutoAddress(false);
    return draft;
}

void Draft::assign(QString& field, const QString& value, void (Draft::*signal)())
{
    if (assignObserved(this, field, value, signal))
        Q_EMIT changed();
}

void Draft::setTag(const QString& tag)
{
    assign(m_tag, tag, &Draft::tagChanged);
}
void Draft::setName(const QString& name)
{
    assign(m_name, name, &Draft::nameChanged);
}
void Draft::setAddress(const QString& address)
{
    assign(m_address, address, &Draft::addressChanged);
}
void Draft::setSubnetMask(const QString& subnetMask)
{
    assign(m_subnetMask, subnetMask, &Draft::subnetMaskChanged);
}
void Draft::setRouter(const QString& router)
{
    assign(m_router, router, &Draft::routerChanged);
}
void Draft::setDns(const QString& dns)
{
    assign(m_dns, dns, &Draft::dnsChanged);
}

void Draft::setMode(IPMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    Q_EMIT modeValueChanged();
    Q_EMIT changed();
}

void Draft::setAutoAddress(bool autoAddress)
{
    if (assignObserved(this, m_autoAddress, autoAddress, &Draft::autoAddressChanged))
        Q_EMIT changed();
}

std::optional<qint64> Draft::tagValue() const
{
    return TextRules::wholeNumber(TextRules::trimmedWhitespace(m_tag));
}

QString Draft::effectiveName() const
{
    const std::optional<qint64> tag = tagValue();
    const QString name = TextRules::trimmedWhitespace(m_name);
    if (!tag)
        return name.isEmpty() ? QStringLiteral("VLAN") : name;
    // The tag as a number written out, not as typed: "012" is 12.
    const QString tagText = QString::number(*tag);
    if (name.isEmpty())
        return tagText;
    for (const QString& separator : tagSeparators()) {
        const QString prefix = tagText + separator;
        if (!name.startsWith(prefix))
            continue;
        const QString rest = TextRules::trimmedWhitespace(name.mid(prefix.size()));
        return rest.isEmpty() ? tagText : tagText + QStringLiteral(" - ") + rest;
    }
    return name == tagText ? tagText : tagText + QStringLiteral(" - ") + name;
}

IPConfig Draft::ipConfig() const
{
    if (m_mode == IPMode::off)
        return IPConfig{IPMode::off, std::nullopt, std::nullopt, std::nullopt, {}};
    if (m_mode != IPMode::manual)
        return IPConfig{IPMode::dhcp, std::nullopt, std::nullopt, std::nullopt, {}};
    const QString router = TextRules::trimmedWhitespace(m_router);
    // Commas and spaces separate servers here; a tab does not.
    const QStringList dns = RowText::splitAtAny(m_dns, u", ");
    return IPConfig{IPMode::manual, TextRules::trimmedWhitespace(m_address),
        TextRules::trimmedWhitespace(m_subnetMask),
        router.isEmpty() ? std::nullopt : std::optional<QString>(router), dns};
}

std::optional<ProfileEntry> Draft::entry() const
{
    const std::optional<qint64> tag = tagValue();
    if (!tag)
        return std::nullopt;
    return ProfileEntry{*tag, effectiveName(), ipConfig(), m_enabled};
}

bool Draft::isBlank() const
{
    return TextRules::trimmedSpacesAndTabs(m_tag).isEmpty()
        && TextRules::trimmedSpacesAndTabs(m_name).isEmpty()
        && TextRules::trimmedSpacesAndTabs(m_address).isEmpty();
}

IPFields Draft::manualTexts() const
{
    return {m_address, m_subnetMask, m_router, m_dns};
}

void Draft::setManualTexts(const IPFields& texts)
{
    setAddress(texts.address);
    setSubnetMask(texts.subnetMask);
    setRouter(texts.router);
    setDns(texts.dns);
}

void Draft::applyPlan(const AddressPlan& plan)
{
    if (m_mode != IPMode::manual)
        return;
    if (m_subnetMask.isEmpty())
        setSubnetMask(plan.maskForEmptyField());
    if (!m_autoAddress)
        return;
    // An incomplete plan, or a tag the plan cannot place, leaves the address as it is.
    if (const std::optional<QString> address = plan.address(tagValue()))
        setAddress(*address);
}

// The DNS text of a build row is one of its manual texts, put aside with the other three.
// Whose the address is goes aside with it: leaving Manual empties the field, which is not
// the user emptying it, so an address of the user's own comes back as their own and only one
// the plan filled follows the plan again.
void Draft::modeChanged(const AddressPlan& plan)
{
    if (m_mode == IPMode::manual) {
        if (const std::optional<bool> own = std::exchange(m_stashedAutoAddress, std::nullopt))
            setAutoAddress(*own);
    } else if (manualTexts() != IPFields{}) {
        // As the texts: a second switch away from Manual, with nothing typed, keeps the first.
        m_stashedAutoAddress = m_autoAddress;
    }
    m_stash.modeChanged(*this, plan);
}

void Draft::reconcileAddressOwnership(const AddressPlan& plan)
{
    if (TextRules::trimmedWhitespace(m_address).isEmpty()) {
        setAutoAddress(true);
        applyPlan(plan);
        return;
    }
    const std::optional<QString> planned = plan.address(tagValue());
    if (planned && *planned == m_address)
        return;
    setAutoAddress(false);
}
