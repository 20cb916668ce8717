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
