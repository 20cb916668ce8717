#include "shell/OutsideText.h"

#include "VLANKit/TextRules.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace OutsideText
{

QString oneLine(const QString& text)
{
    return TextRules::escapedControlCharacters(text);
}

QString sentence(QStringView pattern, std::initializer_list<QString> outside)
{
    const QString* texts = outside.begin();
    const qsizetype count = qsizetype(outside.size());
    QString shown;
    shown.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const int number = i + 1 < pattern.size() ? pattern[i + 1].digitValue() : -1;
        if (c == u'%' && number >= 1 && number <= count) {
            shown += oneLine(texts[number - 1]);
            ++i;
        } else {
            shown += c;
        }
    }
    return shown;
}

namespace
{

// A hexadecimal number written with its digits only (no sign, no space), as oneLine writes.
std::optional<char32_t> hexNumber(QStringView digits)
{
    const auto isHex = [](QChar c) {
        return c.isDigit() ? c.unicode() < 0x80 : QStringLiteral("abcdefABCDEF").contains(c);
    };
    if (digits.isEmpty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), isHex))
        return std::nullopt;
    return char32_t(digits.toUInt(nullptr, 16));
}

// The character of the escape at the start of `rest` ("\xHH" or "\u{h…}") and its length,
// when it is one oneLine writes.
std::optional<std::pair<char32_t, qsizetype>> escapeAt(QStringView rest)
{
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
            i += escape->second - 1;
        } else {
            text += u'\\';
        }
    }
    return text;
}

} // namespace OutsideText
