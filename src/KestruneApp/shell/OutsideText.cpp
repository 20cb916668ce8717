/*
 * Makes outside text safe to show. oneLine and elided delegate escaping and cutting to
 * TextRules::quoted. sentence fills %1 to %9 of the app's own patterns with escaped texts, in a
 * single pass. fromOneLine reads back the escapes that oneLine writes. lines splits a message
 * without escaping it, capping both the line count and each line's length.
 */
#include "shell/OutsideText.h"

#include "VLANKit/TextRules.h"

#include <QFontMetrics>

#include <algorithm>
#include <optional>
#include <utility>

namespace
{

// A single UTF-16 unit, so its size enters the cut arithmetic in lines() as one.
const QString kEllipsis = QStringLiteral("…");

} // namespace

namespace OutsideText
{

QString oneLine(const QString& text)
{
    return TextRules::quoted(text);
}

QString elided(const QString& text, const QFontMetrics& metrics, int room)
{
    return metrics.elidedText(oneLine(text), Qt::ElideRight, room);
}

QStringList lines(const QString& text)
{
    QStringList result;
    qsizetype start = 0;
    // A message of exactly kMostLines lines returns from inside the loop on its last line. With
    // one more line, the loop stops after kMostLines entries and a final "…" is appended.
    while (result.size() < kMostLines) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        // With no further break, mid(start, -1) takes the rest of the text.
        const QStringView line = QStringView(text).mid(start, end < 0 ? -1 : end - start);
        if (line.size() <= kMostCharacters) {
            result.append(line.toString());
        } else {
            // The kept part plus "…" is exactly kMostCharacters long. If the last kept unit is a
            // high surrogate it is dropped so a pair is not split, and the line is then one
            // shorter.
            qsizetype kept = kMostCharacters - kEllipsis.size();
            if (line[kept - 1].isHighSurrogate())
                --kept;
            result.append(line.first(kept).toString() + kEllipsis);
        }
        if (end < 0)
            return result;
        start = end + 1;
    }
    result.append(kEllipsis);
    return result;
}

namespace
{

// `pattern` with each %1 to %9 replaced, in one pass, by `shown` of that text.
template <typename Shown>
QString filled(QStringView pattern, std::initializer_list<QString> outside, Shown shown)
{
    const QString* texts = outside.begin();
    const qsizetype count = qsizetype(outside.size());
    QString result;
    result.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // digitValue reads a single digit, so "%10" is %1 followed by "0". A number larger than
        // the count of texts leaves "%n" as it stands.
        const int number = i + 1 < pattern.size() ? pattern[i + 1].digitValue() : -1;
        if (c == u'%' && number >= 1 && number <= count) {
            result += shown(texts[number - 1]);
            // Skips the digit just consumed.
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

QString sentence(QStringView pattern, std::initializer_list<QString> outside, qsizetype most)
{
    return filled(
        pattern, outside, [most](const QString& text) { return TextRules::quoted(text, most); });
}

QString sentence(QStringView pattern, std::initializer_list<QString> outside,
    const QFontMetrics& metrics, int room)
{
    return filled(
        pattern, outside, [&](const QString& text) { return elided(text, metrics, room); });
}

namespace
{

// A hexadecimal number written with its digits only (no sign, no space), as oneLine writes.
std::optional<char32_t> hexNumber(QStringView digits)
{
    const auto isHex = [](QChar c) {
        // isDigit also accepts non-ASCII digits, which toUInt would not read as hex, hence the
        // check for values below 0x80.
        return c.isDigit() ? c.unicode() < 0x80 : QStringLiteral("abcdefABCDEF").contains(c);
    };
    // Up to six hex digits, so the largest value is 0xFFFFFF, which fits in char32_t.
    if (digits.isEmpty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), isHex))
        return std::nullopt;
    return char32_t(digits.toUInt(nullptr, 16));
}

// The character of the escape at the start of `rest` ("\xHH" or "\u{h…}") and its length,
// when it is one oneLine writes.
std::optional<std::pair<char32_t, qsizetype>> escapeAt(QStringView rest)
{
    // "\xHH" is read back only for a control character below 0x80. For example, "\x41" is kept
    // literally, because oneLine never writes an A that way.
    if (rest.startsWith(u"\\x") && rest.size() >= 4) {
        const auto c = hexNumber(rest.mid(2, 2));
        if (c && *c < 0x80 && TextRules::isControlCharacter(*c))
            return std::pair{*c, qsizetype(4)};
    }
    if (rest.startsWith(u"\\u{")) {
        const qsizetype close = rest.left(10).indexOf(u'}');
        const auto c = close > 3 ? hexNumber(rest.mid(3, close - 3)) : std::nullopt;
        if (c && *c >= 0x80 && TextRules::isControlCharacter(*c))
            return std::pair{*c, close + 1};
    }
    return std::nullopt;
}

} // namespace

QString fromOneLine(const QString& shown)
{
    // With no backslash there is nothing to read back, and the same string is returned.
    if (!shown.contains(u'\\'))
        return shown;
    QString text;
    text.reserve(shown.size());
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i] != u'\\') {
            text += shown[i];
        } else if (i + 1 < shown.size() && shown[i + 1] == u'\\') {
            text += u'\\';
            ++i;
        } else if (const auto escape = escapeAt(QStringView(shown).mid(i))) {
            text += QChar(char16_t(escape->first));
            // Advances past the escape, less one for the loop's ++i. For "\x0a", of length 4, i
            // grows by 3.
            i += escape->second - 1;
        } else {
            // A backslash that starts no known escape is kept as it is.
            text += u'\\';
        }
    }
    return text;
}

} // namespace OutsideText
