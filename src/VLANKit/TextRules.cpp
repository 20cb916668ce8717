/*
 * Text rules shared by the kit: trimming by Unicode whitespace classes, strict parsing of whole
 * numbers, octets and IPv4 and IPv6 text, and checks of names and settings for control characters
 * and length, with their sentences. It also quotes text shortened to a limit, orders texts by
 * Unicode scalar, and compares names under NFC. Control characters are judged and escaped by the
 * platform's terminal text rules, so the checks and the quoting here use one rule.
 */
#include "VLANKit/TextRules.h"

#include "platform/TerminalText.h"

#include <QChar>

#include <algorithm>
#include <limits>

namespace
{

// Tab plus the space separators (Zs), such as U+0020 and U+00A0. Line breaks do not count as
// whitespace here.
bool isWhitespace(char32_t c)
{
    return c == U'\t' || QChar::category(c) == QChar::Separator_Space;
}

bool isWhitespaceOrNewline(char32_t c)
{
    // Adds LF, VT, FF and CR (0x0A to 0x0D), NEL (U+0085), and the line and paragraph separators.
    if (isWhitespace(c) || (c >= 0x0A && c <= 0x0D) || c == 0x85)
        return true;
    const auto category = QChar::category(c);
    return category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

// Trims code points matching `drop` at both ends (surrogate pairs handled).
template <typename Pred> QString trimmed(const QString& text, Pred drop)
{
    // Working on scalars means a surrogate pair is tested as one character and is never split at a
    // trimmed edge.
    const QList<uint> scalars = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = scalars.size();
    while (first < last && drop(char32_t(scalars[first])))
        ++first;
    while (last > first && drop(char32_t(scalars[last - 1])))
        --last;
    // When nothing is trimmed, the original text is returned as it is.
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
    // Accepts an optional sign followed by ASCII digits only, with no spaces. "+12" and "012" give
    // 12, while "", "-" and "1 2" give none.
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
        // Checks that value * 10 - digit stays at or above the lowest qint64 before computing it.
        // Example: "9223372036854775808" reaches exactly the lowest value. That is valid with "-",
        // but the number has no positive counterpart, so it gives none at the end.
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

// Collects up to `count` characters that Unicode counts as numbers, not only ASCII digits,
// skipping any other character. A count of 0 gives an empty text.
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
    return platform::changesHowALineIsDrawn(c);
}

bool hasControlCharacters(const QString& text)
{
    return platform::hasLineChangers(text);
}

QString escapedControlCharacters(const QString& text)
{
    return platform::escapedText(text);
}

namespace
{

// Whether the text has more than `most` characters, a pair of UTF-16 units counted once. A
// text of more than twice `most` units is over it whatever it holds, and is not counted.
bool longerThan(const QString& text, qsizetype most)
{
    // Each pair has exactly one low surrogate, so subtracting them counts each pair once. Example:
    // with most 3, "a😀b" is 4 units with 1 low surrogate, so 3 characters, which is not longer.
    if (text.size() <= most)
        return false;
    if (text.size() > 2 * most)
        return true;
    const auto pairs = std::count_if(
        text.cbegin(), text.cend(), [](QChar unit) { return unit.isLowSurrogate(); });
    return text.size() - pairs > most;
}

} // namespace

std::optional<QString> nameProblem(const QString& storedName)
{
    // The control-character sentence wins over the length one when both apply.
    if (hasControlCharacters(storedName))
        return QStringLiteral("Name can't contain control characters.");
    if (!longerThan(storedName, kLongestName))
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
        // Each character is escaped on its own, so an escape sequence is either kept whole or
        // dropped, never cut.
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
    // A text within `most` units is escaped whole and kept when the escaped form still fits. A
    // longer text, or one that escaping made too long, is cut and given an ellipsis.
    if (text.size() <= most) {
        QString shown = escapedControlCharacters(text);
        if (shown.size() <= most)
            return shown;
    }
    return cutQuoted(text, most);
}

std::optional<int> octet(const QString& text)
{
    // Whitespace is trimmed first, so " 012 " gives 12, while 256 and -1 give none.
    const auto number = wholeNumber(trimmedWhitespace(text));
    if (!number || *number < 0 || *number > 255)
        return std::nullopt;
    return int(*number);
}

std::optional<quint32> ipv4Value(const QString& text)
{
    const QStringList pieces = text.split(u'.', Qt::KeepEmptyParts);
    if (pieces.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QString& piece : pieces) {
        // Limiting a piece to three digits keeps octet at most 999, so it cannot overflow before
        // the 255 check.
        if (piece.isEmpty() || piece.size() > 3 || (piece.size() > 1 && piece[0] == u'0'))
            return std::nullopt;
        int octet = 0;
        for (const QChar c : piece) {
            if (c < u'0' || c > u'9')
                return std::nullopt;
            octet = octet * 10 + (c.unicode() - u'0');
        }
        if (octet > 255)
            return std::nullopt;
        value = (value << 8) | quint32(octet);
    }
    return value;
}

bool looksLikeIPv4(const QString& text)
{
    return ipv4Value(text).has_value();
}

namespace
{

bool isASCIIHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isZoneCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
        || c == u'.' || c == u'_' || c == u'-';
}

// Groups of one to four hexadecimal digits between single colons ("" gives none); the last
// may be an IPv4 address when `lastMayBeIPv4`, counting as two groups. -1 when malformed.
int groupCount(QStringView text, bool lastMayBeIPv4)
{
    // The empty case serves the sides of "::", as in "::1", whose head is empty. A stray colon
    // yields an empty group and so -1.
    if (text.isEmpty())
        return 0;
    const QList<QStringView> groups = text.split(u':');
    int count = 0;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QStringView group = groups[i];
        if (lastMayBeIPv4 && i == groups.size() - 1 && group.contains(u'.')) {
            if (!looksLikeIPv4(group.toString()))
                return -1;
            count += 2;
            continue;
        }
        if (group.isEmpty() || group.size() > 4
            || !std::all_of(group.begin(), group.end(), isASCIIHexDigit))
            return -1;
        ++count;
    }
    return count;
}

} // namespace

