/*
 * Tests the helpers that trim, parse, classify and order text typed into names and addresses. They
 * cover three trims of growing reach, whole-number and octet parsing, IPv4 accepted only in
 * canonical form, IPv6 checked against its grammar, control-character detection, the name rule,
 * ordering by scalar value, and matching that ignores case. Each test calls the functions directly
 * with literal input and compares exact results. Most of them walk a table and put the input in
 * the failure message.
 */
#include "VLANKit/TextRules.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace
{

using namespace TextRules;

TEST(TextRules, ThreeTrims)
{
    // One input mixing a tab, a no-break space, an em space and a newline shows how far each trim
    // reaches.
    const QString text = QStringLiteral("\t\u00A0 name\u2003 \n");
    EXPECT_EQ(trimmedSpacesAndTabs(QStringLiteral(" \tname \t")), "name");
    // Only the ASCII space and the tab count for this trim, so the no-break space stays.
    EXPECT_EQ(trimmedSpacesAndTabs(QStringLiteral("\u00A0name")), QStringLiteral("\u00A0name"));
    // Unicode space separators and the tab go; the line break stays and protects what is
    // before it.
    EXPECT_EQ(trimmedWhitespace(text), QStringLiteral("name\u2003 \n"));
    // The ideographic space and the no-break space both count as whitespace for this trim.
    EXPECT_EQ(trimmedWhitespace(QStringLiteral("\u3000 name\u00A0")), "name");
    EXPECT_EQ(trimmedWhitespaceAndNewlines(text), "name");
    // CR, LF, U+2028 and U+0085 all count as line breaks for the widest trim.
    EXPECT_EQ(trimmedWhitespaceAndNewlines(QStringLiteral("\r\n\u2028x\u0085")), "x");
    // Input made only of spaces trims to an empty string.
    EXPECT_EQ(trimmedWhitespace(QStringLiteral("  ")), "");
}

// Each row pairs input with the number wholeNumber must give or nullopt. One optional sign and
// ASCII digits are accepted across the full qint64 range. One past either limit gives nullopt
// rather than wrapping. Leading zeros pass here ("012" gives 12), unlike in IPv4. Surrounding
// space, a second sign, a decimal point and a hex prefix are refused.
TEST(TextRules, WholeNumbers)
{
    struct Case {
        const char* text;
        std::optional<qint64> value;
    };
    const Case cases[] = {
        {"0", 0}, {"+12", 12}, {"-0", 0}, {"012", 12}, {"-42", -42},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt}, {"-9223372036854775809", std::nullopt},
        {"", std::nullopt}, {"+", std::nullopt}, {"+-1", std::nullopt}, {" 1", std::nullopt},
        {"1 ", std::nullopt}, {"1.5", std::nullopt}, {"0x10", std::nullopt},
        {"١٢", std::nullopt}, // Arabic-Indic digits are not ASCII digits
    };
    for (const Case& c : cases)
        EXPECT_EQ(wholeNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

// Digits are picked out past other characters and counted by code point, so asking for 2
// mathematical bold digits returns both surrogate pairs, four UTF-16 units. Non-ASCII numerals
// such as Arabic-Indic count as digits. A count of 0 gives an empty result.
TEST(TextRules, LeadingNumeralsCountByCodePoint)
{
    EXPECT_EQ(leadingNumerals(QStringLiteral("a1b2c3d4"), 3), "123");
    EXPECT_EQ(leadingNumerals(QStringLiteral("x٣y٤"), 1), QStringLiteral("٣"));
    EXPECT_EQ(leadingNumerals(QString::fromUcs4(U"𝟏𝟐𝟑"), 2), QString::fromUcs4(U"𝟏𝟐"));
    EXPECT_EQ(leadingNumerals(QStringLiteral("12"), 0), "");
    EXPECT_EQ(leadingNumerals(QStringLiteral("no digits"), 3), "");
}

// octet trims the spaces, then accepts a sign and leading zeros within 0..255. 256, -1, a fraction
// and a null string give nullopt.
TEST(TextRules, Octets)
{
    EXPECT_EQ(octet(QStringLiteral(" 010 ")), 10);
    EXPECT_EQ(octet(QStringLiteral("+12")), 12);
    EXPECT_EQ(octet(QStringLiteral("-0")), 0);
    EXPECT_EQ(octet(QStringLiteral("255")), 255);
    EXPECT_EQ(octet(QStringLiteral("256")), std::nullopt);
    EXPECT_EQ(octet(QStringLiteral("-1")), std::nullopt);
    EXPECT_EQ(octet(QStringLiteral("1.5")), std::nullopt);
    EXPECT_EQ(octet(QString()), std::nullopt);
}

// Exactly four dot-separated decimal fields from 0 to 255 pass. Any missing or extra field, any
// space or any non-ASCII digit fails.
TEST(TextRules, LooksLikeIPv4OnlyInItsCanonicalForm)
{
    for (const char* good : {"192.168.10.69", "0.0.0.0", "255.255.255.255", "10.0.0.5"})
        EXPECT_TRUE(looksLikeIPv4(QString::fromLatin1(good))) << good;
    // A sign or a leading zero reads differently to different readers (010 is octal to some).
    for (const char* bad : {"192.168.10", "1.2.3.4.5", "1..2.3", "256.1.1.1", "1.2.3.0004",
             "a.b.c.d", "1.2.3.4 ", "", "...", "-1.2.3.4", "+1.2.3.4", "+10.0.0.5", "-0.0.0.1",
             "010.1.1.1", "010.001.002.003", "10.0.0.05", "10.0.0.00", "1.2.3.٣"})
        EXPECT_FALSE(looksLikeIPv4(QString::fromUtf8(bad))) << bad;
    // The octets pack big-endian: 192<<24 | 168<<16 | 10<<8 | 69 is 0xC0A80A45. A form that
    // looksLikeIPv4 refuses gives nullopt.
    EXPECT_EQ(ipv4Value(QStringLiteral("192.168.10.69")), 0xC0A80A45u);
    EXPECT_EQ(ipv4Value(QStringLiteral("010.1.1.1")), std::nullopt);
}

// The table shows that "::" may appear once and must stand for at least one group, so seven groups
// plus "::" pass but eight plus "::" fail. A group has at most four hex digits. An IPv4 tail must
// itself be canonical. A zone after "%" must be non-empty and free of spaces.
TEST(TextRules, LooksLikeIPv6FollowsItsGrammar)
{
    const std::pair<const char*, bool> cases[] = {
        {"::", true},
        {"::1", true},
        {"1::", true},
        {"2001:db8::1", true},
        {"2001:DB8:0:0:0:0:0:1", true},
        {"fe80::1%en0", true},
        {"::ffff:192.168.10.1", true},
        {"1:2:3:4:5:6:1.2.3.4", true},
        {"1:2:3:4:5:6:7::", true},
        {"zz:top", false},
        {"::::", false},
        {":::", false},
        {"1.1.1.1:53", false},
        {"1:2:3:4:5:6:7:8:9", false},
        {"1:2:3:4:5:6:7", false},
        {"1:2:3:4:5:6:7:8::", false},
        {"1::2::3", false},
        {"12345::", false},
        {":1::", false},
        {"1:", false},
        {"fe80::1%", false},
        {"fe80::1%en 0", false},
        {"::ffff:1.2.3.04", false},
        {"::1.2.3.4:5", false},
        {"\uFF11::", false}, // a full-width digit is no hexadecimal digit
        {"", false},
        {"10.0.0.1", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(looksLikeIPv6(QString::fromUtf8(text)), expected) << text;
}

// Controls here are C0, DEL, C1, the line and paragraph separators, the bidirectional embeddings,
// overrides and isolates, the Arabic letter mark and the left-to-right and right-to-left marks.
// Code points just outside those ranges (U+2065, U+206A) are not controls.
TEST(TextRules, ControlCharactersAreThoseThatChangeHowALineIsDrawn)
{
    const struct {
        char32_t c;
        bool control;
    } table[] = {
        {U'\0', true},
        {U'\u0001', true},
        {U'\t', true},
        {U'\n', true},
        {U'\r', true},
        {U'\u001B', true},
        {U'\u001F', true},
        {U'\u007F', true},
        {U'\u0080', true},
        {U'\u0085', true},
        {U'\u009F', true},
        {U'\u2028', true},
        {U'\u2029', true},
        {U'\u202A', true},
        {U'\u202E', true},
        {U'\u2066', true},
        {U'\u2069', true},
        {U'\u061C', true},
        {U'\u200E', true},
        {U'\u200F', true},
        {U' ', false},
        {U'~', false},
        {U'\u00A0', false},
        {U'\u00E9', false},
        {U'\u200D', false}, // joins emoji; shown, not a control
        {U'\u200C', false}, // shapes Persian words
        {U'\u2065', false},
        {U'\u206A', false},
        {U'\u2013', false},
        {U'\U0001F39B', false},
    };
    for (const auto& row : table) {
        EXPECT_EQ(isControlCharacter(row.c), row.control) << std::hex << uint32_t(row.c);
        // Each code point is also placed inside a name, so hasControlCharacters must find it away
        // from the ends too.
        const QString name = QStringLiteral("Net") + QString::fromUcs4(&row.c, 1) + u'x';
        EXPECT_EQ(hasControlCharacters(name), row.control) << std::hex << uint32_t(row.c);
    }
    EXPECT_FALSE(hasControlCharacters(QString()));
    // The backslash text "\x1b" here is four printable characters, not an escape.
    EXPECT_FALSE(hasControlCharacters(QStringLiteral("1010 - Café (DOCK) \\x1b")));
}

// The one rule for a name written into the configuration, as it will be stored.
TEST(TextRules, NameRuleRefusesControlCharactersThenMoreThan255Characters)
{
    const QString control = QStringLiteral("Name can't contain control characters.");
    const QString tooLong = QStringLiteral("Name can't be longer than 255 characters.");
    const QString dial = QString::fromUcs4(U"\U0001F39B"); // two UTF-16 units, one character
    const struct {
        const char* what;
        QString name;
        std::optional<QString> problem;
    } table[] = {
        {"255 characters", QString(255, u'n'), std::nullopt},
        {"256 characters", QString(256, u'n'), tooLong},
        {"255 characters outside the Basic Multilingual Plane", dial.repeated(255), std::nullopt},
        {"256 of them", dial.repeated(256), tooLong},
        {"254 and one pair", QString(254, u'n') + dial, std::nullopt},
        {"more units than two to a character", QString(511, u'n'), tooLong},
        {"a reversal", QStringLiteral("Sho\u202Ew"), control},
        {"a line break inside", QStringLiteral("Show\nNet"), control},
        {"a control character is said first", QString(300, u'n') + QChar(0x1B), control},
        {"an escape's text is no control", QStringLiteral("Evil\\x0aRED"), std::nullopt},
    };
    // The control check comes first, so 300 letters plus ESC report control, not length. Length
    // counts code points: 255 dial symbols (510 units) pass, and 511 plain letters fail.
    for (const auto& row : table)
        EXPECT_EQ(nameProblem(row.name), row.problem) << row.what;
}

// Ordering is by plain code point, with no folding of case or numbers. So "B" sorts before "a" and
// "en10" before "en2", and U+FF01 comes before the astral symbol.
TEST(TextRules, SortsByUnicodeScalarValue)
{
    const QString astral = QString::fromUcs4(U"\U0001F600"); // a surrogate pair in UTF-16
    const QString highBMP = QString::fromUcs4(U"\uFF01");
    // UTF-16 order puts the surrogate (0xD83D) before U+FF01; scalar order puts it after.
    EXPECT_LT(astral.compare(highBMP), 0);
    EXPECT_GT(compareByScalars(astral, highBMP), 0);
    EXPECT_EQ(sortedByScalars({"en2", "en10", astral, highBMP, "B", "a", "en1"}),
        (QStringList{"B", "a", "en1", "en10", "en2", highBMP, astral}));
    EXPECT_EQ(compareByScalars("abc", "abc"), 0);
    // A proper prefix sorts before the longer string.
    EXPECT_LT(compareByScalars("ab", "abc"), 0);
}

// Case folding reaches non-ASCII letters (É and é), but nothing is trimmed, so a trailing space
// makes a mismatch.
TEST(TextRules, CaseInsensitiveMatching)
{
    EXPECT_TRUE(equalsIgnoringCase("Automatic", "aUTOMATIC"));
    EXPECT_TRUE(equalsIgnoringCase(QStringLiteral("ÉTÉ"), QStringLiteral("été")));
    EXPECT_FALSE(equalsIgnoringCase("Venue", "Venue "));
}

} // namespace
