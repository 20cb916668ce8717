/*
 * Reconciles remembered internet marks with the services a Location holds now, and stores the
 * marks as plain variant lists. reconciled answers each present service from its own remembered
 * mark, else from a deleted service's mark with the same device and tag, else from its guess.
 * Marks of deleted services are carried on unless a present service took over their identity.
 * m_held records which service IDs are present, so internetServiceIDs reports only those, and
 * marking changes only held marks after adding the ticked IDs to them.
 */
#include "VLANKit/InternetMarks.h"

#include "VLANKit/TextRules.h"
#include "platform/WholeNumber.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace
{

using Mark = InternetMarks::Mark;
using Candidate = InternetMarks::Candidate;

bool answerWithoutMemory(const Candidate& candidate, const std::optional<QSet<QString>>& ticked)
{
    // With no earlier ticks the guess stands. With ticks, a ticked service is on, and an unticked
    // one keeps its guess only if it has a tag; otherwise it is off.
    if (!ticked)
        return candidate.guess;
    if (ticked->contains(candidate.serviceID))
        return true;
    return candidate.tag ? candidate.guess : false;
}

// What the gone marks tell, indexed so each candidate is answered without a scan.
struct GoneIndex {
    QHash<QString, bool> firstByIdentity; // identity key → answer of the first such mark
    QHash<qint64, bool> anyByTag; // tag → whether any gone mark with it is true
};

// Device and tag as one key; only records with a device have an identity.
QString identityKey(const QString& device, const std::optional<qint64>& tag)
{
    // The null character keeps the device name from running into the tag, and "-" stands for no
    // tag. So device d with tag 10 and device d with no tag give different keys.
    return device % QChar(0) % (tag ? QString::number(*tag) : QStringLiteral("-"));
}

GoneIndex indexGone(const QList<Mark>& gone)
{
    GoneIndex index;
    for (const Mark& mark : gone) {
        if (mark.device) {
            const QString key = identityKey(*mark.device, mark.tag);
            // Only the first gone mark of an identity is kept, so earlier entries in the stored
            // list win.
            if (!index.firstByIdentity.contains(key))
                index.firstByIdentity.insert(key, mark.internet);
        }
        if (mark.tag)
            index.anyByTag[*mark.tag] = index.anyByTag.value(*mark.tag) || mark.internet;
    }
    return index;
}

bool answerFromMemory(
    const Candidate& candidate, const QHash<QString, const Mark*>& byID, const GoneIndex& gone)
{
    // A mark under the service's own ID wins over any identity match.
    if (const auto it = byID.constFind(candidate.serviceID); it != byID.constEnd())
        return (*it)->internet;
    // Without a device the service has no identity, so the tag alone is never consulted for it.
    if (!candidate.device)
        return candidate.guess;
    const auto same = gone.firstByIdentity.constFind(identityKey(*candidate.device, candidate.tag));
    if (same != gone.firstByIdentity.constEnd())
        return *same;
    // Reached when no gone mark shares both device and tag. Then any gone mark with the same tag
    // decides, and the answer is true if one of them was true.
    if (candidate.tag) {
        const auto tagged = gone.anyByTag.constFind(*candidate.tag);
        if (tagged != gone.anyByTag.constEnd())
            return *tagged;
    }
    return candidate.guess;
}

} // namespace

QVariantMap InternetMarks::Mark::stored() const
{
    QVariantMap map{{QStringLiteral("id"), serviceID}, {QStringLiteral("internet"), internet}};
    if (tag)
        map.insert(QStringLiteral("tag"), *tag);
    if (device)
        map.insert(QStringLiteral("device"), *device);
    return map;
}

