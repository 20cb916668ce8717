#include "shell/OutsideText.h"

#include "VLANKit/TextRules.h"

#include <QFontMetrics>

#include <algorithm>
#include <optional>
#include <utility>

namespace
{

const QString kEllipsis = QStringLiteral("…");

// The number of code units of the character at `at`: a surrogate pair is never split.
qsizetype characterSize(QStringView text, qsizetype at)
{
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2
                                                                                               : 1;
}

// The longest start of `text` whose escaped form, with "…" after it, fits kMostCharacters,
// escaped, then "…". Character by character, so the work is bounded by what is kept.
QString cut(QStringView text)
{
    const qsizetype room = OutsideText::kMostCharacters - kEllipsis.size();
    QString kept;
    kept.reserve(room);
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype size = characterSize(text, at);
        const QString shown = TextRules::escapedControlCharacters(text.mid(at, size).toString());
        if (kept.size() + shown.size() > room)
            break;
        kept += shown;
        at += size;
    }
    return kept + kEllipsis;
}

} // namespace

namespace OutsideText
{

QString oneLine(const QString& text)
{
    if (text.size() <= kMostCharacters) {
        QString shown = TextRules::escapedControlCharacters(text);
        if (shown.size() <= kMostCharacters)
            return shown;
    }
    return cut(text);
}

QString elided(const QString& text, const QFontMetrics& metrics, int room)
{
    return metrics.elidedText(oneLine(text), Qt::ElideRight, room);
}

QStringList lines(const QString& text)
{
    QStringList result;
    qsizetype start = 0;
    while (result.size() < kMostLines) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const QStringView line = QStringView(text).mid(start, end < 0 ? -1 : end - start);
        if (line.size() <= kMostCharacters) {
            result.append(line.toString());
        } else {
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
