#pragma once
// Text from outside (a name read from the Mac or a project, a machine name, a message) shown
// on one line as it stands, never interpreted: a control character, a line or paragraph
// separator or a bidirectional control (TextRules::isControlCharacter) would break the line
// or reorder the characters after it, so each is written out as an escape the way
// kestrune-system shows it: \xHH for C0 and DEL, \u{hhhh} for the rest. A backslash is not
// doubled, unlike in the tool: a name with a backslash reads as itself, and a row whose name
// holds a control character says so in words.

#include <QString>

namespace OutsideText
{

// `text` with every control character escaped (TextRules::escapedControlCharacters, which the
// model measures names with); the same text, not a copy, when it holds none, so a list of
// thousands of names pays only for the scan.
QString oneLine(const QString& text);

} // namespace OutsideText
