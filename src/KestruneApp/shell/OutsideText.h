#pragma once
// Text from outside (a name read from the Mac or a project, a machine name, a message) shown
// on one line as it stands, never interpreted: a control character, a line or paragraph
// separator or a bidirectional control (TextRules::isControlCharacter) would break the line
// or reorder the characters after it, so each is written out as an escape the way
// kestrune-system shows it: \xHH for C0 and DEL, \u{hhhh} for the rest, and a backslash
// doubled, as in the tool, so that the text "\x0a" and a line break never read the same.
// Every view shows such text through this door: a name alone through oneLine, a name inside
// the app's own words through sentence, a name in an edit field through HintField's syncName.

#include <QString>
#include <QStringView>

#include <initializer_list>

namespace OutsideText
{

// `text` with every control character escaped (TextRules::escapedControlCharacters, which the
// model measures names with); the same text, not a copy, when it holds none, so a list of
// thousands of names pays only for the scan.
QString oneLine(const QString& text);

// `pattern` (the app's own words) with each %1 to %9 replaced, in one pass, by that outside
// text on one line: a name can neither reorder the words around it nor bring a "%2" of its
// own into them. A "%" not followed by the number of a text stays as it is.
QString sentence(QStringView pattern, std::initializer_list<QString> outside);

// The text a one-line form stands for: each escape oneLine writes (a doubled backslash,
// \xHH, \u{hhhh} of a character oneLine escapes) read back, anything else kept as it stands.
// fromOneLine(oneLine(t)) is t, so a field showing a name in its one-line form writes, when
// edited, the name the user sees.
QString fromOneLine(const QString& shown);

} // namespace OutsideText
