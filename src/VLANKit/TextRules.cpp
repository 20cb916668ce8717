#include "VLANKit/TextRules.h"

#include "platform/TerminalText.h"

#include <QChar>

#include <algorithm>
#include <limits>

namespace
{

bool isWhitespace(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isWhitespaceOrNewline(char32_t c)
{
    if (isWhitespace(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85)
        return true;
    const auto category = QChar::category(c);
    return category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

// Trims code points matching `drop` at both ends (surrogate pairs handled).
template <typename Pred> QString trimmed(const QString& text, Pred drop)
{
    const QList<uint> scalars = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = scalars.size();
    while (first < last && drop(char32_t(scalars[first])))
        ++first;
    while (last > first && drop(char32_t(scalars[last - 1])))
        --last;
    if (first == 0 && last == scalars.size())
        return text;
    return QString::fromUcs4(
        reinterpret_cast<const char32_t*>(scalars.constData()) + first, last - first);
}

} // namespace

namespace TextRules
{

QString trimmedSpacesAndTabs(const QString& text)
{
    return trimmed(text, [](char32_t c) { return c == U' ' || c == U'\t'; });
}

QString trimmedWhitespace(const QString& text)
{
    return trimmed(text, isWhitespace);
}

QString trimmedWhitespaceAndNewlines(const QString& text)
{
    return trimmed(text, isWhitespaceOrNewline);
}

std::optional<qint64> wholeNumber(const QString& text)
{
    qsizetype i = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        i = 1;
    }
    if (i == text.size())
        return std::nullopt;
    // Accumulate towards the negative side: its range is one larger.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

QString leadingNumerals(const QString& text, int count)
{
    QList<char32_t> kept;
    for (const char32_t c : text.toUcs4()) {
        if (kept.size() == count)
            break;
        if (QChar::isNumber(c))
            kept.append(c);
    }
    return QString::fromUcs4(kept.constData(), kept.size());
}

bool isControlCharacter(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    return c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E)
        || (c >= 0x2066 && c <= 0x2069);
}

bool hasControlCharacters(const QString& text)
{
    // Every character in question lies in the Basic Multilingual Plane and is no surrogate,
    // so UTF-16 units can be looked at one by one.
    return std::any_of(text.cbegin(), text.cend(),
        [](QChar unit) { return isControlCharacter(char32_t(unit.unicode())); });
}

QString escapedControlCharacters(const QString& text)
{
    const bool plain = std::none_of(text.cbegin(), text.cend(),
        [](QChar unit) { return unit == u'\\' || isControlCharacter(char32_t(unit.unicode())); });
    if (plain)
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (const QChar unit : text) {
        const char16_t c = unit.unicode();
        if (c == u'\\')
            shown += QLatin1String("\\\\");
        else if (isControlCharacter(c))
            shown += platform::escapedCharacter(c);
        else
            shown += unit;
    }
    return shown;
}

std::optional<QString> nameProblem(const QString& storedName)
{
    if (hasControlCharacters(storedName))
        return QStringLiteral("Name can't contain control characters.");
    // A pair of UTF-16 units is one character; a text of more than twice the ceiling in units
    // is over it whatever it holds, and is not counted.
    bool over = storedName.size() > 2 * kLongestName;
    if (!over && storedName.size() > kLongestName) {
        const auto pairs = std::count_if(storedName.cbegin(), storedName.cend(),
            [](QChar unit) { return unit.isLowSurrogate(); });
        over = storedName.size() - pairs > kLongestName;
    }
    if (!over)
        return std::nullopt;
    return QStringLiteral("Name can't be longer than ") + QString::number(kLongestName)
        + QStringLiteral(" characters.");
}

namespace
{

// The number of code units of the character at `at`: a surrogate pair is never split.
qsizetype characterSize(QStringView text, qsizetype at)
{
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2
                                                                                               : 1;
}

// The longest start of `text` whose escaped form, with "…" after it, fits `most` characters,
// escaped, then "…". Character by character, so the work is bounded by what is kept.
QString cutQuoted(QStringView text, qsizetype most)
{
    const QString ellipsis = QStringLiteral("\u2026");
    const qsizetype room = most - ellipsis.size();
    QString kept;
    kept.reserve(room);
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype size = characterSize(text, at);
        const QString shown = escapedControlCharacters(text.mid(at, size).toString());
        if (kept.size() + shown.size() > room)
            break;
        kept += shown;
        at += size;
    }
    return kept + ellipsis;
}

} // namespace

QString quoted(const QString& text, qsizetype most)
{
    if (text.size() <= most) {
        QString shown = escapedControlCharacters(text);
        if (shown.size() <= most)
            return shown;
    }
    return cutQuoted(text, most);
}

std::optional<int> octet(const QString& text)
{
    const auto number = wholeNumber(trimmedWhitespace(text));
    if (!number || *number < 0 || *number > 255)
        return std::nullopt;
    return int(*number);
}

bool looksLikeIPv4(const QString& text)
{
    const QStringList pieces = text.split(u'.', Qt::KeepEmptyParts);
    if (pieces.size() != 4)
        return false;
    return std::all_of(pieces.begin(), pieces.end(), [](const QString& piece) {
        if (piece.isEmpty() || piece.size() > 3)
            return false;
        const auto number = wholeNumber(piece);
        return number && *number >= 0 && *number <= 255;
    });
}

namespace
{

// Whether the text has more than `most` characters, a pair of UTF-16 units counted once. A
// text of more than twice `most` units is over it whatever it holds, and is not counted.
bool longerThan(const QString& text, qsizetype most)
{
    if (text.size() <= most)
        return false;
    if (text.size() > 2 * most)
        return true;
    const auto pairs = std::count_if(
        text.cbegin(), text.cend(), [](QChar unit) { return unit.isLowSurrogate(); });
    return text.size() - pairs > most;
}

} // namespace

std::optional<QString> settingProblem(Setting kind, const QString& text)
{
    const bool control = hasControlCharacters(text);
    const qsizetype most = kind == Setting::searchDomain ? kLongestDomainName : kLongestAddress;
    if (!control && !longerThan(text, most))
        return std::nullopt;
    QString subject;
    switch (kind) {
    case Setting::address:
        subject = QStringLiteral("IP address");
        break;
    case Setting::subnetMask:
        subject = QStringLiteral("Subnet mask");
        break;
    case Setting::router:
        subject = QStringLiteral("Router");
        break;
    case Setting::dnsServer:
        subject = QStringLiteral("DNS server \u201C") + quotedInSentence(text)
            + QStringLiteral("\u201D");
        break;
    case Setting::searchDomain:
        subject = QStringLiteral("Search domain \u201C") + quotedInSentence(text)
            + QStringLiteral("\u201D");
        break;
    }
    if (control)
        return subject + QStringLiteral(" can't contain control characters.");
    return subject + QStringLiteral(" can't be longer than ") + QString::number(most)
        + QStringLiteral(" characters.");
}

int compareByScalars(const QString& a, const QString& b)
{
    // UTF-16 order differs from scalar order only where a surrogate meets U+E000…U+FFFF.
    qsizetype i = 0;
    const qsizetype n = std::min(a.size(), b.size());
    while (i < n && a[i] == b[i])
        ++i;
    if (i == n)
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    const char16_t x = a[i].unicode();
    const char16_t y = b[i].unicode();
    const bool xs = QChar::isSurrogate(x);
    const bool ys = QChar::isSurrogate(y);
    if (xs != ys)
        return xs ? 1 : -1;
    return x < y ? -1 : 1;
}

QStringList sortedByScalars(QStringList texts)
{
    std::stable_sort(texts.begin(), texts.end(), lessByScalars);
    return texts;
}

QString normalizedName(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

bool sameName(const QString& a, const QString& b)
{
    return a == b || normalizedName(a) == normalizedName(b);
}

bool equalsIgnoringCase(const QString& a, const QString& b)
{
    return normalizedName(a).compare(normalizedName(b), Qt::CaseInsensitive) == 0;
}

} // namespace TextRules
