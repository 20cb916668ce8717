#include "EnvironmentPaths.h"

#include "PathEncoding.h"

#include <QDir>

namespace platform
{

namespace
{

struct PathSetting {
    const char* variable; // names the path itself
    const char* baseVariable; // else names the base folder
    const char* homeBase; // else the base folder under the home folder
    const char* under; // the path under the base folder
    const char* what; // what the path names, for the message
};

const PathSetting kSystemRoot{"KESTRUNE_SYSTEM_ROOT", "XDG_DATA_HOME", "/.local/share",
    "/Kestrune/system", "the system root"};
const PathSetting kDefaults{"KESTRUNE_DEFAULTS", "XDG_CONFIG_HOME", "/.config",
    "/Kestrune/defaults.json", "the defaults file"};

QString pathOf(const PathSetting& setting)
{
    const QString set = qEnvironmentVariable(setting.variable);
    if (!set.isEmpty())
        return set;
    const QString base = qEnvironmentVariable(setting.baseVariable);
    if (!base.isEmpty())
        return base + QLatin1String(setting.under);
    return QDir::homePath() + QLatin1String(setting.homeBase) + QLatin1String(setting.under);
}

std::optional<QString> problemOf(const PathSetting& setting)
{
    // The variable pathOf() takes the path from; HOME is where QDir::homePath() looks.
    for (const char* variable : {setting.variable, setting.baseVariable, "HOME"}) {
        const QByteArray raw = qgetenv(variable);
        if (raw.isEmpty())
            continue;
        if (isUTF8(raw))
            return std::nullopt;
        const QString name = QLatin1String(variable);
        if (variable == setting.variable)
            return name + QStringLiteral(" is not valid UTF-8; name ") + QLatin1String(setting.what)
                + QStringLiteral(" with a path in UTF-8.");
        return name + QStringLiteral(" is not valid UTF-8, so ") + QLatin1String(setting.what)
            + QStringLiteral(" cannot be named from it; set ") + QLatin1String(setting.variable)
            + QStringLiteral(" to a path in UTF-8.");
    }
    return std::nullopt;
}

} // namespace

QString systemRootPath()
{
    return pathOf(kSystemRoot);
}

QString defaultsPath()
{
    return pathOf(kDefaults);
}

std::optional<QString> systemRootPathProblem()
{
    return problemOf(kSystemRoot);
}

std::optional<QString> defaultsPathProblem()
{
    return problemOf(kDefaults);
}

std::optional<QString> environmentPathsProblem()
{
    if (auto problem = systemRootPathProblem())
        return problem;
    return defaultsPathProblem();
}

} // namespace platform
