// What a row asks to be written, and the first input that keeps it from being saved.

#include "model/ServiceEdit.h"

#include "VLANKit/AdapterNaming.h"
#include "VLANKit/SubnetEnds.h"
#include "VLANKit/TextRules.h"
#include "model/AppModelSupport.h"

namespace
{

// Pairs a message with the input it concerns, so each check below can name the field at fault
// along with what is wrong with it.
ServiceEdit::Problem problemAt(ServiceEdit::Field field, const QString& message)
{
    return ServiceEdit::Problem{field, message};
}

} // namespace

// Accepts either family, so a DNS server may be IPv4 or IPv6, while the row's own address is held
// to IPv4 in addressProblem().
bool ServiceEdit::looksLikeIPAddress(const QString& text)
{
    return TextRules::looksLikeIPv4(text) || TextRules::looksLikeIPv6(text);
}

// Walks the servers in order and stops at the first one that fails; an empty list passes. The
// shape test comes first, so text that is no address at all gets the plainer message rather than
// the store's setting rule.
std::optional<QString> ServiceEdit::dnsServerProblem(const QStringList& servers)
{
    for (const QString& server : servers) {
        if (!looksLikeIPAddress(server))
            return QStringLiteral("DNS server \u201C")
                + TextRules::quoted(server, TextRules::kMostQuotedInSentence)
                + QStringLiteral("\u201D isn't a valid address.");
        // Shaped like an address, yet longer than any: the store would refuse it.
        if (std::optional<QString> problem
            = TextRules::settingProblem(TextRules::Setting::dnsServer, server))
            return problem;
    }
    return std::nullopt;
}

// Search domains face only the store's setting rule, one by one in order; the first refusal is
// returned and an empty list passes.
std::optional<QString> ServiceEdit::searchDomainProblem(const QStringList& domains)
{
    for (const QString& domain : domains) {
        if (std::optional<QString> problem
            = TextRules::settingProblem(TextRules::Setting::searchDomain, domain))
            return problem;
    }
    return std::nullopt;
}

// Builds the writes for this row in a fixed order: name, parent, IPv4, IPv6, DNS, hardware, then
// enabled. A row with a VLAN record gets changes keyed by its tag and BSD name, and any other row
// gets changes keyed by device or service. Each change carries the stored name, so it can name the
// row as it is now, before the rename has been applied.
QList<PlannedChange> ServiceEdit::changes() const
{
    QList<PlannedChange> result;
    const RowSource& s = m_source;
    const QString& storedName = s.name;
    // Null when the row holds no VLAN record; each branch below then picks the adapter or service
    // form of its change.
    const VLANRecord* vlan = s.vlan ? &*s.vlan : nullptr;
    // nameChanged() is false for an emptied or whitespace-only name, so no rename to an empty name
    // is ever planned here.
    if (nameChanged()) {
        const QString newName = TextRules::trimmedWhitespaceAndNewlines(m_name);
        if (vlan)
            result.append(PlannedChange::Rename{vlan->tag, vlan->bsdName, storedName, newName});
        else
            result.append(PlannedChange::RenameAdapter{s.device, storedName, newName});
    }
    // parentChanged() already limits this to VLAN rows; the null test on vlan guards the
    // dereference.
    if (vlan && parentChanged())
        result.append(PlannedChange::Reparent{*vlan, vlan->parentBSD, m_parent});
    // Everything after this point reads *s.serviceID, so it runs only for rows that have a
    // service. Renames and moves above need no service.
    if (!hasService())
        return result;
    const QString& serviceID = *s.serviceID;
    // Both sides are normalised in the same way: DNS is left out and a non-manual mode carries no
    // address fields. A DNS-only edit therefore plans only SetDNS, and addresses a DHCP service
    // was given never show up as an IP change.
    const IPConfig ip = ipConfig();
    const IPConfig original = originalIP();
    if (ip != original) {
        if (vlan)
            result.append(PlannedChange::Retag{vlan->tag, vlan->bsdName, storedName, original, ip});
        else
            result.append(PlannedChange::SetServiceIP{serviceID, storedName, original, ip});
    }
    if (ipv6Changed())
        result.append(PlannedChange::SetIPv6{serviceID, storedName, s.ipv6, m_ipv6});
    // Servers and domains are written together even when only one list changed, each parsed from
    // the row's text by list().
    if (dnsChanged())
        result.append(PlannedChange::SetDNS{
            serviceID, storedName, list(m_dnsServers), list(m_searchDomains)});
    // hardware() puts the stored MTU in place of an unreadable one, so a mistyped MTU alone plans
    // no hardware change; problem() is what holds the row back.
    if (const HardwareSettings settings = hardware(); settings != s.hardware)
        result.append(PlannedChange::SetHardware{serviceID, storedName, s.hardware, settings});
    if (enabledChanged()) {
        if (vlan)
            result.append(
                PlannedChange::SetEnabled{vlan->tag, vlan->bsdName, storedName, m_enabled});
        else
            result.append(PlannedChange::SetServiceEnabled{serviceID, storedName, m_enabled});
    }
    return result;
}

