#pragma once
// Strict reading of JSON objects from outside input. Every failure throws VLANError naming
// the key by its coding path ("entries[2].ip.mode"); nothing is defaulted silently.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace JsonRead
{

[[noreturn]] void fail(const QString& keyPath, const QString& what);
QString indexPath(const QString& arrayPath, qsizetype index);

class Reader
{
public:
    Reader(const QJsonObject& object, QString path)
        : m_object(object)
        , m_path(std::move(path))
    {
    }

    QString keyPath(const QString& key) const;

    // Required keys: absent or null fails, as does a value of another type.
    QString string(const QString& key) const;
    qint64 integer(const QString& key) const;
    bool boolean(const QString& key) const;
    QJsonObject object(const QString& key) const;
    QJsonArray array(const QString& key) const;
    QStringList stringList(const QString& key) const;

    // Optional keys: absent or null gives none; another type fails.
    std::optional<QString> optionalString(const QString& key) const;
    std::optional<QJsonArray> optionalArray(const QString& key) const;

private:
    QJsonValue required(const QString& key) const;

    const QJsonObject& m_object;
    QString m_path;
};

// The element of an array that must be an object.
QJsonObject objectAt(const QJsonArray& array, qsizetype index, const QString& arrayPath);

} // namespace JsonRead
