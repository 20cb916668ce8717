/*
 * Tests how a confirmation, a sheet and a popover lay out their panel and keep it fitted.
 * `confirmation` builds a 400‑wide panel whose Cancel and confirm buttons count their clicks into
 * a `Presses`. `Window` gives each UI test a shown, active top‑level with an anchor button to hang
 * popovers on. The tests then check several things: texts from outside show verbatim or escaped;
 * Return and Escape press their buttons once; rows keep their margins and spacing; and frames grow
 * and shrink with their content. `Popover::placement` is checked as a pure function over a fixed
 * 800×600 room.
 */
#include "shell/PanelLayout.h"
#include "shell/Frames.h"
#include "shell/IssueLine.h"
#include "shell/PlainText.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

// Eight copies of the sentence make a text long enough to wrap onto several lines at these panel
// widths; `trimmed` drops the last copy's trailing space.
const QString kLongError
    = QString(QStringLiteral("The configuration could not be written: ")).repeated(8).trimmed();

// A size change climbs one widget of the tree per posted event: let it reach the frame.
void settle()
{
    for (int i = 0; i < 6; ++i)
        QApplication::processEvents();
}

// The window is activated and waited on because the key clicks sent later only reach a popover of
// an active window.
struct Window {
    Window()
    {
        window.resize(500, 300);
        window.move(150, 150);
        anchor = new QPushButton(QStringLiteral("Anchor"), &window);
        // The anchor sits near the middle of the 300‑high window, so there is room for a panel on
        // either side of it.
        anchor->setGeometry(200, 140, 100, 24);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QWidget window;
    QPushButton* anchor;
};

// Each counter is raised by its button's `clicked` signal, so a test can tell a key that pressed
// twice from one that pressed once.
struct Presses {
    int cancel = 0;
    int confirm = 0;
};

// The lambdas capture `presses` by reference, so the `Presses` must outlive every click on the
// panel's buttons. The `true` given to the confirm button is what the verbatim test later sees as
// the `destructive` property.
PanelLayout* confirmation(const QString& title, const QString& confirmLabel, Presses& presses)
{
    auto* panel = new PanelLayout(400, Theme::popoverPanel());
    panel->setTitle(title);
    panel->setDetail(QStringLiteral("Nothing has changed yet."));
    QObject::connect(
        panel->addCancelButton(), &QPushButton::clicked, [&presses] { ++presses.cancel; });
    QObject::connect(panel->addConfirmButton(confirmLabel, true), &QPushButton::clicked,
        [&presses] { ++presses.confirm; });
    return panel;
}

} // namespace

TEST(PlainText, NamesMessagesAndTitlesShowAsTheyStand)
{
    const QString outside = QStringLiteral("<b>50%</b> & R&D \"Studio\"\nsecond line");
    // The expected results: the label keeps the markup, the ampersands and the newline exactly,
    // and is set to plain format so nothing is rendered as HTML.
    QLabel* label = PlainText::label(outside);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), outside);
    delete label;

    QPushButton button;
    PlainText::setTitle(&button, QStringLiteral("Save R&D"));
    // A single `&` is doubled so that it shows as a character, and the check on the next line
    // confirms no mnemonic shortcut comes out of it.
    EXPECT_EQ(button.text(), QStringLiteral("Save R&&D"));
    EXPECT_TRUE(QKeySequence::mnemonic(button.text()).isEmpty());
    QAction action;
    PlainText::setTitle(&action, QStringLiteral("A & B"));
    EXPECT_EQ(action.text(), QStringLiteral("A && B"));

    QTextDocument tip;
    // The tool tip is HTML, so it is rendered through a `QTextDocument` and compared after
    // rendering: the original text must come back unchanged. An empty input gives an empty tool
    // tip.
    tip.setHtml(PlainText::toolTip(outside));
    EXPECT_EQ(tip.toPlainText(), outside);
    EXPECT_TRUE(PlainText::toolTip({}).isEmpty());
}

