#pragma once
// Text that came from a file, made safe to write to a terminal: whatever could steer the
// terminal or change how the line reads is written as an escape instead.

#include <QString>

namespace platform
{

// Control characters (an escape sequence could retitle or clear the terminal, a line break
// forge a line) become \xHH below U+0080 and \u{HHHH} above; so do line and paragraph
// separators, format characters (bidirectional controls such as U+202E would reorder the
// rest of the line, zero-width ones hide text) and halves of broken surrogate pairs. A
// backslash is doubled so that the escapes stay unambiguous.
QString terminalText(const QString& text);

// One character written as the escape both the tool and the application's views show:
// \xHH below U+0080, \u{hhhh} above.
QString escapedCharacter(char32_t c);

} // namespace platform
