#pragma once
// The symbol images the views name ("arrow.clockwise", "sun.max" …), drawn as vector shapes in
// the current text colour (or a given theme colour), so they follow the appearance.

#include "shell/Theme.h"

#include <QIcon>
#include <QString>

#include <optional>

namespace Theme
{

// An icon that draws the named symbol; an unknown name draws nothing.
QIcon symbol(const QString& name, std::optional<Colour> tint = std::nullopt);
bool hasSymbol(const QString& name);

} // namespace Theme
