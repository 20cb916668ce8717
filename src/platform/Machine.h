#pragma once
// Facts of this machine and of the application bundle, and the unified log.

#include <QString>

#include <optional>

namespace platform
{

// The platform UUID of the emulated machine; absent when it has none.
std::optional<QString> platformUUID();
// The computer's name as the user sees it; absent when it has none.
std::optional<QString> localizedComputerName();
// The machine's host name.
QString hostName();

// The application bundle: the folder that holds the running executable.
QString bundlePath();
// From Info.json beside the executable; absent when the file or the key is missing.
std::optional<QString> bundleShortVersion();
QString bundleIdentifier();

// The unified log: syslog, with the bundle identifier as ident.
void logMessage(const QString& category, const QString& message);

} // namespace platform
