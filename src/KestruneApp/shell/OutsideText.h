#pragma once
// Text from outside (a name read from the Mac or a project, a machine name, a message) shown
// on one line as it stands, never interpreted: a control character, a line or paragraph
// separator or a bidirectional control (TextRules::isControlCharacter) would break the line
// or reorder the characters after it, so each is written out as an escape the way
// kestrune-system shows it: \xHH for C0 and DEL, \u{hhhh} for the rest, and a backslash
// doubled, as in the tool, so that the text "\x0a" and a line break never read the same.
//
// The text is also cut to what a screen can show: a project may hold a name of megabytes, and
// every view lays out, measures or elides what it is given, so the cut comes first.
//
// Every view shows such text through this door, once: a name alone through oneLine (or elided
// for a cell), a name inside the app's own words through sentence, a name in an edit field
// through HintField's syncName. A text already passed through it is shown as it stands, never
// escaped again.

#include "VLANKit/TextRules.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

class QFontMetrics;

namespace OutsideText
{

// The most characters a shown line keeps, escapes included (TextRules::kMostQuotedCharacters).
inline constexpr qsizetype kMostCharacters = TextRules::kMostQuotedCharacters;
// The most lines kept of a message of many lines.
inline constexpr qsizetype kMostLines = 1000;

// `text` with every control character escaped and every backslash doubled, cut with "…"
// past kMostCharacters: TextRules::quoted, the one door the model's sentences use too. The
// same text, not a copy, when it is short and holds nothing to escape, so a list of thousands
// of names pays only for the scan.
QString oneLine(const QString& text);

// oneLine, then cut with "…" to `room` pixels in `metrics` (a name in a cell or a sentence).
QString elided(const QString& text, const QFontMetrics& metrics, int room);

// The most characters of an outside text quoted inside a sentence
// (TextRules::kMostQuotedInSentence): a few lines of any panel.
inline constexpr qsizetype kMostInSentence = TextRules::kMostQuotedInSentence;

// `pattern` (the app's own words) with each %1 to %9 replaced, in one pass, by that outside
// text on one line, cut with "…" past `most` characters: a name can neither reorder the words
// around it, nor bring a "%2" of its own into them, nor push them off a panel. A "%" not
// followed by the number of a text stays as it is. A view showing it cut gives, as help, the
// same sentence with kMostCharacters.
QString sentence(
    QStringView pattern, std::initializer_list<QString> outside, qsizetype most = kMostInSentence);

// sentence, with each outside text cut with "…" to `room` pixels in `metrics` instead: a
// name quoted in a title or a note keeps to the lines that room makes, whatever its
// characters' widths.
QString sentence(QStringView pattern, std::initializer_list<QString> outside,
    const QFontMetrics& metrics, int room);

// The text a one-line form stands for: each escape oneLine writes (a doubled backslash,
// \xHH, \u{hhhh} of a character oneLine escapes) read back, anything else kept as it stands.
// fromOneLine(oneLine(t)) is t for a text oneLine does not cut, so a field showing a name in
// its one-line form writes, when edited, the name the user sees. A cut form reads back as the
// kept start and its "…": an edit of it is a new name, longer than a name may be.
QString fromOneLine(const QString& shown);

// The lines of a message, as written, not escaped: a message's sentences quote their outside
// texts where they are composed, and a view shows each line as it stands. At most kMostLines,
// a last "…" standing for the rest, each cut with "…" past kMostCharacters. Split without
// copying the message.
QStringList lines(const QString& text);

} // namespace OutsideText