// Only adapter rows that have a service can be taken out of the location this way; a VLAN row, or
// a row with no service, gets none.
std::optional<PlannedChange> ServiceEdit::removeFromLocationChange() const
{
    if (m_source.kind != RowSource::Kind::adapter || !hasService())
        return std::nullopt;
    return PlannedChange(PlannedChange::RemoveService{*m_source.serviceID, m_source.name});
}

// Checks only a manual configuration, in order: address, mask, router (which may be empty), the
// address's place in the subnet, and then whether another service already holds it. The first
// failure wins, so each check can assume that the ones before it passed.
std::optional<ServiceEdit::Problem> ServiceEdit::addressProblem() const
{
    if (m_mode != IPMode::manual)
        return std::nullopt;
    if (!TextRules::looksLikeIPv4(TextRules::trimmedWhitespace(m_address)))
        return problemAt(Field::address, QStringLiteral("IP address isn't valid."));
    if (!TextRules::looksLikeIPv4(TextRules::trimmedWhitespace(m_subnetMask)))
        return problemAt(Field::subnetMask, QStringLiteral("Subnet mask isn't valid."));
    const QString router = TextRules::trimmedWhitespace(m_router);
    if (!router.isEmpty() && !TextRules::looksLikeIPv4(router))
        return problemAt(Field::router, QStringLiteral("Router isn't valid."));
    // The subnet rule is given the same trimmed address and mask, and its message is shown against
    // the address field.
    if (const std::optional<QString> end = SubnetEnds::addressProblem(
            TextRules::trimmedWhitespace(m_address), TextRules::trimmedWhitespace(m_subnetMask)))
        return problemAt(Field::address, *end);
    // Comes last because it needs an address that has already been read as valid.
    return takenAddressProblem();
}

// Gives the numeric address only when saving would write it: manual mode, a service, text that
// reads as IPv4, and a value different from the stored manual address when compared by
// AddressHolders::key. For example, typing the stored address back with spaces around it gives
// none.
std::optional<quint32> ServiceEdit::newAddress() const
{
    if (m_mode != IPMode::manual || !hasService())
        return std::nullopt;
    const std::optional<quint32> value
        = TextRules::ipv4Value(TextRules::trimmedWhitespace(m_address));
    if (!value)
        return std::nullopt;
    const IPConfig original = originalIP();
    if (original.mode == IPMode::manual && original.address
        && AddressHolders::key(*original.address) == value)
        return std::nullopt;
    return value;
}

// Only an address the row would write is checked: two services that already share one are
// each left to be mended on their own, without holding back their other edits.
std::optional<ServiceEdit::Problem> ServiceEdit::takenAddressProblem() const
{
    // With no table of holders there is nothing to compare against, and the address passes.
    if (!m_addressHolders)
        return std::nullopt;
    const std::optional<quint32> value = newAddress();
    if (!value)
        return std::nullopt;
    // Asks for a holder of this value other than the row's own service. The dereference is sound
    // because newAddress() returns a value only when the row has a service.
    const std::optional<AddressHolders::Holder> holder
        = m_addressHolders->other(*value, *m_source.serviceID);
    if (!holder)
        return std::nullopt;
    return problemAt(Field::address,
        AddressHolders::takenProblem(TextRules::trimmedWhitespace(m_address), holder->name));
}

