#pragma once
// The shared font face of the application's text, and the theme font built on it: text of N
// points and weight W is set in the face at the fixed size N (points are Qt pixels) with W,
// or in the system font of size N and weight W when the face is not installed.

#include <QFont>
#include <QString>

#include <functional>
#include <optional>

namespace ThemeFace
{

// "IBM Plex Sans", else "IBMPlexSans", else none; worked out once, on first use, and kept
// for the life of the process.
std::optional<QString> faceName();

// The decision behind faceName(), on a given font look-up (the names are asked in order).
std::optional<QString> faceNameFrom(const std::function<bool(const QString& family)>& hasFont);

// The theme font of `points` points and weight `weight`.
QFont font(int points, QFont::Weight weight = QFont::Normal);

// The font behind font(), in a given face (the system font when none).
QFont fontInFace(const std::optional<QString>& face, int points, QFont::Weight weight);

} // namespace ThemeFace
