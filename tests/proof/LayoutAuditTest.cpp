/*
 * Tests textControls and overlappingRows on widgets placed by hand. Each test builds a 400-point
 * root through Root, places controls with fixed frames, and reads the AuditResult: counts of text
 * fields and pop-ups, plus lists of texts that sit at a side edge, are cut short, or overlap a
 * neighbouring row. A control with no text is listed by its kind, "a text field" or "a pop-up", as
 * the expected lists show. Root::audit shows the root first, so geometry and text metrics are
 * settled before the audit reads them.
 */
#include "TestSupport.h"

#include "proof/LayoutAudit.h"
#include "shell/HintField.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

// A root 400 points wide with controls placed by hand.
struct Root {
    Root()
    {
        // WA_DontShowOnScreen lets show() lay out and measure the widgets without a window
        // appearing on screen.
        root.resize(400, 200);
        root.setAttribute(Qt::WA_DontShowOnScreen);
    }
    template <typename T> T* add(T* widget, const QRect& frame)
    {
        // Parenting to root hands ownership to it, so the widgets are deleted with Root; the frame
        // is fixed, with no layout to move it.
        widget->setParent(&root);
        widget->setGeometry(frame);
        return widget;
    }
    AuditResult audit()
    {
        // Showing again on a later call does not lay items out anew, which the overlap test relies
        // on after it changes a row height.
        root.show();
        return textControls(&root);
    }
    QWidget root;
};

} // namespace

TEST(LayoutAudit, FindsControlsWithin4PointsOfTheLeftOrRightEdge)
{
    Root r;
    r.add(new QLineEdit(QStringLiteral("at 3")), QRect(3, 10, 100, 24));
    r.add(new QLineEdit(QStringLiteral("at 4")), QRect(4, 40, 100, 24));
    // The right side is x + width = 300 + 97 = 397, past 400 − 4 = 396, so the empty field is
    // listed by its kind.
    r.add(new QLineEdit(), QRect(300, 70, 97, 24)); // right side at 397 > 396
    // 296 + 100 = 396 is exactly on the limit and is not flagged, as "at 4" is not on the left.
    r.add(new QLineEdit(QStringLiteral("right")), QRect(296, 100, 100, 24)); // ends at 396
    r.add(new QLabel(QStringLiteral("top")), QRect(100, 0, 50, 20));
    const AuditResult audit = r.audit();
    // The label at y 0 counts as a field but is not flagged, because only the left and right sides
    // are checked.
    EXPECT_EQ(audit.fields, 5);
    EXPECT_EQ(audit.atEdge, QStringList({QStringLiteral("at 3"), QStringLiteral("a text field")}));
    EXPECT_TRUE(audit.clipped.isEmpty());
}

TEST(LayoutAudit, FindsTextCutShort)
{
    Root r;
    r.add(new QLabel(QStringLiteral("A label far too long for its room")), QRect(20, 10, 60, 20));
    auto* wrapped
        = r.add(new QLabel(QStringLiteral("Wrapped words that need several lines of room here")),
            QRect(20, 40, 80, 16));
    // With word wrap the text needs several lines, but the 16-point height leaves room for about
    // one, so it is still cut short.
    wrapped->setWordWrap(true);
    r.add(new QLineEdit(QStringLiteral("a field holding more text than it shows")),
        QRect(20, 70, 80, 24));
    r.add(new QLabel(QStringLiteral("fits")), QRect(20, 100, 200, 20));
    // An empty label 10 points wide is counted, yet has no text that could be cut.
    r.add(new QLabel(), QRect(20, 130, 10, 20));
    const AuditResult audit = r.audit();
    EXPECT_EQ(audit.fields, 5);
    EXPECT_EQ(audit.clipped,
        QStringList({QStringLiteral("A label far too long for its room"),
            QStringLiteral("Wrapped words that need several lines of room here"),
            QStringLiteral("a field holding more text than it shows")}));
}

