#pragma once
// The text rules every layer shares: trimming, whole numbers, octets, the IPv4 test, sorting
// by Unicode scalar value and case-insensitive matching. One place, so the model, the views
// and the store never disagree about what a typed text means.

#include <QString>
#include <QStringList>

#include <optional>

namespace TextRules
{

// Trims U+0020 and U+0009 only.
QString trimmedSpacesAndTabs(const QString& text);
// Trims every Unicode space separator (category Zs) and the tab; line breaks stay.
QString trimmedWhitespace(const QString& text);
// Trims white space and line breaks (Zs, Zl, Zp, U+0009–U+000D, U+0085).
QString trimmedWhitespaceAndNewlines(const QString& text);

// An optional "+" or "-" followed by one or more ASCII digits and nothing else, within the
// signed 64-bit range. No trimming.
std::optional<qint64> wholeNumber(const QString& text);
// An octet: the text trimmed of white space (Zs and tab), read as a whole number from 0 to
// 255. An empty text is no octet.
std::optional<int> octet(const QString& text);

// The first `count` numeric characters of the text (digits of any script, as QChar::isNumber
// sees them), everything else dropped. Counted by code point: a numeral outside the Basic
// Multilingual Plane is one character.
QString leadingNumerals(const QString& text, int count);

// A character that changes how a line is drawn instead of being drawn (a control character, a
// line or paragraph separator, a bidirectional control or mark, half of a broken surrogate
// pair): the platform's one definition, platform::changesHowALineIsDrawn, which the
// kestrune-system tool escapes by too. A name holding one could forge a line break or reorder
// the text around it wherever it is shown.
bool isControlCharacter(char32_t c);
// Whether the text holds such a character.
bool hasControlCharacters(const QString& text);
// The text with each such character written out as an escape, exactly as kestrune-system shows
// it: \xHH for C0 and DEL, \u{hhhh} for the rest, and a backslash doubled, so that a name
// holding the text "\x0a" never reads like one holding a line break; every other character as
// it is. The same text, not a copy, when there is nothing to escape.
QString escapedControlCharacters(const QString& text);

// The longest name written into the configuration, in characters (code points): the longest
// a Mac lets a person give a file, far above any real service name, and well below what a view
// shows whole, so a name that may be written is seen entire.
inline constexpr qsizetype kLongestName = 255;
// The one rule for a name written into the configuration (a VLAN's, an adapter's service's, a
// Location's), taken as it will be stored: already trimmed, a VLAN's with its adapter's label.
// No control character (above) and at most kLongestName characters. The sentence a row, a
// sheet and the store give when it may not be written; none when it may.
std::optional<QString> nameProblem(const QString& storedName);
// The most characters a quoted text keeps, escapes included: wider than the widest screen at
// the smallest font the views use, so a text is only ever cut where it could not be seen.
inline constexpr qsizetype kMostQuotedCharacters = 1000;
// The most characters a text quoted inside a sentence keeps: a few lines of any panel, so the
// sentence's own words around it always show.
inline constexpr qsizetype kMostQuotedInSentence = 120;
// How an outside or typed text is quoted, alone or inside a sentence: escaped
// (escapedControlCharacters) and cut with "…" past `most` characters. The cut comes first and
// only the kept part is escaped, an escape kept whole or not at all, so a text of megabytes is
// never copied whole. The same text, not a copy, when it is short and holds nothing to
// escape. The model quotes what its sentences name with this (kMostQuotedInSentence); the
// views' door (OutsideText) is this same function.
QString quoted(const QString& text, qsizetype most = kMostQuotedCharacters);
// How a sentence quotes an outside text where it is composed: quoted, kMostQuotedInSentence.
inline QString quotedInSentence(const QString& text)
{
    return quoted(text, kMostQuotedInSentence);
}

// An IPv4 address written the one way it reads the same to every reader: exactly four
// pieces between dots, each the decimal number of an octet (0 to 255) in ASCII digits, without
// sign and without a leading zero ("010" is octal to some readers, "+10" to none). No
// trimming.
bool looksLikeIPv4(const QString& text);
// The same test, giving the address as a number (first octet highest); none when the text is
// no such address.
std::optional<quint32> ipv4Value(const QString& text);
// An IPv6 address in its text form: up to eight groups of one to four hexadecimal digits
// between colons, one "::" at most standing for one or more groups of zeros, the last two
// groups optionally written as an IPv4 address (above), then optionally "%" and a zone (an
// interface name: letters, digits, ".", "_" or "-"). No trimming.
bool looksLikeIPv6(const QString& text);

// The longest text an address is written as: an IPv6 address in its longest text form, its
// last 32 bits written as IPv4 ("ffff:ffff:ffff:ffff:ffff:ffff:255.255.255.255"). A subnet
// mask, a router and a DNS server are addresses too.
inline constexpr qsizetype kLongestAddress = 45;
// The longest DNS name, in characters: what a search domain can be at most.
inline constexpr qsizetype kLongestDomainName = 253;
// What a text written into a service's network settings stands for.
enum class Setting { address, subnetMask, router, dnsServer, searchDomain };
// The rule for a text written into a service's network settings, which other programs read
// line by line: no control character (isControlCharacter) and no longer than its kind can be
// (kLongestAddress; kLongestDomainName for a search domain), in characters. Its shape is the
// row's to check. The sentence a row and the store give when it may not be written, a DNS
// server or search domain quoted in it, since a list holds several; none when it may.
std::optional<QString> settingProblem(Setting kind, const QString& text);

// Order of texts by their Unicode scalar values (not UTF-16 code units).
int compareByScalars(const QString& a, const QString& b);
inline bool lessByScalars(const QString& a, const QString& b)
{
    return compareByScalars(a, b) < 0;
}
// A stable sort of texts by Unicode scalar value.
QStringList sortedByScalars(QStringList texts);

// A name the way a person reads it: canonically equivalent spellings (a composed "é" and an
// "e" with a combining accent) give the same text, the composed form (NFC).
QString normalizedName(const QString& text);
// The same name, read as a person reads it: canonically equivalent spellings are equal.
bool sameName(const QString& a, const QString& b);
// Equality regardless of letter case (Unicode case folding); canonically equivalent spellings
// are equal too.
bool equalsIgnoringCase(const QString& a, const QString& b);

} // namespace TextRules
