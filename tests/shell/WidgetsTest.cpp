/*
 * Tests the small shell widgets and the theme, one widget or theme rule per test. It covers the
 * hint field's placeholder and the status dot's colour per liveness. For the theme it covers the
 * appearance's stored raw values, palette contrast, scroll‑bar contrast and column labels. It also
 * covers the separators, the wrong‑input outline, the issue line's fixed height and the pulse
 * animation. Theme tests change the application‑wide appearance and put it back to light, so later
 * tests start from light. The pulse test comes last because its still switch can't be undone
 * within the process.
 */
#include "shell/HintField.h"
#include "shell/IssueLine.h"
#include "shell/Pulse.h"
#include "shell/Separators.h"
#include "shell/StatusDot.h"
#include "shell/Theme.h"
#include "shell/WrongOutline.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Focus needs a shown, active window even on the offscreen platform.
struct ShownField {
    ShownField()
    {
        window.resize(200, 60);
        field = new HintField(QStringLiteral("e.g. 1010"), &window);
        // The second line edit exists only to take focus away from the hint field.
        other = new QLineEdit(&window);
        other->move(0, 30);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    HintField* field;
    QLineEdit* other;
};

} // namespace

TEST(HintField, ShowsHintOnlyWhileEnabledAndUnfocused)
{
    ShownField shown;
    HintField* field = shown.field;
    shown.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(field->placeholderText(), QStringLiteral("e.g. 1010"));

    field->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(field->hasFocus());
    // While the field has focus its placeholder is emptied, so the hint is gone even though the
    // field is still empty.
    EXPECT_TRUE(field->placeholderText().isEmpty());

    shown.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(field->placeholderText(), QStringLiteral("e.g. 1010"));

    field->setEnabled(false);
    EXPECT_TRUE(field->placeholderText().isEmpty());
    // A disabled field must both drop its hint and ignore typed keys.
    QTest::keyClicks(field, QStringLiteral("12"));
    EXPECT_TRUE(field->text().isEmpty());

    field->setEnabled(true);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("e.g. 1010"));
}

TEST(StatusDot, TakesTheSystemColourOfItsState)
{
    using L = ServiceEdit::Liveness;
    const struct {
        L state;
        Theme::Colour colour;
    } table[] = {
        {L::connected, Theme::Colour::green},
        {L::selfAssigned, Theme::Colour::yellow},
        {L::notConnected, Theme::Colour::red},
        {L::inactive, Theme::Colour::grey},
        {L::notInLocation, Theme::Colour::grey},
    };
    for (const auto& row : table) {
        StatusDot dot(row.state);
        EXPECT_EQ(StatusDot::colourOf(row.state), row.colour);
        EXPECT_EQ(dot.colour(), Theme::colour(row.colour));
        EXPECT_EQ(dot.size(), QSize(7, 7));
    }
    // Inactive and not‑in‑Location states both map to grey, so their dots must paint the same
    // colour.
    EXPECT_EQ(StatusDot(L::inactive).colour(), StatusDot(L::notInLocation).colour());
}

TEST(Theme, AppearanceRawValuesRoundTrip)
{
    for (Appearance appearance : allAppearances)
        EXPECT_EQ(appearanceFromRawValue(rawValue(appearance)), appearance);
    EXPECT_EQ(rawValue(allAppearances[0]), QStringLiteral("system"));
    EXPECT_EQ(rawValue(allAppearances[1]), QStringLiteral("light"));
    EXPECT_EQ(rawValue(allAppearances[2]), QStringLiteral("dark"));
    // Parsing is exact: wrong case (`Dark`), an empty string, an unknown word (`auto`) and a
    // leading space all give no appearance.
    for (const char* text : {"Dark", "", "auto", " light"})
        EXPECT_FALSE(appearanceFromRawValue(QString::fromLatin1(text)).has_value()) << text;
}

