#include "VLANKit/Profile.h"

#include "VLANKit/MachineIdentity.h"
#include "VLANKit/TextRules.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace
{

qint64 orderNumber(const QString& host)
{
    return TextRules::wholeNumber(host).value_or(0);
}

QList<HostAssignment> inRosterOrder(QList<HostAssignment> list)
{
    std::stable_sort(list.begin(), list.end(),
        [](const auto& a, const auto& b) { return orderNumber(a.host) < orderNumber(b.host); });
    return list;
}

bool isManualWithAddress(const ProfileEntry& entry)
{
    return entry.ip.mode == IPMode::manual && entry.ip.address.has_value();
}

// The unread keys of `kept`, with those of `own` over them.
QJsonObject keptUnder(QJsonObject kept, const QJsonObject& own)
{
    for (auto key = own.begin(); key != own.end(); ++key)
        kept.insert(key.key(), key.value());
    return kept;
}

} // namespace

bool HostAssignment::sameHost(const QString& a, const QString& b)
{
    const std::optional<qint64> first = TextRules::wholeNumber(a);
    const std::optional<qint64> second = TextRules::wholeNumber(b);
    if (first && second)
        return *first == *second;
    return a == b;
}

QString HostAssignment::canonicalHost(const QString& host)
{
    const QString trimmed = TextRules::trimmedWhitespace(host);
    const std::optional<qint64> number = TextRules::wholeNumber(trimmed);
    return number ? QString::number(*number) : trimmed;
}

const HostAssignment* Profile::Claim::assignment() const
{
    if (const auto* own = std::get_if<Own>(&value))
        return &own->assignment;
    if (const auto* same = std::get_if<SameName>(&value))
        return &same->assignment;
    return nullptr;
}

QString Profile::id() const
{
    QStringList tags;
    tags.reserve(entries.size());
    for (const ProfileEntry& entry : entries)
        tags.append(QString::number(entry.tag));
    return name % u'#' % tags.join(u',');
}

QList<HostAssignment> Profile::roster() const
{
    return inRosterOrder(assignments.value_or(QList<HostAssignment>()));
}

QString Profile::suggestedHost() const
{
    QSet<qint64> taken;
    std::optional<qint64> highest;
    for (const HostAssignment& entry : assignments.value_or(QList<HostAssignment>())) {
        if (const auto number = TextRules::wholeNumber(entry.host)) {
            taken.insert(*number);
            highest = std::max(highest.value_or(*number), *number);
        }
    }
    const qint64 base
        = highest ? *highest : TextRules::wholeNumber(hostOctet.value_or(QString())).value_or(68);
    // A base below 0 would suggest a negative host octet; it falls to the lowest free one
    // like a base at the top of the range.
    if (base >= 0 && base < 254)
        return QString::number(base + 1);
    for (qint64 host = 1; host <= 254; ++host) {
        if (!taken.contains(host))
            return QString::number(host);
    }
    return {};
}

Profile::Claim Profile::claim(const MachineIdentity& machine) const
{
    const QList<HostAssignment> list = roster();
    for (const HostAssignment& entry : list) {
        if (machine.made(entry))
            return Claim{Claim::Own{entry}};
    }
    for (const HostAssignment& entry : list) {
        if (machine.mayHaveMade(entry))
            return Claim{Claim::SameName{entry}};
    }
    return Claim{};
}

std::optional<HostAssignment> Profile::otherMachine(
    const QString& takingHost, const MachineIdentity& than) const
{
    const QString host = TextRules::trimmedWhitespace(takingHost);
    for (const HostAssignment& entry : roster()) {
        if (entry.holds(host) && than.didNotMake(entry))
            return entry;
    }
    return std::nullopt;
}

std::optional<QString> Profile::machine(const QString& takingHost) const
{
    const QString host = TextRules::trimmedWhitespace(takingHost);
    for (const HostAssignment& entry : roster()) {
        if (entry.holds(host))
            return entry.machine;
    }
    return std::nullopt;
}

Profile Profile::recording(const MachineIdentity& machine, const QString& host) const
{
    // The claim is written as the number it is, and replaces whoever holds that number in
    // whatever form the file gives it.
    const QString claimed = HostAssignment::canonicalHost(host);
    QList<HostAssignment> kept;
    std::optional<QJsonObject> unreadOfHost;
    for (const HostAssignment& entry : roster()) {
        if (!entry.holds(claimed) && !machine.made(entry))
            kept.append(entry);
        else if (entry.holds(claimed) && !unreadOfHost)
            unreadOfHost = entry.unreadKeys;
    }
    // What the file holds beside the host's earlier entry (the first one) stays with the
    // claim that replaces it.
    kept.append(HostAssignment{claimed, machine.name,
        machine.id.isEmpty() ? std::nullopt : std::optional<QString>(machine.id),
        unreadOfHost.value_or(QJsonObject())});
    Profile copy = *this;
    copy.assignments = inRosterOrder(std::move(kept));
    return copy;
}

Profile Profile::saving(
    const std::optional<Profile>& over, const MachineIdentity& machine, const QString& host) const
{
    Profile copy = *this;
    if (over) {
        copy.assignments = over->assignments;
        copy.unreadKeys = keptUnder(over->unreadKeys, unreadKeys);
        // Entries are matched by tag: the first entry of a tag in this profile takes what the
        // first of that tag in the file holds, the second the second's, and so on.
        QHash<qint64, QList<const ProfileEntry*>> byTag;
        for (const ProfileEntry& entry : over->entries)
            byTag[entry.tag].append(&entry);
        QHash<qint64, qsizetype> matched;
        for (ProfileEntry& entry : copy.entries) {
            const qsizetype index = matched[entry.tag]++;
            const QList<const ProfileEntry*> same = byTag.value(entry.tag);
            if (index < same.size())
                entry.unreadKeys = keptUnder(same[index]->unreadKeys, entry.unreadKeys);
        }
    }
    const QString trimmed = TextRules::trimmedWhitespace(host);
    if (trimmed.isEmpty())
        return copy;
    return copy.recording(machine, trimmed);
}

std::optional<QString> Profile::detectedHostOctet() const
{
    QSet<QString> seen;
    for (const ProfileEntry& entry : entries) {
        if (!isManualWithAddress(entry))
            continue;
        const QStringList pieces = entry.ip.address->split(u'.', Qt::SkipEmptyParts);
        if (!pieces.isEmpty())
            seen.insert(pieces.last());
    }
    if (seen.size() == 1)
        return *seen.begin();
    return hostOctet;
}

bool Profile::hasManualAddresses() const
{
    return std::any_of(entries.begin(), entries.end(), isManualWithAddress);
}

Profile Profile::rehosted(const QString& host) const
{
    const auto number = TextRules::wholeNumber(TextRules::trimmedWhitespace(host));
    if (!number || *number < 0 || *number > 255)
        return *this;
    // A sign or a leading zero would end up inside the address ("10.0.0.+12", "10.0.0.012",
    // which many readers take as octal): the number alone goes there.
    const QString written = QString::number(*number);
    Profile copy = *this;
    copy.hostOctet = written;
    for (ProfileEntry& entry : copy.entries) {
        if (!isManualWithAddress(entry))
            continue;
        QStringList pieces = entry.ip.address->split(u'.', Qt::SkipEmptyParts);
        if (pieces.size() != 4)
            continue;
        pieces[3] = written;
        entry.ip.address = pieces.join(u'.');
    }
    return copy;
}
