#include "shell/OutsideText.h"

#include <gtest/gtest.h>

TEST(OutsideText, EscapesWhatWouldBreakOrReorderALineAndNothingElse)
{
    const QChar nul(0);
    const struct {
        QString read;
        QString shown;
    } table[] = {
        {QStringLiteral("1010 - Control (DOCK)"), QStringLiteral("1010 - Control (DOCK)")},
        {QStringLiteral("Café – 🎛"), QStringLiteral("Café – 🎛")},
        {QStringLiteral("C:\\share"), QStringLiteral("C:\\share")},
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

TEST(OutsideText, ALineIsCutShortPastWhatAScreenCanShowWithoutBreakingACharacter)
{
    constexpr qsizetype most = OutsideText::kMostCharacters;
    const QString ellipsis = QStringLiteral("…");
    const QString dial = QStringLiteral("🎛");
    const QString a(most - 1, u'a');
    const struct {
        const char* what;
        QString read;
        QString shown;
    } table[] = {
        {"as long as kept", QString(most, u'n'), QString(most, u'n')},
        {"one more", QString(most + 1, u'n'), QString(most - 1, u'n') + ellipsis},
        {"ten megabytes", QString(10 * 1024 * 1024, u'n'), QString(most - 1, u'n') + ellipsis},
        // An escape is kept whole or not at all, and counts as what it shows.
        {"escape at the cut", a.first(most - 4) + QChar(1) + QStringLiteral("bcd"),
            a.first(most - 4) + ellipsis},
        {"escapes past the length", QString(most / 2, QChar(0x202E)),
            QStringLiteral("\\u{202e}").repeated((most - 1) / 8) + ellipsis},
        // A character outside the Basic Multilingual Plane is never split.
        {"pair at the cut", a.first(most - 2) + dial + QStringLiteral("z"),
            a.first(most - 2) + ellipsis},
    };
    for (const auto& row : table) {
        const QString shown = OutsideText::oneLine(row.read);
        EXPECT_EQ(shown, row.shown) << row.what;
        EXPECT_LE(shown.size(), most) << row.what;
        EXPECT_EQ(OutsideText::oneLine(shown), shown) << row.what << ": shown as it is again";
    }
}

TEST(OutsideText, AMessageKeepsItsLinesUpToWhatASheetCanShow)
{
    constexpr qsizetype most = OutsideText::kMostCharacters;
    const QString ellipsis = QStringLiteral("…");
    EXPECT_EQ(OutsideText::lines(QStringLiteral("one\n\ntwo\n")),
        (QStringList{QStringLiteral("one"), {}, QStringLiteral("two"), {}}));
    EXPECT_EQ(OutsideText::lines({}), QStringList{QString()});
    // Lines are cut as written; escaping is the line's viewer's.
    EXPECT_EQ(OutsideText::lines(QString(most + 1, u'n') + QStringLiteral("\n\u0001")),
        (QStringList{QString(most - 1, u'n') + ellipsis, QStringLiteral("\u0001")}));
    const QStringList many = OutsideText::lines(QStringLiteral("x\n").repeated(1000 * 1000));
    ASSERT_EQ(many.size(), OutsideText::kMostLines + 1);
    EXPECT_EQ(many.constLast(), ellipsis);
    EXPECT_EQ(many.first(), QStringLiteral("x"));
    // Exactly as many lines as are kept: no "…" stands for nothing.
    const QStringList all
        = OutsideText::lines(QStringLiteral("x\n").repeated(OutsideText::kMostLines - 1) + u'x');
    EXPECT_EQ(all.size(), OutsideText::kMostLines);
    EXPECT_EQ(all.constLast(), QStringLiteral("x"));
}
