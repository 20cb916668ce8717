#include "shell/OutsideText.h"

#include "TempRoot.h"
#include "VLANKit/TextRules.h"
#include "platform/SystemRoot.h"

#include <QProcess>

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
        {QStringLiteral("Show\u200F 1 2 3"), QStringLiteral("Show\\u{200f} 1 2 3")},
        {QStringLiteral("Hall\u200E 10\u061C 20"), QStringLiteral("Hall\\u{200e} 10\\u{61c} 20")},
        {QStringLiteral("lone") + QChar(0xD800), QStringLiteral("lone\\u{d800}")},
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
        QStringLiteral("nul\u0000 del\u007f next\u0085 iso\u2066"), QStringLiteral("\\"),
        // As long as a line is kept whole once escaped.
        QString(OutsideText::kMostCharacters / 2, u'\\'),
        QString(OutsideText::kMostCharacters / 8, QChar(0x202E))};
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
        // A doubled backslash counts as two and is never halved.
        {"backslash at the cut", a.first(most - 2) + QStringLiteral("\\z"),
            a.first(most - 2) + ellipsis},
        {"backslashes fitting once doubled", QString(most / 2, u'\\'), QString(most, u'\\')},
        {"ten megabytes of backslashes", QString(10 * 1024 * 1024, u'\\'),
            QString(most - 2, u'\\') + ellipsis},
    };
    for (const auto& row : table) {
        const QString shown = OutsideText::oneLine(row.read);
        EXPECT_EQ(shown, row.shown) << row.what;
        EXPECT_LE(shown.size(), most) << row.what;
        // What is kept reads back as the start of the text; a text not cut, as the text.
        const QString back = OutsideText::fromOneLine(shown);
        if (shown.endsWith(ellipsis) && !row.read.endsWith(ellipsis)) {
            EXPECT_TRUE(row.read.startsWith(back.chopped(1))) << row.what;
        } else {
            EXPECT_EQ(back, row.read) << row.what;
        }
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

// The tool, the name rule and the views' door take one answer for each character: what the
// tool escapes in a name it shows, the door escapes, and the rule refuses.
TEST(OutsideText, TheToolAndTheAppEscapeTheSameCharacters)
{
    const struct {
        char32_t c;
        bool changesTheLine;
    } table[] = {
        {U'\n', true},
        {U'\u001B', true},
        {U'\u007F', true},
        {U'\u0085', true},
        {U'\u061C', true}, // Arabic letter mark
        {U'\u200E', true}, // left-to-right mark
        {U'\u200F', true}, // right-to-left mark
        {U'\u2028', true},
        {U'\u2029', true},
        {U'\u202A', true},
        {U'\u202E', true},
        {U'\u2066', true},
        {U'\u2069', true},
        {char32_t(0xD800), true}, // half of a broken pair
        {U'\u00E9', false},
        {U'\u200B', false}, // zero width, but reorders nothing
        {U'\u200C', false}, // shapes Persian words
        {U'\u200D', false}, // joins emoji
        {U'\u2065', false},
        {U'\u206A', false},
        {U'\uFEFF', false},
        {U'\U0001F39B', false},
        {U'\U000E0001', false},
    };
    TempRoot root;
    ASSERT_FALSE(platform::SystemRoot().ensureMachine());
    QStringList names;
    int n = 20;
    for (const auto& row : table) {
        platform::HardwareInterfaceFacts facts;
        facts.bsdName = QStringLiteral("en") + QString::number(n++);
        // A lone surrogate is no code point that fromUcs4 takes; it is put in as a unit.
        const QString c = row.c >= 0xD800 && row.c <= 0xDFFF ? QString(QChar(char16_t(row.c)))
                                                             : QString::fromUcs4(&row.c, 1);
        facts.displayName = QStringLiteral("Dock") + c + QStringLiteral("x");
        facts.mtuCurrent = 1500;
        facts.mtuMinimum = 1280;
        facts.mtuMaximum = 9000;
        ASSERT_FALSE(platform::SystemRoot().addInterface(facts));
        names.append(facts.displayName);
    }
    QProcess tool;
    tool.start(QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-system"), {QStringLiteral("show")});
    ASSERT_TRUE(tool.waitForFinished(10000));
    const QString shown = QString::fromUtf8(tool.readAllStandardOutput());
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString door = OutsideText::oneLine(names[i]);
        const auto row = table[i];
        EXPECT_TRUE(shown.contains(u'"' + door + u'"'))
            << std::hex << uint32_t(row.c) << ": " << door.toStdString();
        EXPECT_EQ(door != names[i], row.changesTheLine) << std::hex << uint32_t(row.c);
        EXPECT_EQ(TextRules::hasControlCharacters(names[i]), row.changesTheLine)
            << std::hex << uint32_t(row.c);
        EXPECT_EQ(TextRules::nameProblem(names[i]).has_value(), row.changesTheLine)
            << std::hex << uint32_t(row.c);
    }
}
