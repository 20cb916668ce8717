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

QVariantList variantList(const QStringList& texts)
{
    QVariantList list;
    list.reserve(texts.size());
    for (const QString& text : texts)
        list.append(text);
    return list;
}

void storeOrRemove(platform::UserDefaults& defaults, const QString& key, const QVariant& value)
{
    if (value.isValid())
        defaults.set(key, value);
    else
        defaults.remove(key);
}

} // namespace

InternetMarks InternetMemory::marks(const QString& location,
    const QList<InternetMarks::Candidate>& holding, platform::UserDefaults& defaults)
{
    const auto remembered = InternetMarks::marksFromStored(defaults.object(marksPrefix + location));
    std::optional<QSet<QString>> tickedBefore;
    if (const auto list = textList(defaults.object(listPrefix + location)))
        tickedBefore = QSet<QString>(list->begin(), list->end());
    return InternetMarks::reconciled(remembered, tickedBefore, holding);
}

void InternetMemory::keep(
    const InternetMarks& marks, const QString& location, platform::UserDefaults& defaults)
{
    if (location.isEmpty())
        return;
    defaults.set(marksPrefix + location, marks.stored());
    const QSet<QString> ids = marks.internetServiceIDs();
    const QStringList sorted = TextRules::sortedByScalars(QStringList(ids.begin(), ids.end()));
    defaults.set(listPrefix + location, variantList(sorted));
}

bool InternetMemory::holds(
    const InternetMarks& marks, const QString& location, platform::UserDefaults& defaults)
{
    const auto stored = InternetMarks::marksFromStored(defaults.object(marksPrefix + location));
    if (!stored || *stored != marks.marks())
        return false;
    const auto list = textList(defaults.object(listPrefix + location));
    if (!list)
        return false;
    return QSet<QString>(list->begin(), list->end()) == marks.internetServiceIDs();
}

void InternetMemory::forget(const QString& location, platform::UserDefaults& defaults)
{
    defaults.remove(marksPrefix + location);
    defaults.remove(listPrefix + location);
}

void InternetMemory::rename(
    const QString& from, const QString& to, platform::UserDefaults& defaults)
{
    // Moving a value onto its own key and then removing the old key would lose it.
    if (from == to)
        return;
    for (const QString& prefix : {marksPrefix, listPrefix}) {
        storeOrRemove(defaults, prefix + to, defaults.object(prefix + from));
        defaults.remove(prefix + from);
    }
}

void InternetMemory::carry(const QString& from, const QString& to,
    const QMap<QString, QString>& serviceIDs, platform::UserDefaults& defaults)
{
    // The values of the Location copied are never touched, not even under a copy's name.
    if (from == to)
        return;
    forget(to, defaults);
    const QVariant oldList = defaults.object(listPrefix + from);
    const QVariant oldMarks = defaults.object(marksPrefix + from);
    if (const auto ids = textList(oldList)) {
        QStringList mapped;
        for (const QString& id : *ids) {
            if (const auto copy = serviceIDs.constFind(id); copy != serviceIDs.constEnd())
                mapped.append(*copy);
        }
        defaults.set(listPrefix + to, variantList(mapped));
    }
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
        defaults.set(marksPrefix + to, stored);
    }
}

InternetMemory::Saved InternetMemory::saved(
    const QString& location, platform::UserDefaults& defaults)
{
    return Saved{
        location, defaults.object(marksPrefix + location), defaults.object(listPrefix + location)};
}

void InternetMemory::restore(const Saved& saved, platform::UserDefaults& defaults)
{
    storeOrRemove(defaults, marksPrefix + saved.location, saved.marks);
    storeOrRemove(defaults, listPrefix + saved.location, saved.list);
}
