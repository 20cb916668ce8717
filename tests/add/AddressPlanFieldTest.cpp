/*
 * Tests a four-cell address widget at two levels: its static filter and bad-cell check, and the
 * widget itself in an active window where focus really moves. The fixture ties each cell to one
 * element of texts through a getter and a setter that also counts writes. Tests can therefore read
 * what the field stored and how often it wrote. They can also change the stored text and call
 * refresh to make the field reread it. The type helper processes events after every key, as a
 * person's typing would allow, while one test sends a burst of keys with nothing run in between.
 */
#include "add/AddressPlanField.h"
#include "shell/Theme.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>

namespace
{

using Field = AddressPlanField::Field;

// The field over four plain texts, shown in an active window so that focus moves as it does
// for a person.
class PlanFieldTest : public ::testing::Test
{
protected:
    // Each of the four bindings reads and writes one element of texts, and every write also bumps
    // writes, so tests see exactly what the field stored and how many times.
    void SetUp() override
    {
        std::array<AddressPlanField::Binding, 4> bindings;
        // i is captured by value, so cell i stays tied to texts[i] after the loop ends.
        for (size_t i = 0; i < texts.size(); ++i)
            bindings[i] = {[this, i] { return texts[i]; },
                [this, i](const QString& text) {
                    texts[i] = text;
                    ++writes;
                }};
        // The field and an outside line edit share one layout, so focus has somewhere to be that
        // is not a cell.
        field = new AddressPlanField(bindings, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(outside = new QLineEdit(&window));
        window.show();
        // Keyboard focus only follows setFocus in an active window; the ASSERT stops SetUp here if
        // the window system never activates it, instead of letting focus checks fail later for
        // that reason.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Nothing of the field has the focus at first.
        outside->setFocus();
        // Delivers the focus change before any test runs, so every test begins with no cell
        // focused and the frame in its unfocused look.
        QCoreApplication::processEvents();
    }

    // Types as a person does: the application catches up after each key.
    void type(Field into, const QString& keys)
    {
        // Only the first cell is chosen here; each key then goes to whatever has focus, so a key
        // that advances sends the next ones to the following cell. For "10." in cell two, 1 and 0
        // land in two, and the dot is filtered out and moves focus to three.
        field->cell(into)->setFocus();
        for (const QChar key : keys) {
            QTest::keyClicks(QApplication::focusWidget(), QString(key));
            QCoreApplication::processEvents();
        }
        // A final pass lets any queued write or focus move from the last key land before the test
        // checks.
        QCoreApplication::processEvents();
    }

    // Casts the enum to an index into texts and returns a reference, so tests can also change a
    // cell's stored text before calling refresh.
    QString& text(Field of) { return texts[size_t(of)]; }

    std::array<QString, 4> texts;
    // Counts setter calls over all cells since SetUp; the keystroke test uses it to tell typed
    // writes from filter writes.
    int writes = 0;
    QWidget window;
    AddressPlanField* field = nullptr;
    QLineEdit* outside = nullptr;
};

} // namespace

TEST(AddressPlanFieldFilter, KeepsThreeNumericCharactersAtMost255)
{
    const struct {
        const char* typed;
        const char* kept;
        bool advance;
    } table[] = {
        {"1", "1", false}, {"19", "19", false}, {"192", "192", true}, {"1921", "192", true},
        {"300", "255", true}, {"256", "255", true}, {"255", "255", true}, {"007", "007", true},
        {".", "", true}, {"10.", "10", true}, {"10.20.30.40", "102", true}, {"a1b", "1", false},
        {"-7", "7", false}, {"+7", "7", false}, {" 7 ", "7", false}, {"", "", false},
        {"\u00BD", "\u00BD", false}, // a vulgar fraction is numeric
        {"\u0663\u0664\u0665", "\u0663\u0664\u0665", true}, // Arabic-Indic 345, never "255"
        {"9\u0663\u0664\u0665", "9\u0663\u0664", true},
        {"\U0001D7D7\U0001D7D8", "\U0001D7D7\U0001D7D8", false}, // digits outside the BMP
    };
    for (const auto& row : table) {
        const auto filtered = AddressPlanField::filter(QString::fromUtf8(row.typed));
        EXPECT_EQ(filtered.text, QString::fromUtf8(row.kept)) << row.typed;
        EXPECT_EQ(filtered.advance, row.advance) << row.typed;
    }
}

// Rows pair a cell's text and whether the cell may be empty with the expected verdict. Leading
// zeros, a plus sign and surrounding whitespace pass; empty or blank text is bad only when the
// cell is not optional; values over 255, a minus sign, non-ASCII digits and fractions are bad,
// although filter keeps the last two in a cell.
TEST(AddressPlanFieldFilter, TellsBadCells)
{
    const struct {
        const char* text;
        bool optional;
        bool bad;
    } table[] = {
        {"7", false, false},
        {"007", false, false},
        {"+7", false, false},
        {" \t7 ", false, false},
        {"255", false, false},
        {"", false, true},
        {"  ", false, true},
        {"", true, false},
        {" ", true, false},
        {"256", false, true},
        {"-1", false, true},
        {"1a", true, true},
        {"\u0663", false, true},
        {"\u00BD", true, true},
    };
    for (const auto& row : table)
        EXPECT_EQ(AddressPlanField::isBad(QString::fromUtf8(row.text), row.optional), row.bad)
            << row.text << " optional " << row.optional;
}

// Walks focus across all four cells: three digits, a dot or a clamp each move it on, and the host
// cell, being last, keeps it.
TEST_F(PlanFieldTest, TypingMovesTheFocusOnAfterThreeDigitsOrADot)
{
    type(Field::one, QStringLiteral("192"));
    EXPECT_EQ(text(Field::one), QStringLiteral("192"));
    EXPECT_EQ(field->focus(), Field::two);

    // A dot in an empty cell leaves it empty and moves on.
    type(Field::two, QStringLiteral("."));
    EXPECT_EQ(text(Field::two), QString());
    EXPECT_EQ(field->focus(), Field::three);

    // Cell two gets focus back here; its 1 and 0 fill the empty cell, and the dot moves on without
    // being stored.
    type(Field::two, QStringLiteral("10."));
    EXPECT_EQ(text(Field::two), QStringLiteral("10"));
    EXPECT_EQ(field->focus(), Field::three);

    // 300 is clamped both in the stored text and in what the cell shows.
    type(Field::three, QStringLiteral("300"));
    EXPECT_EQ(text(Field::three), QStringLiteral("255"));
    EXPECT_EQ(field->cell(Field::three)->text(), QStringLiteral("255"));
    EXPECT_EQ(field->focus(), Field::host);

    // A third digit in the host cell keeps the focus there.
    type(Field::host, QStringLiteral("a6b9x"));
    EXPECT_EQ(text(Field::host), QStringLiteral("69"));
    type(Field::host, QStringLiteral("9"));
    EXPECT_EQ(text(Field::host), QStringLiteral("255"));
    EXPECT_EQ(field->focus(), Field::host);
}

// Starts from a full cell set from outside and made visible by refresh; end(false) puts the cursor
// after 192 without selecting, so the key appends to make 1924 instead of replacing the text.
TEST_F(PlanFieldTest, AFourthDigitKeepsTheFirstThree)
{
    text(Field::one) = QStringLiteral("192");
    field->refresh();
    field->cell(Field::one)->setFocus();
    field->cell(Field::one)->end(false);
    QTest::keyClicks(field->cell(Field::one), QStringLiteral("4"));
    QCoreApplication::processEvents();
    EXPECT_EQ(text(Field::one), QStringLiteral("192"));
    EXPECT_EQ(field->focus(), Field::two);
}

// A paste arrives as one text, so the whole address goes through filter once: it becomes 102 with
// a single advance, and nothing spills into cell two.
TEST_F(PlanFieldTest, PastingAnAddressKeepsThreeDigitsAndMovesOnOnce)
{
    QApplication::clipboard()->setText(QStringLiteral("10.20.30.40"));
    field->cell(Field::one)->setFocus();
    QTest::keyClick(field->cell(Field::one), Qt::Key_V, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(text(Field::one), QStringLiteral("102"));
    EXPECT_EQ(text(Field::two), QString());
    EXPECT_EQ(field->focus(), Field::two);
}

// Builds its own unparented field over texts that filter would change. Construction shows them
// unchanged, writes nothing and focuses no cell, unlike refresh in the next test.
TEST_F(PlanFieldTest, TextsItStartsWithAreShownAsTheyAre)
{
    std::array<QString, 4> stored{QStringLiteral(" 7 "), QString(), QStringLiteral("1a"), {}};
    int storedWrites = 0;
    std::array<AddressPlanField::Binding, 4> bindings;
    for (size_t i = 0; i < stored.size(); ++i)
        bindings[i] = {[&stored, i] { return stored[i]; },
            [&stored, &storedWrites, i](const QString& text) {
                stored[i] = text;
                ++storedWrites;
            }};
    AddressPlanField started(bindings);
    QCoreApplication::processEvents();
    EXPECT_EQ(started.cell(Field::one)->text(), QStringLiteral(" 7 "));
    EXPECT_EQ(stored[0], QStringLiteral(" 7 "));
    EXPECT_EQ(stored[2], QStringLiteral("1a"));
    EXPECT_EQ(storedWrites, 0);
    EXPECT_FALSE(started.focus().has_value());
}

// refresh filters what it reads and writes the result back to both the store and the cell without
// taking focus; 10.20 keeps its first three digits, as typing would.
TEST_F(PlanFieldTest, TextsChangedFromOutsideAreFilteredWithoutMovingTheFocus)
{
    const struct {
        const char* set;
        const char* kept;
    } table[]
        = {{"999", "255"}, {"x7y", "7"}, {" 7 ", "7"}, {"10.20", "102"}, {"42", "42"}, {"", ""}};
    for (const auto& row : table) {
        text(Field::two) = QString::fromUtf8(row.set);
        field->refresh();
        EXPECT_EQ(text(Field::two), QString::fromUtf8(row.kept)) << row.set;
        EXPECT_EQ(field->cell(Field::two)->text(), QString::fromUtf8(row.kept)) << row.set;
        EXPECT_FALSE(field->focus().has_value()) << row.set;
    }
}

// keyClicks delivers each key synchronously to the current focus widget, so the check made before
// processEvents shows that writes and focus moves already happen within each key's handling.
// Tracing 11.61..34: 11 goes in one, a dot moves to two, 61 goes in two, a dot moves to three, the
// second dot leaves three empty and moves to host, and 34 goes in host.
TEST_F(PlanFieldTest, KeysTypedAtFullSpeedLandInTheCellTheyWereTypedFor)
{
    // Every key goes to whichever cell has the focus when it arrives, with nothing run in
    // between: what a burst of keys from the window system amounts to.
    for (int run = 0; run < 20; ++run) {
        // Clears the store and lets refresh show the empty texts, so each of the twenty runs
        // starts alike.
        texts = {};
        field->refresh();
        field->cell(Field::one)->setFocus();
        for (const QChar key : QStringLiteral("11.61..34"))
            QTest::keyClicks(QApplication::focusWidget(), QString(key));
        EXPECT_EQ(texts,
            (std::array<QString, 4>{
                QStringLiteral("11"), QStringLiteral("61"), QString(), QStringLiteral("34")}));
        QCoreApplication::processEvents();
        // Joined with dots, the cells give back exactly the keys typed, with the double dot
        // becoming an empty third cell.
        EXPECT_EQ(texts[0] + u'.' + texts[1] + u'.' + texts[2] + u'.' + texts[3],
            QStringLiteral("11.61..34"));
        EXPECT_EQ(field->focus(), Field::host);
    }
}

// The first key writes once. For x, the typed 1x is written, then the filter writes 1 back, making
// two more writes. The filter made no write for 1, since it left that text as typed.
TEST_F(PlanFieldTest, EachKeystrokeWritesTheCellOnceAndTheFilterOnlyWhenItChangesIt)
{
    type(Field::one, QStringLiteral("1"));
    EXPECT_EQ(writes, 1);
    type(Field::one, QStringLiteral("x"));
    // "1x" went in as typed, then the filter took it back to "1".
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(text(Field::one), QStringLiteral("1"));
}

// Unfocused and valid, the frame is the separator colour at width 1; focused, it is accent at
// width 2. Invalid turns it orange at width 2 whether focused or not, and only valid and unfocused
// brings back separator at 1.
TEST_F(PlanFieldTest, FrameShowsFocusAndValidity)
{
    const auto frame = [this] { return std::pair(field->frameColour(), field->frameWidth()); };
    EXPECT_EQ(frame(), std::pair(Theme::colour(Theme::Colour::separator), qreal(1)));
    field->cell(Field::two)->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(field->focus(), Field::two);
    EXPECT_EQ(frame(), std::pair(Theme::colour(Theme::Colour::accent), qreal(2)));
    field->setValid(false);
    EXPECT_EQ(frame(), std::pair(Theme::colour(Theme::Colour::orange), qreal(2)));
    outside->setFocus();
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->focus().has_value());
    EXPECT_EQ(frame(), std::pair(Theme::colour(Theme::Colour::orange), qreal(2)));
    field->setValid(true);
    EXPECT_EQ(frame(), std::pair(Theme::colour(Theme::Colour::separator), qreal(1)));
}

// Checks the fixed width of the whole field and the placeholder texts of the last two cells.
TEST_F(PlanFieldTest, IsTheWidthOfFourCellsAndThreeDots)
{
    EXPECT_EQ(field->width(), 209);
    EXPECT_EQ(field->cell(Field::three)->placeholderText(), QStringLiteral("tag"));
    EXPECT_EQ(field->cell(Field::host)->placeholderText(), QStringLiteral("N"));
}