// Returns only the first problem, in a fixed order: name, brackets, name rules, moved VLAN name,
// adapter relabel, address, DNS, domains, frame size, and hardware. A row passes when every check
// returns none.
std::optional<ServiceEdit::Problem> ServiceEdit::problem() const
{
    const bool isVLAN = m_source.kind == RowSource::Kind::vlan;
    const QString newName = TextRules::trimmedWhitespaceAndNewlines(m_name);
    if (newName.isEmpty())
        return problemAt(Field::name,
            isVLAN ? QStringLiteral("A VLAN needs a name.")
                   : QStringLiteral("An adapter needs a name."));
    // Brackets are refused only in a changed adapter name, so an adapter that already has them in
    // its stored name still passes.
    if (!isVLAN && nameChanged()
        && (newName.contains(QLatin1Char('(')) || newName.contains(QLatin1Char(')'))))
        return problemAt(
            Field::name, QStringLiteral("Brackets clash with the adapter suffix in VLAN names."));
    // A new name is written into the configuration; one that is kept is only shown.
    if (nameChanged()) {
        if (const std::optional<QString> name = TextRules::nameProblem(newName))
            return problemAt(Field::name, *name);
    }
    if (auto found = movedNameProblem(newName))
        return found;
    if (auto found = relabelProblem(newName))
        return found;
    if (auto found = addressProblem())
        return found;
    // DNS servers and domains are checked whatever the IP mode, and whether or not the row has a
    // service.
    if (const std::optional<QString> dns = dnsServerProblem(list(m_dnsServers)))
        return problemAt(Field::dns, *dns);
    if (const std::optional<QString> domains = searchDomainProblem(list(m_searchDomains)))
        return problemAt(Field::searchDomains, *domains);
    // Worked out once and shared by both checks below; it is none unless a VLAN moves to a parent
    // whose range is known.
    const std::optional<ClosedRange> parentRange = newParentRange();
    if (auto found = frameSizeProblem(parentRange))
        return found;
    return hardwareProblem(parentRange);
}

// A VLAN moved onto another adapter is stored under its name with that adapter's label, which
// the rule then applies to: the store would refuse the move otherwise.
std::optional<ServiceEdit::Problem> ServiceEdit::movedNameProblem(const QString& newName) const
{
    if (m_source.kind != RowSource::Kind::vlan || !parentChanged())
        return std::nullopt;
    // A parent missing from the known adapters is labelled with its own name.
    const auto adapter = m_adapterLabels.adapters.constFind(m_parent);
    const QString label
        = adapter == m_adapterLabels.adapters.cend() ? m_parent : AdapterNaming::label(*adapter);
    // The rule is applied to the name as it would be stored with the new label, not to the bare
    // name typed into the row.
    const QString stored = AdapterNaming::compose(newName, label, m_adapterLabels.known);
    if (const std::optional<QString> problem = TextRules::nameProblem(stored))
        return problemAt(Field::name, *problem);
    return std::nullopt;
}

// An adapter renamed gives the VLANs on it its new label; the store would refuse a name that
// would carry one of them past the rule.
std::optional<ServiceEdit::Problem> ServiceEdit::relabelProblem(const QString& newName) const
{
    // Applies only when an adapter is renamed; an adapter missing from the known list is not
    // checked.
    if (m_source.kind != RowSource::Kind::adapter || !nameChanged())
        return std::nullopt;
    const auto adapter = m_adapterLabels.adapters.constFind(m_source.device);
    if (adapter == m_adapterLabels.adapters.cend())
        return std::nullopt;
    // The label clash is tested against every known adapter, copied out of the map into a list.
    // Then every VLAN that would carry the new label is put through AppModelSupport's relabel
    // rule.
    if (std::optional<QString> clash = AdapterNaming::labelClash(*adapter, newName,
            QList<AdapterRecord>(
                m_adapterLabels.adapters.cbegin(), m_adapterLabels.adapters.cend())))
        return problemAt(Field::name, *clash);
    if (std::optional<QString> problem = AppModelSupport::relabelProblem(
            *adapter, newName, m_adapterLabels.vlans, m_adapterLabels.known))
        return problemAt(Field::name, *problem);
    return std::nullopt;
}