std::optional<InternetMarks::Mark> InternetMarks::Mark::fromStored(const QVariant& value)
{
    // A hash is converted to a map and read again, so both dictionary kinds are accepted.
    if (value.typeId() == QMetaType::QVariantHash)
        return fromStored(value.toMap());
    if (value.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    // Read in place: a reload reads thousands of marks.
    const auto& map = *static_cast<const QVariantMap*>(value.constData());
    const auto field = [&map](const QString& key) {
        const auto found = map.constFind(key);
        return found == map.cend() ? nullptr : &found.value();
    };
    const QVariant* id = field(QStringLiteral("id"));
    const QVariant* internet = field(QStringLiteral("internet"));
    // The mark is rejected unless "id" is a non-empty string and "internet" a real Boolean; a
    // number or text there does not count.
    if (!id || id->typeId() != QMetaType::QString
        || static_cast<const QString*>(id->constData())->isEmpty() || !internet
        || internet->typeId() != QMetaType::Bool)
        return std::nullopt;
    const QVariant* tag = field(QStringLiteral("tag"));
    Mark mark{*static_cast<const QString*>(id->constData()),
        tag ? platform::wholeNumber(*tag) : std::nullopt, std::nullopt, internet->toBool()};
    const QVariant* device = field(QStringLiteral("device"));
    // A device of any other type is ignored, not treated as an error.
    if (device && device->typeId() == QMetaType::QString)
        mark.device = *static_cast<const QString*>(device->constData());
    return mark;
}

InternetMarks InternetMarks::reconciled(const std::optional<QList<Mark>>& remembered,
    const std::optional<QSet<QString>>& tickedBefore, const QList<Candidate>& candidates)
{
    InternetMarks result;
    // Only the present services are held, and m_held decides which marks internetServiceIDs and
    // marking touch.
    result.m_held.reserve(candidates.size());
    for (const Candidate& candidate : candidates)
        result.m_held.insert(candidate.serviceID);

    const QList<Mark> memory = remembered.value_or(QList<Mark>());
    // The first mark of each service ID, pointing into `memory`, which outlives it.
    QHash<QString, const Mark*> byID;
    byID.reserve(memory.size());
    QList<Mark> gone;
    for (const Mark& mark : memory) {
        // When the list holds duplicate IDs, the first mark answers for the service.
        if (!byID.contains(mark.serviceID))
            byID.insert(mark.serviceID, &mark);
        // Every mark whose service is not present counts as gone, duplicates included.
        if (!result.m_held.contains(mark.serviceID))
            gone.append(mark);
    }

    const GoneIndex goneIndex = indexGone(gone);
    result.m_marks.reserve(candidates.size() + gone.size());
    for (const Candidate& candidate : candidates) {
        // An absent list, as opposed to an empty one, switches to answerWithoutMemory and the
        // earlier ticks.
        const bool answer = remembered ? answerFromMemory(candidate, byID, goneIndex)
                                       : answerWithoutMemory(candidate, tickedBefore);
        result.m_marks.append(Mark{candidate.serviceID, candidate.tag, candidate.device, answer});
    }
    // A gone mark with the identity of a present service is not carried on.
    if (gone.isEmpty())
        return result;
    QSet<QString> present;
    for (const Candidate& candidate : candidates) {
        if (candidate.device)
            present.insert(identityKey(*candidate.device, candidate.tag));
    }
    // Marks without a device have no identity, so they are always carried on.
    for (const Mark& mark : gone) {
        if (!mark.device || !present.contains(identityKey(*mark.device, mark.tag)))
            result.m_marks.append(mark);
    }
    return result;
}

QSet<QString> InternetMarks::internetServiceIDs() const
{
    QSet<QString> ids;
    for (const Mark& mark : m_marks) {
        // Carried marks of gone services are skipped even when they say internet.
        if (mark.internet && m_held.contains(mark.serviceID))
            ids.insert(mark.serviceID);
    }
    return ids;
}

InternetMarks InternetMarks::marking(const QSet<QString>& ticked) const
{
    InternetMarks copy = *this;
    // Ticked IDs join the held set, so a ticked ID with no candidate is answered too.
    copy.m_held.unite(ticked);
    QSet<QString> marked;
    for (const Mark& mark : m_marks)
        marked.insert(mark.serviceID);
    QStringList fresh;
    for (const QString& id : ticked) {
        if (!marked.contains(id))
            fresh.append(id);
    }
    // Sorting appends the new marks in a fixed order, whatever order the set iterates in.
    for (const QString& id : TextRules::sortedByScalars(fresh))
        copy.m_marks.append(Mark{id, std::nullopt, std::nullopt, true});
    // Every held mark is rewritten: a ticked one is on and any other held one goes off. Marks of
    // gone services keep their answer.
    for (Mark& mark : copy.m_marks) {
        if (copy.m_held.contains(mark.serviceID))
            mark.internet = ticked.contains(mark.serviceID);
    }
    return copy;
}

QVariantList InternetMarks::stored() const
{
    QVariantList list;
    list.reserve(m_marks.size());
    for (const Mark& mark : m_marks)
        list.append(mark.stored());
    return list;
}

std::optional<QList<InternetMarks::Mark>> InternetMarks::marksFromStored(const QVariant& value)
{
    // A string list gives an empty but present memory, so reconciled answers from memory, falling
    // to the guesses, rather than from the earlier ticks.
    if (value.typeId() == QMetaType::QStringList)
        return QList<Mark>(); // a list, but of nothing readable
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const auto& elements = *static_cast<const QVariantList*>(value.constData());
    QList<Mark> marks;
    marks.reserve(elements.size());
    for (const QVariant& element : elements) {
        if (auto mark = Mark::fromStored(element))
            marks.append(std::move(*mark));
    }
    return marks;
}