bool looksLikeIPv6(const QString& text)
{
    QStringView address(text);
    // A zone after "%" must be non-empty and made only of letters, digits, ".", "_" or "-". It is
    // cut off before the groups are counted.
    if (const qsizetype percent = text.indexOf(u'%'); percent >= 0) {
        const QStringView zone = address.sliced(percent + 1);
        if (zone.isEmpty() || !std::all_of(zone.begin(), zone.end(), isZoneCharacter))
            return false;
        address = address.first(percent);
    }
    const qsizetype gap = address.indexOf(u"::");
    // Without "::" the address needs exactly eight groups, with an IPv4 tail counting as two.
    if (gap < 0)
        return groupCount(address, true) == 8;
    const QStringView head = address.first(gap);
    const QStringView tail = address.sliced(gap + 2);
    if (tail.contains(u"::"))
        return false;
    // Only the tail may end in IPv4 text. Example: "fe80::1%en0" gives one group before the gap
    // and one after, 2 of at most 7, so it passes; "::" alone gives 0 + 0.
    const int before = groupCount(head, false);
    const int after = groupCount(tail, true);
    // "::" stands for at least one group of zeros.
    return before >= 0 && after >= 0 && before + after <= 7;
}

std::optional<QString> settingProblem(Setting kind, const QString& text)
{
    const bool control = hasControlCharacters(text);
    // Search domains are held to kLongestDomainName, every other setting to kLongestAddress.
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
    // Only DNS servers and search domains quote the text itself in the sentence.
    case Setting::dnsServer:
        subject = QStringLiteral("DNS server \u201C") + quotedInSentence(text)
            + QStringLiteral("\u201D");
        break;
    case Setting::searchDomain:
        subject = QStringLiteral("Search domain \u201C") + quotedInSentence(text)
            + QStringLiteral("\u201D");
        break;
    }
    // As for names, control characters are reported before length.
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
    // A text that is a prefix of the other sorts first; equal texts give 0.
    if (i == n)
        return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    // Example: U+1F600 begins with the unit 0xD83D, and U+FFFD is the unit 0xFFFD. Unit order
    // would put the emoji first, but its scalar is larger, so the surrogate side returns 1. When
    // both units are surrogates or neither is, unit order already matches scalar order.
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
    // The sort is stable, so texts that compare equal keep their input order.
    std::stable_sort(texts.begin(), texts.end(), lessByScalars);
    return texts;
}

QString normalizedName(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

bool sameName(const QString& a, const QString& b)
{
    // Equal texts skip normalization. Otherwise composed and decomposed forms count as one name,
    // such as "é" as one code point and as "e" followed by a combining accent.
    return a == b || normalizedName(a) == normalizedName(b);
}

bool equalsIgnoringCase(const QString& a, const QString& b)
{
    // Both texts are brought to NFC first, so a decomposed and a composed form of a letter also
    // match regardless of case.
    return normalizedName(a).compare(normalizedName(b), Qt::CaseInsensitive) == 0;
}

} // namespace TextRules