// Gives the MTU range of the adapter a VLAN is moving to. With no move, or no range known for that
// adapter, it gives none, and the checks below fall back to what the hardware offers.
std::optional<ClosedRange> ServiceEdit::newParentRange() const
{
    if (m_source.kind != RowSource::Kind::vlan || !parentChanged())
        return std::nullopt;
    const auto range = m_parentFrameRanges.constFind(m_parent);
    if (range == m_parentFrameRanges.constEnd())
        return std::nullopt;
    return *range;
}

// The VLAN's own MTU must fit the adapter it moves to, with or without a service.
std::optional<ServiceEdit::Problem> ServiceEdit::frameSizeProblem(
    const std::optional<ClosedRange>& parentRange) const
{
    // An empty MTU field fits any parent. An unreadable one is judged here by the stored MTU that
    // hardware() puts in its place. For example, with a range of 1280 to 9000, an MTU of 9216 is
    // reported with both bounds.
    if (!parentRange)
        return std::nullopt;
    const std::optional<qint64> mtu = hardware().mtu;
    if (!mtu || parentRange->contains(*mtu))
        return std::nullopt;
    const QString lo = QString::number(parentRange->lowerBound);
    const QString hi = QString::number(parentRange->upperBound);
    const QString parent = TextRules::quoted(m_parent, TextRules::kMostQuotedInSentence);
    return problemAt(Field::mtu,
        QStringLiteral("MTU ") + QString::number(*mtu) + QStringLiteral(" is outside what ")
            + parent + QStringLiteral(" takes (") + lo + QStringLiteral("\u2013") + hi
            + QStringLiteral("). Under More\u2026, empty it for the standard size "
                             "or type one ")
            + parent + QStringLiteral(" takes."));
}

std::optional<ServiceEdit::Problem> ServiceEdit::hardwareProblem(
    const std::optional<ClosedRange>& parentRange) const
{
    // Settings that are unchanged and readable are not judged again, so stored values the hardware
    // would refuse do not block other edits. An unreadable MTU is reported even when nothing else
    // changed.
    if (!hasService())
        return std::nullopt;
    const HardwareSettings settings = hardware();
    const bool mtuUnreadable = mtuIsNotANumber();
    if (settings == m_source.hardware && !mtuUnreadable)
        return std::nullopt;
    if (mtuUnreadable)
        return problemAt(
            Field::mtu, QStringLiteral("MTU is a whole number, or empty for the standard size."));
    // Automatic settings ask nothing of the hardware, so they pass even when its offers are
    // unknown.
    if (settings.isAutomatic())
        return std::nullopt;
    if (!m_offers)
        return problemAt(Field::mtu,
            QStringLiteral("Not attached, so there is no telling what "
                           "its hardware takes."));
    // For a moved VLAN, the new parent's range takes the place of the hardware's own MTU range.
    HardwareCapabilities capabilities = *m_offers;
    if (parentRange)
        capabilities.mtuRange = parentRange;
    const std::optional<QString> message = capabilities.problem(settings);
    if (!message)
        return std::nullopt;
    // If the MTU fits the range, or is empty, the refusal must come from the other settings and is
    // shown on the speed field. A moved VLAN's MTU already fits here, because frameSizeProblem()
    // ran first.
    const bool mtuFits = !settings.mtu
        || (capabilities.mtuRange && capabilities.mtuRange->contains(*settings.mtu));
    return problemAt(mtuFits ? Field::speed : Field::mtu, *message);
}
