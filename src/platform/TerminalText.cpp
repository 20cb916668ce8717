/*
 * Finds and escapes characters that steer a line instead of being drawn in it. characterAt walks a
 * QString one code point at a time, joining a valid surrogate pair and leaving a lone half as its
 * own value. Because of that, hasLineChangers and escapedText judge the same characters through
 * changesHowALineIsDrawn. escapedText writes each such character through escapedCharacter and
 * doubles every backslash.
 */
#include "TerminalText.h"

namespace platform
{

bool changesHowALineIsDrawn(char32_t c)
{
    // C0 controls below U+0020, DEL at U+007F and the C1 range U+0080–U+009F.
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    // Reached only by a lone half, since characterAt turns a whole pair into one code point above
    // U+FFFF.
    if (c >= 0xD800 && c <= 0xDFFF)
        return true;
    return c == 0x061C || c == 0x200E || c == 0x200F || c == 0x2028 || c == 0x2029
        || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

namespace
{

// The code point at `at` and the units it takes: a whole pair is one character, a lone half
// stays the surrogate it is.
std::pair<char32_t, qsizetype> characterAt(const QString& text, qsizetype at)
{
    const QChar unit = text.at(at);
    if (unit.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(unit, text.at(at + 1)), 2};
    return {unit.unicode(), 1};
}

} // namespace

bool hasLineChangers(const QString& text)
{
    for (qsizetype at = 0; at < text.size();) {
        const auto [c, size] = characterAt(text, at);
        if (changesHowALineIsDrawn(c))
            return true;
        at += size;
    }
    return false;
}

QString escapedCharacter(char32_t c)
{
    if (c < 0x80)
        return QStringLiteral("\\x") + QString::number(uint(c), 16).rightJustified(2, u'0');
    return QStringLiteral("\\u{") + QString::number(uint(c), 16) + u'}';
}

QString escapedText(const QString& text)
{
    // Finds the first unit that needs changing; when none does, the input itself is returned with
    // no new string built. For "ab\\c" the scan stops at 2.
    qsizetype first = 0;
    while (first < text.size()) {
        const auto [c, size] = characterAt(text, first);
        if (c == u'\\' || changesHowALineIsDrawn(c))
            break;
        first += size;
    }
    if (first == text.size())
        return text;
    QString out;
    // Each escape grows the text, so this reserve is only a starting size.
    out.reserve(text.size() + 8);
    out += QStringView(text).first(first);
    for (qsizetype at = first; at < text.size();) {
        const auto [c, size] = characterAt(text, at);
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (changesHowALineIsDrawn(c))
            out += escapedCharacter(c);
        else
            out += QStringView(text).mid(at, size);
        at += size;
    }
    return out;
}

} // namespace platform
