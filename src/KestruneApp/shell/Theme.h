#pragma once
// The look every view shares: the appearance choice, the light and dark palettes with the
// system colours the views name, and the theme font (ThemeFace.h).

#include "model/ThemeFace.h"

#include <QColor>
#include <QPalette>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QWidget;

// The colour-scheme choice, stored under "Kestrune.appearance" by its raw value.
enum class Appearance { system, light, dark };

std::optional<Appearance> appearanceFromRawValue(const QString& rawValue);
QString rawValue(Appearance appearance);
constexpr std::array<Appearance, 3> allAppearances{
    Appearance::system, Appearance::light, Appearance::dark};

namespace Theme
{

// The system colours the views name; each has a light and a dark value.
enum class Colour {
    green,
    yellow,
    red,
    grey,
    orange,
    accent,
    primary,
    secondary,
    tertiary,
    separator,
    bar,
    windowBackground,
    controlBackground,
};

QColor colour(Colour colour, bool dark);
// In the appearance applied now.
QColor colour(Colour colour);
bool isDark();

// The Fusion palette of one appearance.
QPalette palette(bool dark);

// Applies the choice to the whole application (every window follows): Fusion style and the
// palette; `system` follows the desktop's colour-scheme preference where it publishes one,
// else light. Does nothing before the application object exists.
void applyAppearance(Appearance appearance);
// The appearance last applied (`system` at start).
Appearance appliedAppearance();
// The desktop's published preference: true dark, false light, none when it says nothing.
std::optional<bool> desktopPrefersDark();

// Column-header style: the theme font at 10 points semibold, secondary colour, upper case,
// 0.6 points of letter spacing. Sets the label's text from `text`.
void columnLabel(QLabel* label, const QString& text);

// Runs `apply` now and again whenever the appearance changes; one per widget and key.
void follow(QWidget* widget, const QString& key, std::function<void()> apply);

// Sets a widget's text colour to one of the theme colours, following the appearance.
void setTextColour(QWidget* widget, Colour colour);

} // namespace Theme
