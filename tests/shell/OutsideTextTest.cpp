#include "shell/OutsideText.h"

#include <gtest/gtest.h>

TEST(OutsideText, EscapesWhatWouldBreakOrReorderALineAndDoublesABackslash)
{
    const QChar nul(0);
    const struct {
        QString read;
        QString shown;
    } table[] = {
        {QStringLiteral("1010 - Control (DOCK)"), QStringLiteral("1010 - Control (DOCK)")},
        {QStringLiteral("Café – 🎛"), QStringLiteral("Café – 🎛")},
        {QStringLiteral("C:\\share"), QStringLiteral("C:\\\\share")},
        // The text of an escape is not the character: its backslash shows doubled.
        {QStringLiteral("a\\x0ab"), QStringLiteral("a\\\\x0ab")},
        {QStringLiteral("\\u{202e}"), QStringLiteral("\\\\u{202e}")},
        {QStringLiteral("a\u0001b"), QStringLiteral("a\\x01b")},
        {QStringLiteral("\u001b[2J"), QStringLiteral("\\x1b[2J")},
        {QStringLiteral("two\nlines\r"), QStringLiteral("two\\x0alines\\x0d")},
        {QStringLiteral("tab\tin"), QStringLiteral("tab\\x09in")},
        {QString(nul) + u'z', QStringLiteral("\\x00z")},
        {QStringLiteral("del\u007f"), QStringLiteral("del\\x7f")},
        {QStringLiteral("next\u0085line"), QStringLiteral("next\\u{85}line")},
        {QStringLiteral("\u202Eevil"), QStringLiteral("\\u{202e}evil")},
        {QStringLiteral("iso\u2066late\u2069"), QStringLiteral("iso\\u{2066}late\\u{2069}")},
        {QStringLiteral("para\u2029graph"), QStringLiteral("para\\u{2029}graph")},
    };
    for (const auto& row : table)
        EXPECT_EQ(OutsideText::oneLine(row.read), row.shown) << row.shown.toStdString();
}

TEST(OutsideText, ACleanTextIsTheSameTextUncopied)
{
    const QString name = QString::number(1020) + QStringLiteral(" - Video");
    EXPECT_EQ(OutsideText::oneLine(name).constData(), name.constData());
}

TEST(OutsideText, TheOneLineFormReadsBackAsTheTextItCameFrom)
{
    const QString texts[] = {QStringLiteral("1010 - Control (DOCK)"),
        QStringLiteral("Evil\u202E\nB"), QStringLiteral("Evil\\u{202e}\\x0aB"),
        QStringLiteral("C:\\share\\"), QStringLiteral("\\\\x07\u0007"),
        QStringLiteral("nul\u0000 del\u007f next\u0085 iso\u2066"), QStringLiteral("\\")};
    for (const QString& text : texts) {
        const QString shown = OutsideText::oneLine(text);
        EXPECT_EQ(OutsideText::fromOneLine(shown), text) << shown.toStdString();
    }
    // What a person types: an escape of a character that is escaped is that character; any
    // other backslash is itself.
    const struct {
        QString typed;
        QString meant;
    } typed[] = {
        {QStringLiteral("A\\x0aB"), QStringLiteral("A\nB")},
        {QStringLiteral("A\\u{202E}B"), QStringLiteral("A\u202EB")},
        {QStringLiteral("A\\x41"), QStringLiteral("A\\x41")}, // "A" is not escaped
        {QStringLiteral("A\\u{41}"), QStringLiteral("A\\u{41}")},
        {QStringLiteral("A\\x 1"), QStringLiteral("A\\x 1")},
        {QStringLiteral("A\\u{+202e}"), QStringLiteral("A\\u{+202e}")},
        {QStringLiteral("A\\u{202e"), QStringLiteral("A\\u{202e")},
        {QStringLiteral("A\\"), QStringLiteral("A\\")},
        {QStringLiteral("A\\\\x0a"), QStringLiteral("A\\x0a")},
    };
    for (const auto& row : typed)
        EXPECT_EQ(OutsideText::fromOneLine(row.typed), row.meant) << row.typed.toStdString();
}

TEST(OutsideText, ASentenceShowsEachOutsideTextOnOneLineAndOnlyThem)
{
    const QString location = QStringLiteral("Show\u202E\nA");
    EXPECT_EQ(OutsideText::sentence(u"Add to %1 to enter its settings…", {location}),
        QStringLiteral("Add to Show\\u{202e}\\x0aA to enter its settings…"));
    // A name's own "%2" is not filled in; a number with no text stays as written.
    EXPECT_EQ(OutsideText::sentence(
                  u"Remove %1 from %2? %3 %", {QStringLiteral("50%2"), QStringLiteral("C:\\")}),
        QStringLiteral("Remove 50%2 from C:\\\\? %3 %"));
}
