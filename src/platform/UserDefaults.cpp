// User defaults: one JSON file of typed values.

#include "UserDefaults.h"

#include "EnvironmentPaths.h"
#include "Machine.h"
#include "PlatformFiles.h"
#include "RegularFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <limits>

namespace platform
{

namespace
{

// Plain JSON holds texts, flags, lists and dictionaries as they are; what JSON cannot tell
// apart is wrapped in an object carrying a type tag: data (base64), real numbers that look
// whole, and dictionaries that would be mistaken for such a wrapper.
const QString kTypeTag = QStringLiteral("__kestrune_type");
const QString kValue = QStringLiteral("value");

QJsonValue encode(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return QJsonObject{{kTypeTag, QStringLiteral("data")},
            {kValue, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // JSON has no NaN nor infinity (Qt would write null): those are kept as text.
        if (!std::isfinite(d))
            return QJsonObject{{kTypeTag, QStringLiteral("real")},
                {kValue,
                    std::isnan(d) ? QStringLiteral("nan")
                        : d > 0   ? QStringLiteral("inf")
                                  : QStringLiteral("-inf")}};
        if (std::trunc(d) == d)
            return QJsonObject{{kTypeTag, QStringLiteral("real")}, {kValue, d}};
        return d;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray list;
        for (const QVariant& v : value.toList())
            list.append(encode(v));
        return list;
    }
    case QMetaType::QVariantMap: {
        QJsonObject map;
        const QVariantMap source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it)
            map.insert(it.key(), encode(it.value()));
        if (map.contains(kTypeTag))
            return QJsonObject{{kTypeTag, QStringLiteral("dictionary")}, {kValue, map}};
        return map;
    }
    default:
        return QJsonValue::fromVariant(value);
    }
}

double realFrom(const QJsonValue& value)
{
    const QString text = value.toString();
    if (text == QLatin1String("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (text == QLatin1String("inf"))
        return std::numeric_limits<double>::infinity();
    if (text == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    return value.toDouble();
}

QVariant decode(const QJsonValue& value)
{
    if (value.isArray()) {
        QVariantList list;
        for (const QJsonValue& v : value.toArray())
            list.append(decode(v));
        return list;
    }
    if (!value.isObject())
        return value.toVariant();
    QJsonObject object = value.toObject();
    const QString tag = object.value(kTypeTag).toString();
    if (tag == QLatin1String("data"))
        return QByteArray::fromBase64(object.value(kValue).toString().toLatin1());
    if (tag == QLatin1String("real"))
        return realFrom(object.value(kValue));
    if (tag == QLatin1String("dictionary"))
        object = object.value(kValue).toObject();
    QVariantMap map;
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), decode(it.value()));
    return map;
}

// The last contents read of each file, while the file stays as it was: a reload asks for a
// few values and would otherwise read and parse the whole file for each.
struct ReadCache {
    struct Entry {
        detail::FileIdentity identity;
        QJsonObject all;
        QHash<QString, QVariant> decoded; // the values asked for, by key
    };
    QMutex mutex;
    QHash<QString, Entry> entries;
};

ReadCache& readCache()
{
    static ReadCache cache;
    return cache;
}

// `from`, when given, receives the identity of the file version read, when the cache holds it.
QJsonObject readAll(const QString& path, detail::FileIdentity* from = nullptr)
{
    const detail::FileIdentity identity = detail::fileIdentity(path);
    if (from)
        *from = {};
    if (!identity.exists)
        return {};
    ReadCache& cache = readCache();
    {
        const QMutexLocker lock(&cache.mutex);
        const auto it = cache.entries.constFind(path);
        if (it != cache.entries.cend() && it->identity == identity) {
            if (from)
                *from = identity;
            return it->all;
        }
    }
    QString problem;
    const std::optional<QJsonObject> object
        = detail::readJsonObject(path, detail::kLargestDefaultsFile, &problem);
    if (!object) {
        logMessage(QStringLiteral("defaults"), problem);
        return {};
    }
    // Kept only when the file did not change while it was read.
    if (detail::fileIdentity(path) == identity) {
        const QMutexLocker lock(&cache.mutex);
        cache.entries.insert(path, {identity, *object, {}});
        if (from)
            *from = identity;
    }
    return *object;
}

// Before writing over a file that cannot be read, keep it beside, so nothing is lost.
QJsonObject readAllForWriting(const QString& path)
{
    // A link to nothing in a folder that exists names the file to make; any other link that
    // leads nowhere is there too, and unreadable like any other.
    const QFileInfo info(writeTarget(path).path);
    if (!info.exists() && !info.isSymLink())
        return {};
    QString problem;
    if (const std::optional<QJsonObject> object
        = detail::readJsonObject(path, detail::kLargestDefaultsFile, &problem))
        return *object;
    const QString aside = path + QStringLiteral(".broken-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmsszzz"));
    // The link itself is moved, not what it leads to (QFile::rename() wants a target).
    ::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData());
    logMessage(QStringLiteral("defaults"), problem + QStringLiteral("; kept as ") + aside);
    return {};
}

} // namespace

UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults(defaultsPath());
    // The environment may point elsewhere later (each test has its own file).
    const QString path = defaultsPath();
    if (defaults.m_path != path) {
        defaults.m_path = path;
        defaults.m_tidied = false;
    }
    defaults.m_refusal = defaultsPathProblem();
    return defaults;
}

UserDefaults::UserDefaults(QString path)
    : m_path(std::move(path))
{
}

QVariant UserDefaults::object(const QString& key) const
{
    detail::FileIdentity from;
    const QJsonObject all = readAll(m_path, &from);
    const auto it = all.constFind(key);
    if (it == all.constEnd())
        return {};
    // A large value asked for again from the same file is decoded once.
    ReadCache& cache = readCache();
    {
        const QMutexLocker lock(&cache.mutex);
        const auto entry = cache.entries.constFind(m_path);
        if (from.exists && entry != cache.entries.cend() && entry->identity == from) {
            const auto value = entry->decoded.constFind(key);
            if (value != entry->decoded.cend())
                return *value;
        }
    }
    const QVariant value = decode(*it);
    const QMutexLocker lock(&cache.mutex);
    const auto entry = cache.entries.find(m_path);
    if (from.exists && entry != cache.entries.end() && entry->identity == from)
        entry->decoded.insert(key, value);
    return value;
}

void UserDefaults::set(const QString& key, const QVariant& value)
{
    if (!value.isValid()) {
        remove(key);
        return;
    }
    change([&](QJsonObject& all) {
        all.insert(key, encode(value));
        return true;
    });
}

void UserDefaults::remove(const QString& key)
{
    if (!readAll(m_path).contains(key))
        return;
    change([&](QJsonObject& all) {
        if (!all.contains(key))
            return false;
        all.remove(key);
        return true;
    });
}

void UserDefaults::change(const std::function<bool(QJsonObject&)>& edit)
{
    // Read, change and write under the file's lock: another process writing at the same
    // time has its keys kept, since the change goes into what the file holds now.
    if (m_refusal) {
        logMessage(QStringLiteral("defaults"), *m_refusal);
        return;
    }
    // Locked and tidied where the file is written: through a link, beside the file it leads
    // to, so that a process naming that file directly takes the same lock.
    const QFileInfo file(writeTarget(m_path).path);
    detail::RootLock lock(file.absolutePath(), file.fileName() + QStringLiteral(".lock"));
    if (!lock.locked()) {
        logMessage(QStringLiteral("defaults"), lock.error());
        return;
    }
    if (!m_tidied) {
        detail::removeLeftovers(file.absolutePath(), {file.fileName()}, false);
        m_tidied = true;
    }
    QJsonObject all = readAllForWriting(m_path);
    if (!edit(all))
        return;
    if (auto problem = detail::writeFileAtomically(m_path, QJsonDocument(all).toJson()))
        logMessage(QStringLiteral("defaults"), *problem);
}

} // namespace platform