TEST(PanelLayout, ConfirmationShowsItsTextsVerbatimAndItsKeysPressOnce)
{
    Window w;
    Presses presses;
    PanelLayout* panel
        = confirmation(QStringLiteral("Delete “R&D <i>”?"), QStringLiteral("Delete & go"), presses);
    EXPECT_EQ(panel->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("Delete “R&D <i>”?"));
    EXPECT_EQ(defaultButton(panel)->text(), QStringLiteral("Delete && go"));
    EXPECT_TRUE(defaultButton(panel)->property("destructive").toBool());
    EXPECT_EQ(cancelButton(panel)->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(panel->width(), 400);
    // A name quoted in the title that would break or reorder the line is shown escaped.
    panel->setTitle(u"Delete “%1”?", {QStringLiteral("R\u202Eev\nx")});
    EXPECT_EQ(panel->titleLabel()->text(), QStringLiteral("Delete “R\\u{202e}ev\\x0ax”?"));
    panel->setTitle(QStringLiteral("Delete “R&D <i>”?"));
    // So is one in the detail (a hardware name, a Location), and a backslash reads as one.
    panel->setDetail(u"en5 \u2014 %1", {QStringLiteral("USB\u202E\\LAN\n")});
    // The lone backslash in the name is doubled in the expected text, so a real backslash can't be
    // read as the start of an escape.
    EXPECT_EQ(panel->detailLabel()->text(), QStringLiteral("en5 \u2014 USB\\u{202e}\\\\LAN\\x0a"));

    Popover popover(w.anchor, panel, [] {});
    popover.present();
    // Return must trigger the confirm button and Escape the Cancel button, each exactly once.
    QTest::keyClick(&popover, Qt::Key_Return);
    QTest::keyClick(&popover, Qt::Key_Escape);
    EXPECT_EQ(presses.confirm, 1);
    EXPECT_EQ(presses.cancel, 1);
    popover.dismissByOwner();
}

TEST(PanelLayout, BodyBlocksAndLeadingItemsStandWhereTheyBelong)
{
    PanelLayout panel(480, Theme::popoverPanel());
    panel.setTitle(QStringLiteral("Save 1 row in Office?"));
    QVBoxLayout* block = panel.addBlock();
    auto* body = new QLabel(QStringLiteral("body"), &panel);
    block->addWidget(body);
    QPushButton* revert = panel.addLeadingButton(QStringLiteral("Revert"));
    QPushButton* cancel = panel.addCancelButton();
    QPushButton* confirm = panel.addConfirmButton(QStringLiteral("Save"));
    // The panel is never shown, so it is sized to its fitting size and its layout activated by
    // hand; only then do the child geometries below hold real values.
    panel.resize(fittingSize(&panel));
    panel.layout()->activate();
    // The detail label stays hidden because this panel never sets a detail.
    EXPECT_FALSE(panel.detailLabel()->isVisibleTo(&panel));
    EXPECT_LT(panel.titleLabel()->y(), body->y());
    EXPECT_LT(body->y(), cancel->y());
    // The row's items keep the platform's spacing apart, however the row is nested.
    EXPECT_GE(cancel->x() - (revert->x() + revert->width()), 8);
    EXPECT_EQ(confirm->x() - (cancel->x() + cancel->width()), 8);
    // Revert sits at the leading margin, the confirm button at the trailing one.
    EXPECT_EQ(revert->x(), 14);
    EXPECT_EQ(confirm->x() + confirm->width(), 480 - 14);
}

TEST(Sheet, GrowsWhenAnErrorLineGrowsAndShrinksWhenItGoes)
{
    Window w;
    auto* panel = new PanelLayout(460, Theme::sheetPanel());
    panel->setTitle(QStringLiteral("Rename “Office”"));
    auto* issue = new IssueLine(panel);
    panel->addBlock()->addWidget(issue);
    panel->addCancelButton();
    Sheet sheet(&w.window, panel, [] {});
    sheet.present();
    QApplication::processEvents();
    // The one‑line height is taken after a single event round, once the sheet has first been laid
    // out with its empty issue line.
    const int oneLine = sheet.height();

    issue->setIssue(kLongError);
    settle();
    EXPECT_GT(sheet.height(), oneLine + 20);
    EXPECT_EQ(sheet.width(), 460);
    // The whole message has its room: no line of it is cut off.
    const QLabel* text = issue->findChildren<QLabel*>().last();
    // The last label child holds the message. Its height must be at least the height it asks for
    // at its width, or the bottom lines would be clipped.
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));

    issue->setIssue(std::nullopt);
    settle();
    // Clearing the issue must bring the height back exactly to the first height, not merely
    // smaller.
    EXPECT_EQ(sheet.height(), oneLine);
    sheet.dismissByOwner();
}

