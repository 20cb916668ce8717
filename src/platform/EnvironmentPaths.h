#pragma once
// The two paths the environment names: the system root and the user defaults file. Each is
// its own variable when set, else a folder under the XDG base folder, else under the home
// folder. Qt reads an environment value that is not valid UTF-8 with U+FFFD in place of the
// bytes, which names another file: such a path is refused, with a message naming the
// variable, instead of being used.

#include <QString>

#include <optional>

namespace platform
{

// $KESTRUNE_SYSTEM_ROOT, else $XDG_DATA_HOME/Kestrune/system, else
// ~/.local/share/Kestrune/system.
QString systemRootPath();
// $KESTRUNE_DEFAULTS, else $XDG_CONFIG_HOME/Kestrune/defaults.json, else
// ~/.config/Kestrune/defaults.json.
QString defaultsPath();

// Absent when the variable the path comes from is valid UTF-8.
std::optional<QString> systemRootPathProblem();
std::optional<QString> defaultsPathProblem();
// The first of the two: the application does not start with either.
std::optional<QString> environmentPathsProblem();

} // namespace platform
