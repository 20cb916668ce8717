#pragma once
// Text from outside (a name read from the Mac or a project, a machine name, a message) shown
// on one line as it stands, never interpreted: a control character, a line or paragraph
// separator or a bidirectional control (TextRules::isControlCharacter) would break the line
// or reorder the characters after it, so each is written out as an escape the way
// kestrune-system shows it: \xHH for C0 and DEL, \u{hhhh} for the rest. A backslash is not
// doubled, unlike in the tool: a name with a backslash reads as itself, and a row whose name
// holds a control character says so in words.
//
// The text is also cut to what a screen can show: a project may hold a name of megabytes, and
// every view lays out, measures or elides what it is given, so the cut comes first.

#include <QString>
#include <QStringList>

class QFontMetrics;

namespace OutsideText
{

// The most characters a shown line keeps, escapes included: wider than the widest screen at
// the smallest font the views use, so a line is only ever cut where it could not be seen.
inline constexpr qsizetype kMostCharacters = 1000;
// The most lines kept of a message of many lines.
inline constexpr qsizetype kMostLines = 1000;

// `text` with every control character escaped (TextRules::escapedControlCharacters, which the
// model measures names with) and cut with "…" past kMostCharacters; the same text, not a
// copy, when it holds none and is short, so a list of thousands of names pays only for the
// scan. Only the kept part is escaped: a text of megabytes is never copied whole.
QString oneLine(const QString& text);

// oneLine, then cut with "…" to `room` pixels in `metrics` (a name in a cell or a sentence).
QString elided(const QString& text, const QFontMetrics& metrics, int room);

// The lines of a message, as written (not escaped): at most kMostLines, a last "…" standing
// for the rest, each cut with "…" past kMostCharacters. Split without copying the message.
QStringList lines(const QString& text);

} // namespace OutsideText