TEST(Popover, FollowsItsContentAndKeepsItsSide)
{
    for (const Popover::Side side : {Popover::Side::below, Popover::Side::above}) {
        Window w;
        Presses presses;
        PanelLayout* panel = confirmation(
            QStringLiteral("Turn on 2 services?"), QStringLiteral("Turn on"), presses);
        Popover popover(
            w.anchor, panel, [] {}, side);
        popover.present();
        QApplication::processEvents();
        // The anchor rectangle is measured once, before the panel grows. For the above side,
        // growth therefore has to move the popover up to keep its bottom edge at the same place.
        const QRect anchor(w.anchor->mapToGlobal(QPoint(0, 0)), w.anchor->size());
        const int before = popover.height();
        const auto expectBeside = [&] {
            EXPECT_EQ(popover.placedSide(), side);
            if (side == Popover::Side::below) {
                // With `QRect::bottom()` being y + height − 1, the expected top of a below popover
                // is the anchor's last row plus 3; above, the popover's bottom edge must end 2
                // above the anchor's top.
                EXPECT_EQ(popover.y(), anchor.bottom() + 3);
            } else {
                EXPECT_EQ(popover.y() + popover.height(), anchor.top() - 2);
            }
        };
        expectBeside();

        panel->setDetail(kLongError);
        settle();
        EXPECT_GT(popover.height(), before + 20);
        expectBeside();
        popover.dismissByOwner();
    }
}

TEST(Popover, FlipsToTheSideWithRoomAtTheScreenEdge)
{
    const QRect room(0, 0, 800, 600);
    struct Case {
        QRect anchor;
        QSize size;
        Popover::Side asked;
        Popover::Side placed;
        QPoint at;
    };
    const QSize panel(400, 200);
    // The cases expect these traces, with x = anchor centre − 200 throughout (350 − 200 = 150):
    // below gives y = 119 + 3 = 122. In the second case, below would need 522 + 200 > 600, so the
    // popover flips above to 500 − 2 − 200 = 298. Above fits at 400 − 2 − 200 = 198. In the fourth
    // case, above would give −152, so it flips below to 69 + 3 = 72.
    const Case cases[] = {
        {{300, 100, 100, 20}, panel, Popover::Side::below, Popover::Side::below, {150, 122}},
        {{300, 500, 100, 20}, panel, Popover::Side::below, Popover::Side::above, {150, 298}},
        {{300, 400, 100, 20}, panel, Popover::Side::above, Popover::Side::above, {150, 198}},
        {{300, 50, 100, 20}, panel, Popover::Side::above, Popover::Side::below, {150, 72}},
        // No room either way: the asked side, kept on the screen.
        {{300, 250, 100, 20}, {400, 400}, Popover::Side::below, Popover::Side::below, {150, 200}},
        // At the right edge the panel slides left to stay on the screen.
        {{760, 100, 40, 20}, panel, Popover::Side::below, Popover::Side::below, {400, 122}},
    };
    for (const Case& c : cases) {
        // The 400‑high case fits neither side and stays below, clamped to 600 − 400 = 200. The
        // right‑edge case would reach 780 − 200 + 400 = 980 > 800, so it slides left to x = 400.
        const auto [at, placed] = Popover::placement(c.anchor, c.size, room, c.asked);
        EXPECT_EQ(placed, c.placed) << c.anchor.y();
        EXPECT_EQ(at, c.at) << c.anchor.y();
    }
}

TEST(Popover, OpensAboveItsControlNearTheBottomOfTheScreen)
{
    Window w;
    const QRect screen = w.window.screen()->availableGeometry();
    // The window is moved into the last 200 points of the available screen, leaving too little
    // room below the anchor for the panel.
    w.window.move(screen.left() + 100, screen.bottom() - 200);
    QApplication::processEvents();
    Presses presses;
    PanelLayout* panel
        = confirmation(QStringLiteral("Delete 2 VLANs?"), QStringLiteral("Delete"), presses);
    Popover popover(w.anchor, panel, [] {});
    popover.present();
    // No side is passed here, and the test expects the popover to end up above with its bottom no
    // lower than the anchor's top.
    EXPECT_EQ(popover.placedSide(), Popover::Side::above);
    EXPECT_LE(popover.geometry().bottom(), w.anchor->mapToGlobal(QPoint(0, 0)).y());
    popover.dismissByOwner();
}
