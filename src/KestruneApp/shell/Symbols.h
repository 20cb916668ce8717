#pragma once
// The symbol images the views name ("arrow.clockwise", "sun.max" …), drawn as vector shapes in
// the current text colour (or a given theme colour), so they follow the appearance.

#include "VLANKit/PlannedChange.h"
#include "shell/Theme.h"

#include <QIcon>
#include <QString>

#include <optional>

namespace Symbols
{

// An icon that draws the named symbol; an unknown name draws nothing.
QIcon icon(const QString& name, std::optional<Theme::Colour> tint = std::nullopt);
bool has(const QString& name);

// The symbol of a planned change's kind, shown before its plan line.
QString forChange(PlannedChange::Kind kind);

} // namespace Symbols
