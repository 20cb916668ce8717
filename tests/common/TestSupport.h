#pragma once
// Helpers shared by the test suites: readable failure messages for Qt values, a private
// emulated system (TempRoot.h), reading and writing a file whole, and running the event loop while
// waiting. Qt Core only, so that the platform and VLANKit suites stay without widgets.

#include "TempRoot.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& texts, std::ostream* out)
{
    *out << '[' << texts.join(QStringLiteral(", ")).toStdString() << ']';
}

// Compact, and cut short: a failed comparison of a large document stays readable.
inline void PrintTo(const QJsonValue& value, std::ostream* out)
{
    constexpr qsizetype shown = 4000;
    const QByteArray text = value.isObject()
        ? QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact)
        : QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    *out << text.left(shown).toStdString() << (text.size() > shown ? "…" : "");
}

inline void PrintTo(const QJsonObject& object, std::ostream* out)
{
    PrintTo(QJsonValue(object), out);
}

namespace testsupport
{

// The file's bytes; empty when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's bytes; false when it cannot be written.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

// The IPv4 configuration of a service as preferences.json stores it; null when it has none.
inline QJsonValue storedIPv4(const QJsonObject& service)
{
    for (const QJsonValue protocol : service.value(QStringLiteral("Protocols")).toArray()) {
        if (protocol[QStringLiteral("Type")].toString() == QStringLiteral("IPv4")) {
            const QJsonValue configuration = protocol[QStringLiteral("Configuration")];
            return configuration.isObject() ? configuration : QJsonValue();
        }
    }
    return QJsonValue();
}

// Stores `configuration` as the service's IPv4 configuration, as another tool may write it.
inline void storeIPv4(QJsonObject& service, const QJsonObject& configuration)
{
    QJsonArray protocols = service.value(QStringLiteral("Protocols")).toArray();
    for (QJsonValueRef each : protocols) {
        QJsonObject protocol = each.toObject();
        if (protocol.value(QStringLiteral("Type")).toString() == QStringLiteral("IPv4"))
            protocol.insert(QStringLiteral("Configuration"), configuration);
        each = protocol;
    }
    service.insert(QStringLiteral("Protocols"), protocols);
}

// Runs the event loop for `ms` milliseconds, deferred deletions included.
inline void spin(int ms)
{
    const QDeadlineTimer deadline(ms);
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    } while (!deadline.hasExpired());
}

// Runs the event loop until `done` holds or `ms` pass; true when it held.
inline bool spinUntil(const std::function<bool()>& done, int ms = 3000)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        spin(10);
    }
    return true;
}

// Names as another tool may leave them in preferences.json, past the store's name rule (no
// control character, at most 255 characters), which refuses to write them. Written into the
// file as they are, with the next generation, so that a session opened before cannot commit
// over them.
class OutsideNames
{
public:
    explicit OutsideNames(const QString& preferencesFile)
        : m_path(preferencesFile)
    {
    }

    // Every Location named `from`.
    void renameLocation(const QString& from, const QString& to) const
    {
        edit(QStringLiteral("Sets"), [&](QJsonObject& set) {
            if (set.value(QStringLiteral("Name")).toString() == from)
                set.insert(QStringLiteral("Name"), to);
        });
    }
    // The services on `device` (an adapter's or a VLAN's BSD name) in every Location, and the
    // VLAN's own name when `device` is a VLAN.
    void renameDevice(const QString& device, const QString& to) const
    {
        edit(QStringLiteral("Services"), [&](QJsonObject& service) {
            const QJsonObject interface = service.value(QStringLiteral("Interface")).toObject();
            if (interface.value(QStringLiteral("DeviceName")).toString() == device)
                service.insert(QStringLiteral("Name"), to);
        });
        edit(QStringLiteral("VLANs"), [&](QJsonObject& vlan) {
            if (vlan.value(QStringLiteral("DeviceName")).toString() == device)
                vlan.insert(QStringLiteral("DisplayName"), to);
        });
    }

private:
    void edit(const QString& key, const std::function<void(QJsonObject&)>& each) const
    {
        QJsonObject prefs = QJsonDocument::fromJson(readFile(m_path)).object();
        QJsonArray list = prefs.value(key).toArray();
        for (QJsonValueRef element : list) {
            QJsonObject object = element.toObject();
            each(object);
            element = object;
        }
        prefs.insert(key, list);
        prefs.insert(QStringLiteral("Generation"),
            prefs.value(QStringLiteral("Generation")).toInteger() + 1);
        writeFile(m_path, QJsonDocument(prefs).toJson());
    }

    QString m_path;
};

} // namespace testsupport
