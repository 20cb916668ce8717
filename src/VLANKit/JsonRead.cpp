/*
 * Reads typed values out of a JSON object and turns every missing, null or mistyped value into a
 * VLANError whose message carries the key's full path. A Reader knows its object and the path that
 * leads to it, and keyPath joins the two. Array elements add "[i]" through indexPath. Required
 * reads go through required first and then check the type; optional reads treat absent and null
 * alike.
 */
#include "VLANKit/JsonRead.h"

#include "VLANKit/TextRules.h"
#include "VLANKit/VLANError.h"
#include "platform/WholeNumber.h"

namespace JsonRead
{

void fail(const QString& keyPath, const QString& what)
{
    // The key path is quoted for the sentence, so any text inside it reads as part of the quoted
    // name.
    throw VLANError::operationFailed(QStringLiteral("The value for the key “")
        % TextRules::quotedInSentence(keyPath) % QStringLiteral("” ") % what % u'.');
}

QString indexPath(const QString& arrayPath, qsizetype index)
{
    return arrayPath % u'[' % QString::number(index) % u']';
}

QString Reader::keyPath(const QString& key) const
{
    // At the top level the key stands alone; under the path "entries[2]", the key "ip" gives
    // "entries[2].ip".
    return m_path.isEmpty() ? key : m_path % u'.' % key;
}

QJsonValue Reader::required(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    // Null counts as absent, so a null required key reports "No value" rather than a wrong type.
    if (value.isUndefined() || value.isNull()) {
        throw VLANError::operationFailed(QStringLiteral("No value for the key “")
            % TextRules::quotedInSentence(keyPath(key)) % QStringLiteral("”."));
    }
    return value;
}

QString Reader::string(const QString& key) const
{
    const QJsonValue value = required(key);
    if (!value.isString())
        fail(keyPath(key), QStringLiteral("is not a string"));
    return value.toString();
}

qint64 Reader::integer(const QString& key) const
{
    const QJsonValue value = required(key);
    if (!value.isDouble())
        fail(keyPath(key), QStringLiteral("is not an integer"));
    // A number written with a fraction or exponent counts when it is whole and exact.
    if (const std::optional<qint64> number = platform::wholeNumber(value))
        return *number;
    // Reached when the number isn't whole or doesn't fit. fail never returns, so no value is
    // needed after it.
    fail(keyPath(key), QStringLiteral("is not an integer"));
}

bool Reader::boolean(const QString& key) const
{
    const QJsonValue value = required(key);
    if (!value.isBool())
        fail(keyPath(key), QStringLiteral("is not true or false"));
    return value.toBool();
}

QJsonObject Reader::object(const QString& key) const
{
    const QJsonValue value = required(key);
    if (!value.isObject())
        fail(keyPath(key), QStringLiteral("is not an object"));
    return value.toObject();
}

QJsonArray Reader::array(const QString& key) const
{
    const QJsonValue value = required(key);
    if (!value.isArray())
        fail(keyPath(key), QStringLiteral("is not an array"));
    return value.toArray();
}

QStringList Reader::stringList(const QString& key) const
{
    const QJsonArray items = array(key);
    QStringList texts;
    texts.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].isString())
            fail(indexPath(keyPath(key), i), QStringLiteral("is not a string"));
        texts.append(items[i].toString());
    }
    return texts;
}

std::optional<QString> Reader::optionalString(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        fail(keyPath(key), QStringLiteral("is not a string"));
    return value.toString();
}

std::optional<QJsonArray> Reader::optionalArray(const QString& key) const
{
    const QJsonValue value = m_object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        fail(keyPath(key), QStringLiteral("is not an array"));
    return value.toArray();
}

QJsonObject objectAt(const QJsonArray& array, qsizetype index, const QString& arrayPath)
{
    const QJsonValue value = array[index];
    if (!value.isObject())
        fail(indexPath(arrayPath, index), QStringLiteral("is not an object"));
    return value.toObject();
}

} // namespace JsonRead