TEST(LayoutAudit, HiddenPopUpsAreCountedAndCheckedButNeverAtTheEdge)
{
    Root r;
    auto* hidden = r.add(new QComboBox, QRect(0, 10, 40, 24));
    hidden->addItem(QStringLiteral("Dunmere Shows 2 · active"));
    // Hidden but still counted, and its long item in 40 points is reported as cut short; at x 0 it
    // is not listed at the edge.
    hidden->hide();
    auto* shown = r.add(new QComboBox, QRect(0, 50, 300, 24));
    shown->addItem(QStringLiteral("Office"));
    // Its right side is 200 + 198 = 398, past 396, and with no item it is listed as "a pop-up".
    auto* empty = r.add(new QComboBox, QRect(200, 90, 198, 24));
    (void)empty;
    const AuditResult audit = r.audit();
    EXPECT_EQ(audit.popups, 3);
    EXPECT_EQ(audit.clipped, QStringList{QStringLiteral("Dunmere Shows 2 · active")});
    EXPECT_EQ(audit.atEdge, QStringList({QStringLiteral("Office"), QStringLiteral("a pop-up")}));
}

TEST(LayoutAudit, ANameFieldThatCutsItsTextShortWithAnEllipsisIsNotCutShort)
{
    Root r;
    const QString name = QStringLiteral("a name far longer than the field that shows it");
    auto* eliding = r.add(new HintField(QStringLiteral("Name")), QRect(20, 10, 80, 24));
    eliding->setText(name);
    // With eliding on, the field shortens its own text, so only the plain field's name is reported
    // as cut short.
    eliding->setElidesWhenIdle(true);
    auto* plain = r.add(new HintField(QStringLiteral("Name")), QRect(20, 40, 80, 24));
    plain->setText(name + QStringLiteral("!"));
    const AuditResult audit = r.audit();
    EXPECT_EQ(audit.fields, 2);
    EXPECT_EQ(audit.clipped, QStringList{name + QStringLiteral("!")});
}

namespace
{

// A painted row as tall as it is told: rows laid out at one height and then told to need
// more run into the rows below them, as wrapped rows laid out at another width do.
class TallRows : public QStyledItemDelegate
{
public:
    // Starts at 20, so rows are laid out 20 points tall; raising it later makes the hint larger
    // than the laid-out rows.
    int height = 20;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // Width comes from the option, so only the height differs from the layout the view used.
        return {option.rect.width(), height};
    }
};

} // namespace

TEST(LayoutAudit, FindsRowsOfOneListThatOverlap)
{
    Root r;
    // Room for three 120-point blocks at 10, 140 and 270, the last ending at 390.
    r.root.resize(400, 400);
    // Widgets in a column with a space that pulls the second over the first.
    auto* column = r.add(new QWidget, QRect(20, 10, 300, 120));
    auto* stack = new QVBoxLayout(column);
    stack->addWidget(new QLabel(QStringLiteral("first row")));
    // Negative spacing of −40 pulls the second label up over the first, giving an overlap inside
    // one layout.
    stack->addSpacing(-40);
    stack->addWidget(new QLabel(QStringLiteral("second row")));
    // The same column with room between its rows.
    auto* spaced = r.add(new QWidget, QRect(20, 140, 300, 120));
    auto* apart = new QVBoxLayout(spaced);
    apart->addWidget(new QLabel(QStringLiteral("apart")));
    apart->addWidget(new QLabel(QStringLiteral("and apart")));
    // Painted rows that came to need more height than they were laid out with.
    auto* list = r.add(new QListView, QRect(20, 270, 300, 120));
    auto* rows = new QStringListModel(
        {QStringLiteral("painted one"), QStringLiteral("painted two")}, list);
    auto* delegate = new TallRows;
    delegate->setParent(list);
    list->setItemDelegate(delegate);
    list->setModel(rows);
    r.root.show();
    // Lays the rows out at the 20-point height while it still holds, so they do not overlap yet.
    list->doItemsLayout();
    EXPECT_EQ(r.audit().overlapping, QStringList{QStringLiteral("“first row” and “second row”")});

    // No new layout follows, so each row now asks for 50 points inside a 20-point slot and runs
    // into the one below.
    delegate->height = 50;
    const AuditResult audit = r.audit();
    EXPECT_EQ(audit.overlapping,
        QStringList({QStringLiteral("“first row” and “second row”"),
            QStringLiteral("“painted one” and “painted two”")}));
    // overlappingRows on its own gives the same list as the full audit.
    EXPECT_EQ(overlappingRows(&r.root), audit.overlapping);
}
