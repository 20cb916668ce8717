#pragma once
// The look every view shares: the appearance choice, the light and dark palettes with the
// system colours the views name, and the theme font (ThemeFace.h).

#include "model/ThemeFace.h"

#include <QColor>
#include <QMargins>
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

// The theme font (ThemeFace.h), named with the rest of the theme where views use it.
using ThemeFace::font;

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

// Applies the choice to the whole application (every window follows): Fusion style (with a
// scroll bar handle that stands out from its groove) and the palette; `system` follows the
// desktop's colour-scheme preference where it publishes one, else light. Does nothing before the
// application object exists.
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

// The measures of a panel (PanelLayout.h): the head with its title and detail, the margins of
// each body block and of the button row, and the text sizes. A panel that differs in one
// measure takes a copy and changes that one.
struct PanelMetrics {
    QMargins headMargins;
    int headSpacing = 4;
    int titlePoints = 13;
    QFont::Weight titleWeight = QFont::DemiBold;
    int detailPoints = 11;
    QMargins bodyMargins;
    int bodySpacing = 5;
    QMargins buttonMargins;
    // Between the items of the button row, as the platform spaces a row of controls.
    int buttonSpacing = 8;
    // 0 keeps the platform's control font on the buttons.
    int buttonPoints = 12;
};

// A confirmation shown in a popover: 14 points around every part, title 13 semibold,
// detail 11, buttons 12.
PanelMetrics popoverPanel();
// A sheet: 20 points around every part, title 17 semibold, detail 12, buttons in the
// control font.
PanelMetrics sheetPanel();

} // namespace Theme
