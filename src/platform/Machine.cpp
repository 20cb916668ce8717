// Facts of the machine and of the bundle, and the unified log.

#include "Machine.h"

#include "PlatformObjects.h"
#include "RegularFile.h"
#include "StrictJson.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>

#include <syslog.h>

namespace platform
{

std::optional<QString> platformUUID()
{
    const auto hardware = detail::currentHardware();
    if (!hardware || hardware->machine.platformUUID.isEmpty())
        return std::nullopt;
    return hardware->machine.platformUUID;
}

std::optional<QString> localizedComputerName()
{
    const auto hardware = detail::currentHardware();
    if (!hardware || hardware->machine.computerName.isEmpty())
        return std::nullopt;
    return hardware->machine.computerName;
}

QString hostName()
{
    const auto hardware = detail::currentHardware();
    if (hardware && !hardware->machine.hostName.isEmpty())
        return hardware->machine.hostName;
    return QSysInfo::machineHostName();
}

// Returns the folder of the running executable. Without a QCoreApplication it resolves
// /proc/self/exe, which follows symlinks, then drops the last path part: "/opt/app/bin/tool" gives
// "/opt/app/bin".
QString bundlePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe"))
        .canonicalFilePath()
        .section(QLatin1Char('/'), 0, -2);
}

namespace
{

// Returns absent when Info.json cannot be read, is over 64 KiB, or has the key with a value that
// is not a JSON string. A number stored under the key is absent, not converted.
std::optional<QString> infoValue(const QString& key)
{
    // The build writes a few hundred bytes; anything far larger is not that file.
    const RegularFileRead file
        = readRegularFile(bundlePath() + QStringLiteral("/Info.json"), 64 * 1024);
    if (!file.ok())
        return std::nullopt;
    const QJsonValue value = parseJson(file.bytes).object().value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

std::optional<QString> bundleShortVersion()
{
    return infoValue(QStringLiteral("CFBundleShortVersionString"));
}

// Falls back to a fixed identifier when Info.json lacks the key, so logging still has an ident.
QString bundleIdentifier()
{
    return infoValue(QStringLiteral("CFBundleIdentifier"))
        .value_or(QStringLiteral("org.kestrune.Kestrune"));
}

// Opens the log on the first call only, through a static initialised once. The ident is the
// identifier read at that moment, so later edits to Info.json never reach the log. Category and
// message go in as %s arguments, so a '%' in them is printed, not read as a format.
void logMessage(const QString& category, const QString& message)
{
    // syslog keeps the ident pointer: it must outlive every call.
    static const QByteArray ident = bundleIdentifier().toUtf8();
    static const bool opened = [] {
        ::openlog(ident.constData(), LOG_PID, LOG_USER);
        return true;
    }();
    Q_UNUSED(opened);
    ::syslog(LOG_NOTICE, "[%s] %s", category.toUtf8().constData(), message.toUtf8().constData());
}

} // namespace platform
