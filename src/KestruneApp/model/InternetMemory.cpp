/*
 * Keeps, per Location, two values in the user defaults: the internet marks and a list of internet
 * service IDs, each under a prefix plus the Location's composed name. Reads fall back to the name
 * as spelled by the platform, and writes go to the composed key and clear the other spelling. The
 * stored pair is reconciled with the services currently holding when marks are asked for.
 * Locations can be renamed or copied with their values, service IDs mapped to the copy's. A
 * snapshot of every key can be taken and put back exactly.
 */
#include "model/InternetMemory.h"

#include "VLANKit/TextRules.h"

#include <platform/UserDefaults.h>

#include <QSet>
#include <QStringList>

namespace
{

// The older form: an array whose elements are all texts; anything else counts as absent.
std::optional<QStringList> textList(const QVariant& value)
{
    // A string list is taken as is; a variant list only when each element is a string. A single
    // non-string element makes the whole value absent rather than partly read.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

// The list is written as a variant list of strings, a shape textList reads back.
QVariantList variantList(const QStringList& texts)
{
    QVariantList list;
    list.reserve(texts.size());
    for (const QString& text : texts)
        list.append(text);
    return list;
}

// An invalid value stands for nothing stored, so the key is removed rather than set to an empty
// value; absence is carried over as absence.
void storeOrRemove(platform::UserDefaults& defaults, const QString& key, const QVariant& value)
{
    if (value.isValid())
        defaults.set(key, value);
    else
        defaults.remove(key);
}

// A Location's values stand under its name in composed form, so that every spelling of the
// name a person cannot tell apart finds them.
QString keyOf(const QString& prefix, const QString& location)
{
    return prefix + TextRules::normalizedName(location);
}

// The keys a Location's value may stand under: the composed form first, then the name exactly
// as the platform spells it, where values were kept before names were composed.
QStringList keysOf(const QString& prefix, const QString& location)
{
    // When the name is already in composed form the two keys coincide and only one is returned.
    // Otherwise the composed key comes first, so mid(1) yields just the older spelling.
    const QString key = keyOf(prefix, location);
    const QString spelled = prefix + location;
    return spelled == key ? QStringList{key} : QStringList{key, spelled};
}

QVariant storedValue(
    platform::UserDefaults& defaults, const QString& prefix, const QString& location)
{
    // The first key holding a value wins, so a value under the composed key hides one under the
    // older spelling.
    for (const QString& key : keysOf(prefix, location)) {
        const QVariant value = defaults.object(key);
        if (value.isValid())
            return value;
    }
    return {};
}

void removeAll(platform::UserDefaults& defaults, const QString& prefix, const QString& location)
{
    for (const QString& key : keysOf(prefix, location))
        defaults.remove(key);
}

} // namespace

InternetMemory::Stored InternetMemory::stored(
    const QString& location, platform::UserDefaults& defaults)
{
    // Each half may be absent on its own: unreadable marks, or a list with a non-string element.
    return {InternetMarks::marksFromStored(storedValue(defaults, marksPrefix, location)),
        textList(storedValue(defaults, listPrefix, location))};
}

InternetMarks InternetMemory::marks(
    const Stored& stored, const QList<InternetMarks::Candidate>& holding)
{
    // Left empty when no list is stored, so reconciled can tell "no list" from a stored empty
    // list.
    std::optional<QSet<QString>> tickedBefore;
    if (stored.list)
        tickedBefore = QSet<QString>(stored.list->begin(), stored.list->end());
    return InternetMarks::reconciled(stored.marks, tickedBefore, holding);
}

InternetMarks InternetMemory::marks(const QString& location,
    const QList<InternetMarks::Candidate>& holding, platform::UserDefaults& defaults)
{
    return marks(stored(location, defaults), holding);
}

void InternetMemory::keep(
    const InternetMarks& marks, const QString& location, platform::UserDefaults& defaults)
{
    // With an empty Location name nothing is written.
    if (location.isEmpty())
        return;
    const QSet<QString> ids = marks.internetServiceIDs();
    // Sorted so that the same set of IDs is always written in the same order.
    const QStringList sorted = TextRules::sortedByScalars(QStringList(ids.begin(), ids.end()));
    defaults.set(keyOf(marksPrefix, location), marks.stored());
    defaults.set(keyOf(listPrefix, location), variantList(sorted));
    // Values kept under another spelling are replaced by these.
    for (const QString& prefix : {marksPrefix, listPrefix}) {
        for (const QString& key : keysOf(prefix, location).mid(1))
            defaults.remove(key);
    }
}

bool InternetMemory::holds(const InternetMarks& marks, const Stored& stored)
{
    // Both halves must be stored and match. The list is compared as a set, so its order and
    // duplicates do not matter.
    if (!stored.marks || *stored.marks != marks.marks() || !stored.list)
        return false;
    return QSet<QString>(stored.list->begin(), stored.list->end()) == marks.internetServiceIDs();
}

bool InternetMemory::holds(
    const InternetMarks& marks, const QString& location, platform::UserDefaults& defaults)
{
    return holds(marks, stored(location, defaults));
}

void InternetMemory::forget(const QString& location, platform::UserDefaults& defaults)
{
    removeAll(defaults, marksPrefix, location);
    removeAll(defaults, listPrefix, location);
}

void InternetMemory::rename(
    const QString& from, const QString& to, platform::UserDefaults& defaults)
{
    // Moving a value onto its own key and then removing the old key would lose it.
    if (TextRules::sameName(from, to))
        return;
    // For each value, read from `from` first, clear every spelling under `to`, write under `to`'s
    // composed key, then clear `from`. When `from` has nothing, `to` ends with nothing.
    for (const QString& prefix : {marksPrefix, listPrefix}) {
        const QVariant value = storedValue(defaults, prefix, from);
        removeAll(defaults, prefix, to);
        storeOrRemove(defaults, keyOf(prefix, to), value);
        removeAll(defaults, prefix, from);
    }
}

void InternetMemory::carry(const QString& from, const QString& to,
    const QMap<QString, QString>& serviceIDs, platform::UserDefaults& defaults)
{
    // The values of the Location copied are never touched, not even under a copy's name.
    if (TextRules::sameName(from, to))
        return;
    // Cleared first, so a `from` with nothing stored leaves `to` with nothing rather than stale
    // values.
    forget(to, defaults);
    const QVariant oldList = storedValue(defaults, listPrefix, from);
    const QVariant oldMarks = storedValue(defaults, marksPrefix, from);
    // IDs with no entry in serviceIDs are dropped from the copy's list.
    if (const auto ids = textList(oldList)) {
        QStringList mapped;
        for (const QString& id : *ids) {
            if (const auto copy = serviceIDs.constFind(id); copy != serviceIDs.constEnd())
                mapped.append(*copy);
        }
        defaults.set(keyOf(listPrefix, to), variantList(mapped));
    }
    // A mark whose service has a copy is pointed at it. A mark without one is kept only when it
    // carries a device.
    if (const auto marks = InternetMarks::marksFromStored(oldMarks)) {
        QVariantList stored;
        for (InternetMarks::Mark mark : *marks) {
            if (const auto copy = serviceIDs.constFind(mark.serviceID);
                copy != serviceIDs.constEnd())
                mark.serviceID = *copy;
            else if (!mark.device)
                continue; // nothing else would recognise its service in the copy
            stored.append(mark.stored());
        }
        defaults.set(keyOf(marksPrefix, to), stored);
    }
}

InternetMemory::Saved InternetMemory::saved(
    const QString& location, platform::UserDefaults& defaults)
{
    Saved saved;
    // Every key is recorded, present or not; an absent key gets an invalid value, which restore
    // turns into a removal, so both spellings come back as they were.
    for (const QString& prefix : {marksPrefix, listPrefix}) {
        for (const QString& key : keysOf(prefix, location))
            saved.values.append({key, defaults.object(key)});
    }
    return saved;
}

void InternetMemory::restore(const Saved& saved, platform::UserDefaults& defaults)
{
    for (const auto& [key, value] : saved.values)
        storeOrRemove(defaults, key, value);
}
