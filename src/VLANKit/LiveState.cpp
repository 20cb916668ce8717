#include "VLANKit/LiveState.h"

#include "platform/DynamicStore.h"

#include <QStringList>
#include <QStringTokenizer>
#include <QVariantList>

#include <array>

namespace
{

// The value under `key`, read in place; null when absent. A reload reads thousands.
const QVariant* valueIn(const QVariantMap& map, const QString& key)
{
    const auto found = map.constFind(key);
    return found == map.cend() ? nullptr : &found.value();
}

// The first element of a non-empty list of texts; none for anything else.
std::optional<QString> firstText(const QVariant* value)
{
    if (!value)
        return std::nullopt;
    if (value->typeId() == QMetaType::QStringList) {
        const auto& texts = *static_cast<const QStringList*>(value->constData());
        return texts.isEmpty() ? std::nullopt : std::optional(texts.first());
    }
    if (value->typeId() != QMetaType::QVariantList)
        return std::nullopt;
    const auto& items = *static_cast<const QVariantList*>(value->constData());
    if (items.isEmpty())
        return std::nullopt;
    for (const QVariant& item : items) {
        if (item.typeId() != QMetaType::QString)
            return std::nullopt;
    }
    return items.first().toString();
}

} // namespace

LiveState LiveState::read()
{
    const auto store = platform::dynamicStoreCreate(QStringLiteral("Kestrune"));
    if (!store)
        return {};
    const auto values = platform::dynamicStoreCopyMultiple(
        store, {}, {QStringLiteral("State:/Network/Service/[^/]+/IPv4")});
    if (!values)
        return {};
    return parsing(*values);
}

LiveState LiveState::parsing(const QVariantMap& storeValues)
{
    LiveState state;
    for (auto it = storeValues.begin(); it != storeValues.end(); ++it) {
        // The key's pieces between slashes, empty ones skipped: five, the third "Service",
        // the fifth "IPv4". Views into the key: a reload parses thousands.
        std::array<QStringView, 5> pieces;
        qsizetype count = 0;
        for (const QStringView piece : QStringView(it.key()).tokenize(u'/', Qt::SkipEmptyParts)) {
            if (count == qsizetype(pieces.size())) {
                ++count;
                break;
            }
            pieces[size_t(count++)] = piece;
        }
        if (count != qsizetype(pieces.size()) || pieces[2] != u"Service" || pieces[4] != u"IPv4")
            continue;
        if (it.value().typeId() != QMetaType::QVariantMap)
            continue;
        const auto& values = *static_cast<const QVariantMap*>(it.value().constData());
        const auto address = firstText(valueIn(values, QStringLiteral("Addresses")));
        if (values.isEmpty() || !address)
            continue;
        Address entry{
            *address, firstText(valueIn(values, QStringLiteral("SubnetMasks"))), std::nullopt};
        const QVariant* router = valueIn(values, QStringLiteral("Router"));
        if (router && router->typeId() == QMetaType::QString)
            entry.router = router->toString();
        // The store's keys come sorted, and so mostly do their IDs: the end is the hint.
        state.ipv4.insert(state.ipv4.cend(), pieces[3].toString(), entry);
    }
    return state;
}
