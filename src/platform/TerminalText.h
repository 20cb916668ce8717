#pragma once
// What changes how a line is drawn, defined once for every floor: the tool escapes it when it
// writes to a terminal, the name rule refuses it, and the views' door escapes it.

#include <QString>

namespace platform
{

// A character that changes how a line is drawn instead of being drawn in it: a control
// character (C0, DEL, C1), a line or paragraph separator, a bidirectional control (the marks
// U+061C, U+200E and U+200F, the embeddings and overrides U+202A–U+202E, the isolates
// U+2066–U+2069), or half of a broken surrogate pair, which is no character at all and cannot
// be written out. A text holding one could forge a line break, steer a terminal or reorder the
// text around it. Characters that join or shape text (U+200C, U+200D) are drawn as they are.
bool changesHowALineIsDrawn(char32_t c);

// Whether the text holds such a character (a whole surrogate pair is one character).
bool hasLineChangers(const QString& text);

// The text with each such character written as an escape and a backslash doubled, so that the
// escapes stay unambiguous: a name holding the text "\x0a" never reads like one holding a line
// break. The same text, not a copy, when there is nothing to escape.
QString escapedText(const QString& text);

// Text from a file made safe to write to a terminal: escapedText.
inline QString terminalText(const QString& text)
{
    return escapedText(text);
}

// One character written as the escape both the tool and the application's views show:
// \xHH below U+0080, \u{hhhh} above.
QString escapedCharacter(char32_t c);

} // namespace platform