TEST(Theme, PalettesAreReadableInBothAppearances)
{
    for (bool dark : {false, true}) {
        const QPalette p = Theme::palette(dark);
        const int window = p.color(QPalette::Window).lightness();
        for (QPalette::ColorRole role :
            {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            const int text = p.color(role).lightness();
            // Lightness runs from 0 to 255. Each text role must differ from the window background
            // by more than 120 of it, and secondary text, checked next, by more than 70.
            EXPECT_GT(std::abs(text - window), 120) << dark << " role " << role;
        }
        const int secondary = Theme::colour(Theme::Colour::secondary, dark).lightness();
        EXPECT_GT(std::abs(secondary - window), 70) << dark;
    }
    Theme::applyAppearance(Appearance::dark);
    EXPECT_TRUE(Theme::isDark());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
        Theme::colour(Theme::Colour::windowBackground, true));
    Theme::applyAppearance(Appearance::light);
    EXPECT_FALSE(Theme::isDark());
    // The application style must be a proxy whose base is Fusion, compared in lower case.
    const auto* style = qobject_cast<const QProxyStyle*>(QApplication::style());
    ASSERT_TRUE(style);
    EXPECT_EQ(style->baseStyle()->name().toLower(), QStringLiteral("fusion"));
}

TEST(Theme, AScrollBarHandleStandsOutFromItsGrooveInBothAppearances)
{
    // WCAG's relative luminance and contrast ratio; 3:1 is its floor for a control's parts.
    const auto luminance = [](QRgb rgb) {
        const auto channel = [](int value) {
            const double c = value / 255.0;
            // 0.03928, 12.92, 0.055, 1.055 and 2.4 are the constants of the sRGB linearisation
            // that WCAG uses.
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb))
            + 0.0722 * channel(qBlue(rgb));
    };
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(rawValue(appearance).toStdString());
        Theme::applyAppearance(appearance);
        QListWidget list;
        // Two hundred lines in a 240‑high list are more than it can show, so the vertical scroll
        // bar must be visible.
        for (int i = 0; i < 200; ++i)
            list.addItem(QStringLiteral("Line ") + QString::number(i));
        list.resize(200, 240);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        QScrollBar* bar = list.verticalScrollBar();
        ASSERT_TRUE(bar->isVisible());

        // The option is filled from the live scroll bar so that the style computes the same
        // sub‑control rectangles it painted with.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = bar->orientation();
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        option.subControls = QStyle::SC_All;
        const auto centre = [&](QStyle::SubControl part) {
            return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
        };
        const QImage picture = bar->grab().toImage();
        const double handle = luminance(picture.pixel(centre(QStyle::SC_ScrollBarSlider)));
        const double groove = luminance(picture.pixel(centre(QStyle::SC_ScrollBarAddPage)));
        // For example, a handle of luminance 0.20 on a groove of 0.05 gives (0.25)/(0.10) = 2.5,
        // which would fail the 3:1 floor.
        const double ratio = (std::max(handle, groove) + 0.05) / (std::min(handle, groove) + 0.05);
        EXPECT_GE(ratio, 3.0);
    }
    // Light is restored so that tests run after this one don't inherit the dark palette.
    Theme::applyAppearance(Appearance::light);
}

TEST(Theme, ColumnLabelIsUpperCaseSpacedAndSecondary)
{
    Theme::applyAppearance(Appearance::light);
    QWidget window;
    QLabel& label = *new QLabel(&window);
    Theme::columnLabel(&label, QStringLiteral("Name"));
    EXPECT_EQ(label.text(), QStringLiteral("NAME"));
    EXPECT_EQ(label.font().pixelSize(), 10);
    EXPECT_EQ(label.font().weight(), QFont::DemiBold);
    // The expected label styling is upper‑cased text, a 10‑pixel DemiBold font and letter spacing
    // of about 0.6.
    EXPECT_NEAR(label.font().letterSpacing(), 0.6, 0.01);
    EXPECT_EQ(label.palette().color(QPalette::WindowText),
        Theme::colour(Theme::Colour::secondary, false));
    // The colour follows the appearance.
    Theme::applyAppearance(Appearance::dark);
    // The label's colour must follow the appearance after it is styled, without `columnLabel`
    // being called again.
    EXPECT_EQ(
        label.palette().color(QPalette::WindowText), Theme::colour(Theme::Colour::secondary, true));
    Theme::applyAppearance(Appearance::light);
}

