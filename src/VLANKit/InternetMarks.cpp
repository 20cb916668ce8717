#include "VLANKit/InternetMarks.h"

#include "VLANKit/TextRules.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace
{

using Mark = InternetMarks::Mark;
using Candidate = InternetMarks::Candidate;

// Same identity: both have a device, the devices are equal, and so are the tags.
template <typename A, typename B> bool sameIdentity(const A& a, const B& b)
{
    return a.device && b.device && *a.device == *b.device && a.tag == b.tag;
}

std::optional<qint64> storedWholeNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::Double: {
        // Numbers that went through JSON may come back as doubles.
        const double d = value.toDouble();
        if (std::isfinite(d) && std::trunc(d) == d && std::abs(d) < 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

bool answerWithoutMemory(const Candidate& candidate, const std::optional<QSet<QString>>& ticked)
{
    if (!ticked)
        return candidate.guess;
    if (ticked->contains(candidate.serviceID))
        return true;
    return candidate.tag ? candidate.guess : false;
}

bool answerFromMemory(
    const Candidate& candidate, const QHash<QString, Mark>& byID, const QList<Mark>& gone)
{
    if (const auto it = byID.constFind(candidate.serviceID); it != byID.constEnd())
        return it->internet;
    if (!candidate.device)
        return candidate.guess;
    for (const Mark& mark : gone) {
        if (sameIdentity(mark, candidate))
            return mark.internet;
    }
    if (candidate.tag) {
        bool anyWithTag = false;
        for (const Mark& mark : gone) {
            if (mark.tag == candidate.tag) {
                anyWithTag = true;
                if (mark.internet)
                    return true;
            }
        }
        if (anyWithTag)
            return false;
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
    if (value.typeId() != QMetaType::QVariantMap && value.typeId() != QMetaType::QVariantHash)
        return std::nullopt;
    const QVariantMap map = value.toMap();
    const QVariant id = map.value(QStringLiteral("id"));
    const QVariant internet = map.value(QStringLiteral("internet"));
    if (id.typeId() != QMetaType::QString || id.toString().isEmpty()
        || internet.typeId() != QMetaType::Bool)
        return std::nullopt;
    Mark mark{id.toString(), storedWholeNumber(map.value(QStringLiteral("tag"))), std::nullopt,
        internet.toBool()};
    const QVariant device = map.value(QStringLiteral("device"));
    if (device.typeId() == QMetaType::QString)
        mark.device = device.toString();
    return mark;
}

InternetMarks InternetMarks::reconciled(const std::optional<QList<Mark>>& remembered,
    const std::optional<QSet<QString>>& tickedBefore, const QList<Candidate>& candidates)
{
    InternetMarks result;
    for (const Candidate& candidate : candidates)
        result.m_held.insert(candidate.serviceID);

    const QList<Mark> memory = remembered.value_or(QList<Mark>());
    QHash<QString, Mark> byID;
    QList<Mark> gone;
    for (const Mark& mark : memory) {
        if (!byID.contains(mark.serviceID))
            byID.insert(mark.serviceID, mark);
        if (!result.m_held.contains(mark.serviceID))
            gone.append(mark);
    }

    for (const Candidate& candidate : candidates) {
        const bool answer = remembered ? answerFromMemory(candidate, byID, gone)
                                       : answerWithoutMemory(candidate, tickedBefore);
        result.m_marks.append(Mark{candidate.serviceID, candidate.tag, candidate.device, answer});
    }
    // Candidates with a device, by identity, so gone marks are matched without a nested scan.
    QSet<QPair<QString, qint64>> identities;
    QSet<QString> untaggedDevices;
    for (const Candidate& candidate : candidates) {
        if (!candidate.device)
            continue;
        if (candidate.tag)
            identities.insert({*candidate.device, *candidate.tag});
        else
            untaggedDevices.insert(*candidate.device);
    }
    for (const Mark& mark : gone) {
        const bool matched = mark.device
            && (mark.tag ? identities.contains({*mark.device, *mark.tag})
                         : untaggedDevices.contains(*mark.device));
        if (!matched)
            result.m_marks.append(mark);
    }
    return result;
}

QSet<QString> InternetMarks::internetServiceIDs() const
{
    QSet<QString> ids;
    for (const Mark& mark : m_marks) {
        if (mark.internet && m_held.contains(mark.serviceID))
            ids.insert(mark.serviceID);
    }
    return ids;
}

InternetMarks InternetMarks::marking(const QSet<QString>& ticked) const
{
    InternetMarks copy = *this;
    copy.m_held.unite(ticked);
    QSet<QString> marked;
    for (const Mark& mark : m_marks)
        marked.insert(mark.serviceID);
    QStringList fresh;
    for (const QString& id : ticked) {
        if (!marked.contains(id))
            fresh.append(id);
    }
    for (const QString& id : TextRules::sortedByScalars(fresh))
        copy.m_marks.append(Mark{id, std::nullopt, std::nullopt, true});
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
    if (value.typeId() == QMetaType::QStringList)
        return QList<Mark>(); // a list, but of nothing readable
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<Mark> marks;
    for (const QVariant& element : value.toList()) {
        if (auto mark = Mark::fromStored(element))
            marks.append(std::move(*mark));
    }
    return marks;
}
