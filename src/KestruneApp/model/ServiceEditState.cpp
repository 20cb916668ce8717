// What a row's edits stand for: derived settings, touched and dirty, live state.

#include "model/ServiceEdit.h"

#include "model/RowText.h"

#include "VLANKit/TextRules.h"

using RowText::sameText;
using RowText::sameTexts;

namespace
{

// Empty text means "not set", so an empty router or speed field becomes an absent setting rather
// than an empty one.
std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// DNS servers and search domains are each typed as one text, split at any comma, space, newline or
// tab.
QStringList ServiceEdit::list(const QString& text)
{
    // A carriage return is no separator.
    return RowText::splitAtAny(text, u", \n\t");
}

// Compares the raw texts with the stored values put as text: lists joined with ", ", absent values
// as empty text. Unlike isDirty(), it looks at what was typed rather than at what the text would
// mean.
bool ServiceEdit::isTouched() const
{
    const RowSource& s = m_source;
    const std::optional<qint64>& mtu = s.hardware.mtu;
    return !sameText(m_name, s.name) || !sameText(m_parent, s.parent) || m_mode != s.ip.mode
        || !sameText(m_address, s.ip.address.value_or(QString()))
        || !sameText(m_subnetMask, s.ip.subnetMask.value_or(QString()))
        || !sameText(m_router, s.ip.router.value_or(QString())) || m_ipv6 != s.ipv6
        || !sameText(m_dnsServers, s.ip.dns.join(QStringLiteral(", ")))
        || !sameText(m_searchDomains, s.searchDomains.join(QStringLiteral(", ")))
        || m_enabled != s.enabled || !sameText(m_mtu, mtu ? QString::number(*mtu) : QString())
        || !sameText(m_speed, s.hardware.speed.value_or(QString()))
        || !sameTexts(m_duplex, s.hardware.duplex);
}

// Modes other than manual carry only the mode, matching the shape that originalIP() gives such a
// stored configuration.
IPConfig ServiceEdit::ipConfig() const
{
    if (m_mode != IPMode::manual)
        return IPConfig{m_mode, std::nullopt, std::nullopt, std::nullopt, {}};
    // The row shows the first address only; the service's further ones stay as they were.
    return IPConfig{IPMode::manual, TextRules::trimmedWhitespace(m_address),
        TextRules::trimmedWhitespace(m_subnetMask),
        nonEmpty(TextRules::trimmedWhitespace(m_router)), {}}
        .keepingMoreAddressesOf(m_source.ip);
}

// DNS is cleared because dnsChanged() compares it on its own. Address fields of a non-manual
// service are cleared so that values it was given do not differ from an edit that never sets them.
IPConfig ServiceEdit::originalIP() const
{
    IPConfig ip = m_source.ip;
    ip.dns.clear();
    if (ip.mode != IPMode::manual) {
        ip = ip.withoutMoreAddresses();
        ip.address.reset();
        ip.subnetMask.reset();
        ip.router.reset();
    }
    return ip;
}

HardwareSettings ServiceEdit::hardware() const
{
    const QString mtuTrimmed = TextRules::trimmedWhitespace(m_mtu);
    std::optional<qint64> mtu;
    if (!mtuTrimmed.isEmpty()) {
        // An unreadable MTU stands for the stored one here; problem() catches it.
        mtu = TextRules::wholeNumber(mtuTrimmed);
        if (!mtu)
            mtu = m_source.hardware.mtu;
    }
    return HardwareSettings(mtu, nonEmpty(m_speed), m_duplex);
}

bool ServiceEdit::mtuIsNotANumber() const
{
    const QString mtuTrimmed = TextRules::trimmedWhitespace(m_mtu);
    return !mtuTrimmed.isEmpty() && !TextRules::wholeNumber(mtuTrimmed);
}

// An emptied name is not a change; nameEmptied() covers it. Trimming decides the rest, so a stored
// "Office" typed back as " Office " is unchanged.
bool ServiceEdit::nameChanged() const
{
    if (sameText(m_name, m_source.name))
        return false;
    const QString trimmed = TextRules::trimmedWhitespaceAndNewlines(m_name);
    return !trimmed.isEmpty() && !sameText(trimmed, m_source.name);
}

// Marks the row dirty without planning a rename, which leaves problem() to report the empty name.
bool ServiceEdit::nameEmptied() const
{
    return !sameText(m_name, m_source.name)
        && TextRules::trimmedWhitespaceAndNewlines(m_name).isEmpty();
}

bool ServiceEdit::parentChanged() const
{
    return m_source.kind == RowSource::Kind::vlan && !sameText(m_parent, m_source.parent);
}

bool ServiceEdit::ipv6Changed() const
{
    return hasService() && m_ipv6 != m_source.ipv6;
}

bool ServiceEdit::dnsChanged() const
{
    return hasService()
        && (!sameTexts(list(m_dnsServers), m_source.ip.dns)
            || !sameTexts(list(m_searchDomains), m_source.searchDomains));
}

bool ServiceEdit::enabledChanged() const
{
    return hasService() && m_enabled != m_source.enabled;
}

// Name and parent edits count even without a service. Other edits count only with a service, and
// they are judged by the settings they stand for, plus an unreadable MTU, so that problem() can
// bring it up.
bool ServiceEdit::isDirty() const
{
    if (nameChanged() || nameEmptied() || parentChanged())
        return true;
    if (!hasService())
        return false;
    return ipConfig() != originalIP() || ipv6Changed() || dnsChanged() || enabledChanged()
        || hardware() != m_source.hardware || mtuIsNotANumber();
}

ServiceEdit::Liveness ServiceEdit::liveness() const
{
    if (!hasService())
        return Liveness::notInLocation;
    if (!m_source.enabled)
        return Liveness::inactive;
    if (!m_holds || m_holds->address.isEmpty())
        return Liveness::notConnected;
    if (m_source.ip.mode == IPMode::dhcp && m_holds->address.startsWith(QStringLiteral("169.254.")))
        return Liveness::selfAssigned;
    return Liveness::connected;
}

// An unreadable MTU counts only when a stored MTU stands in for it in hardware().
bool ServiceEdit::hasMoreSettings() const
{
    const HardwareSettings settings = hardware();
    return !list(m_dnsServers).isEmpty() || !list(m_searchDomains).isEmpty()
        || settings.mtu.has_value() || settings.speed.has_value();
}