TEST(Separators, AreOnePointOfPrimaryAtTheirOpacity)
{
    RowSeparator row;
    HeaderSeparator header;
    EXPECT_EQ(row.height(), 1);
    EXPECT_EQ(header.height(), 1);
    // Row separators take the primary colour at about 22 % opacity.
    EXPECT_NEAR(RowSeparator::tint().alphaF(), 0.22, 0.01);
    EXPECT_EQ(RowSeparator::tint().rgb(), Theme::colour(Theme::Colour::primary).rgb());
}

TEST(WrongOutline, ShowsOnlyWhileWrongAndTakesNoClicks)
{
    QLineEdit field;
    field.resize(120, 24);
    EXPECT_FALSE(isWrong(&field));
    const auto childrenBefore = field.findChildren<QWidget*>().size();
    // Clearing a widget that was never marked must add no child widget.
    setWrong(&field, false);
    EXPECT_EQ(field.findChildren<QWidget*>().size(), childrenBefore);
    setWrong(&field, true);
    EXPECT_TRUE(isWrong(&field));
    setWrong(&field, false);
    EXPECT_FALSE(isWrong(&field));
    setWrong(&field, true);
    for (QWidget* child : field.findChildren<QWidget*>()) {
        if (!child->isHidden() && child->testAttribute(Qt::WA_TransparentForMouseEvents)) {
            // Each shown child that lets mouse events through must cover exactly the field's
            // rectangle; any such child counts as the outline.
            EXPECT_EQ(child->geometry(), field.rect());
        }
    }
}

TEST(WrongOutline, LeavesTheWidgetsOtherChildrenAlone)
{
    // A name cell: a status dot and a field inside one marked widget.
    QWidget cell;
    auto* dot = new QWidget(&cell);
    auto* field = new QLineEdit(&cell);
    cell.show();
    // Marking and unmarking in turn must never hide the cell's own children.
    for (const bool wrong : {false, true, false}) {
        setWrong(&cell, wrong);
        EXPECT_EQ(isWrong(&cell), wrong);
        EXPECT_TRUE(dot->isVisible());
        EXPECT_TRUE(field->isVisible());
    }
}

TEST(IssueLine, KeepsItsRoomWhileInvisible)
{
    IssueLine line;
    EXPECT_FALSE(line.isShowing());
    // With no issue, the text is a single space rather than empty, so the line keeps its one‑line
    // height; a one‑line message then leaves `heightForWidth` unchanged.
    EXPECT_EQ(line.text(), QStringLiteral(" "));
    const int emptyHeight = line.heightForWidth(420);
    line.setIssue(QStringLiteral("A Location with that name already exists."));
    EXPECT_TRUE(line.isShowing());
    EXPECT_EQ(line.heightForWidth(420), emptyHeight);
}

// Runs last in this file: the proof's stillness cannot be undone in a process.
TEST(Pulse, PulsesUnlessInactiveReducedOrStill)
{
    QWidget widget;
    Pulse* pulse = Pulse::pulsing(&widget, true);
    EXPECT_TRUE(pulse->isAnimating());
    QTest::qWait(350);
    // After 350 ms the opacity must have dropped below 1 but not under 0.45.
    EXPECT_LT(pulse->opacity(), 1.0);
    EXPECT_GE(pulse->opacity(), 0.45);

    // Asking again for the same widget returns the same pulse object rather than a new one;
    // turning it off stops it and restores full opacity.
    EXPECT_EQ(Pulse::pulsing(&widget, false), pulse);
    EXPECT_FALSE(pulse->isAnimating());
    EXPECT_DOUBLE_EQ(pulse->opacity(), 1.0);

    Pulse::setReduceMotion(true);
    Pulse::pulsing(&widget, true);
    EXPECT_FALSE(pulse->isAnimating());
    EXPECT_DOUBLE_EQ(pulse->opacity(), 1.0);
    Pulse::setReduceMotion(false);

    // Once `setStill` is called, pulsing is refused from then on, which is why this test is last.
    Pulse::setStill();
    Pulse::pulsing(&widget, true);
    EXPECT_TRUE(Pulse::isStill());
    EXPECT_FALSE(pulse->isAnimating());
    EXPECT_DOUBLE_EQ(pulse->opacity(), 1.0);
}
