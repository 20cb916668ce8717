// The change confirmation: its buttons, its keys in a popover, and its texts shown verbatim.

#include "current/ChangeConfirmation.h"
#include "shell/Frames.h"
#include "shell/LineList.h"
#include "shell/PanelLayout.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Counts how often each of the three callbacks ran, so a test can show a button called only its
// own action.
struct Calls {
    int revert = 0;
    int cancel = 0;
    int confirm = 0;
};

// The name holds a percent sign, an ampersand and an HTML tag, so any formatting, mnemonic or
// rich-text handling of the panel's texts would change it visibly.
PlannedChange removal(qint64 tag)
{
    return PlannedChange::RemoveVLAN{
        tag, QString::number(tag) + QStringLiteral(" - 100% & <b>"), QStringLiteral("vlan9")};
}

} // namespace

TEST(ChangeConfirmation, EachButtonCallsOnlyItsOwnAction)
{
    struct Case {
        const char* name;
        bool withRevert;
        // A pointer to one of the panel's button getters, so each case can click a different
        // button with the same code.
        QPushButton* (ChangeConfirmation::*button)() const;
        Calls expected;
    };
    const QList<Case> cases{
        {"revert", true, &ChangeConfirmation::revertButton, {1, 0, 0}},
        {"cancel", true, &ChangeConfirmation::cancelButton, {0, 1, 0}},
        {"confirm", false, &ChangeConfirmation::confirmButton, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls calls;
        ChangeConfirmation panel(
            QStringLiteral("Apply to 100%?"), QStringLiteral("Nothing."), {removal(10)},
            QStringLiteral("Apply"), false,
            c.withRevert ? std::function<void()>([&] { ++calls.revert; }) : nullptr,
            [&] { ++calls.cancel; }, [&] { ++calls.confirm; });
        EXPECT_EQ(panel.revertButton() != nullptr, c.withRevert);
        QTest::mouseClick((panel.*c.button)(), Qt::LeftButton);
        EXPECT_EQ(calls.revert, c.expected.revert);
        EXPECT_EQ(calls.cancel, c.expected.cancel);
        EXPECT_EQ(calls.confirm, c.expected.confirm);
    }
}

TEST(ChangeConfirmation, TextsAndPlanLinesAreShownVerbatim)
{
    ChangeConfirmation panel(
        QStringLiteral("Delete 2 VLANs at 100% & more?"),
        QStringLiteral("It can't be undone: <i>%1</i>."), {removal(10), removal(10)},
        QStringLiteral("Delete & go"), true, nullptr, [] {}, [] {});
    EXPECT_EQ(panel.width(), 480);
    EXPECT_EQ(
        panel.panel()->titleLabel()->text(), QStringLiteral("Delete 2 VLANs at 100% & more?"));
    // Plain text format keeps the ampersand and any markup from being interpreted.
    EXPECT_EQ(panel.panel()->titleLabel()->textFormat(), Qt::PlainText);
    // The "%1" and the italic tags must survive unchanged: no argument substitution and no rich
    // text.
    EXPECT_EQ(
        panel.panel()->detailLabel()->text(), QStringLiteral("It can't be undone: <i>%1</i>."));
    // Two identical plan lines are both shown.
    EXPECT_EQ(panel.lines(), QStringList({removal(10).summary(), removal(10).summary()}));
    // Any doubled ampersand is folded back to one before comparing. The check passes whether the
    // button escapes the ampersand as a mnemonic or keeps it as given, so long as the text shows
    // "Delete & go".
    EXPECT_EQ(panel.confirmButton()->text().replace(QStringLiteral("&&"), QStringLiteral("&")),
        QStringLiteral("Delete & go"));

    // Showing an empty change list must leave no stale lines from the earlier list.
    panel.showChanges(QStringLiteral("T"), QStringLiteral("D"), {});
    EXPECT_TRUE(panel.lines().isEmpty());
}

TEST(ChangeConfirmation, InAPopoverEscapeCancelsAndReturnConfirmsOnce)
{
    QWidget anchor;
    anchor.resize(100, 30);
    anchor.show();
    // The popover is placed against the anchor, so the anchor is shown and exposed first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&anchor));
    Calls calls;
    auto* panel = new ChangeConfirmation(
        QStringLiteral("Apply?"), QStringLiteral("Nothing."), {removal(1)}, QStringLiteral("Apply"),
        false, [&] { ++calls.revert; }, [&] { ++calls.cancel; }, [&] { ++calls.confirm; });
    Popover popover(&anchor, panel, [] {});
    popover.present();
    QTest::keyClick(&popover, Qt::Key_Escape);
    // Escape cancels once and Return confirms once. Neither key may reach revert, even though this
    // panel has a revert callback.
    QTest::keyClick(&popover, Qt::Key_Return);
    EXPECT_EQ(calls.cancel, 1);
    EXPECT_EQ(calls.confirm, 1);
    EXPECT_EQ(calls.revert, 0);
}

TEST(ChangeConfirmation, ALongNameInTheTitleWrapsWithinThePanel)
{
    // A 300-character run with no spaces, so the title cannot wrap at a word break.
    const QString name = QStringLiteral("1010 - ") + QString(300, u'n');
    ChangeConfirmation panel(
        QStringLiteral("Delete ") + name + QStringLiteral("?"),
        QStringLiteral("Nothing has changed yet."), {removal(10)}, QStringLiteral("Delete"), true,
        nullptr, [] {}, [] {});
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_EQ(panel.width(), 480);
    QLabel* title = panel.panel()->titleLabel();
    // The label's minimum width hint must not push the panel past its fixed 480 width.
    EXPECT_LE(title->minimumSizeHint().width(), 480);
    // The title ends at least 14 pixels inside the panel's right edge.
    EXPECT_LE(title->geometry().right(), 480 - 14);
    const int needed = title->fontMetrics().horizontalAdvance(name);
    // The height must hold every wrapped line. For example, a needed width of 2000 pixels in a
    // 440-pixel label gives 2000/440 + 1 = 5 lines, times the line spacing.
    EXPECT_GE(title->height(), (needed / title->width() + 1) * title->fontMetrics().lineSpacing());
    // Nothing of the title is drawn past its own width.
    const QImage picture = panel.grab().toImage();
    const QRect head = title->geometry();
    // The background colour is sampled near the panel's right edge on the title's top row.
    const QRgb background = picture.pixel(picture.width() - 2, head.top());
    // Scans the strip from two pixels right of the title to the panel's edge over the title's
    // rows. Every pixel there must match the background, or part of the title was drawn past its
    // width.
    for (int x = head.right() + 2; x < picture.width() - 1; ++x)
        for (int y = head.top(); y <= head.bottom(); ++y)
            ASSERT_EQ(picture.pixel(x, y), background) << x << "," << y;
}
