/*
 * Tests KeyedRowList, a scrolling list that builds widgets only for rows near the view and ties
 * each widget to a row id. A fixture window places the list between two line edits and registers
 * one row kind that shows "value N" for id "vN", counting its binds and unbinds. The tests scroll
 * across 4094 rows, reload with changed ids, refresh rows, and keep a focused or busy row alive.
 * They also walk the rows with Tab and mix in a second kind whose rows take their height from
 * their content.
 */
#include "shell/KeyedRowList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace
{

// A row of two fields and a label; what it shows comes from the fixture's objects by id.
class TestRow : public QWidget
{
public:
    explicit TestRow(QWidget* parent)
        : QWidget(parent)
    {
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(2, 2, 2, 2);
        name = new QLabel(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        line->addWidget(name);
        line->addWidget(first);
        line->addWidget(second);
    }
    QLabel* name;
    QLineEdit* first;
    QLineEdit* second;
};

// The objects behind the ids: a reload replaces them with new values under the same ids.
struct ListFixture {
    ListFixture(int count, int rowHeight = 30)
    {
        // The fields above and below the list let the tests move focus into and out of it with
        // Tab.
        window.resize(400, 300);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        before = new QLineEdit(&window);
        list = new KeyedRowList(&window);
        after = new QLineEdit(&window);
        column->addWidget(before);
        column->addWidget(list, 1);
        column->addWidget(after);
        KeyedRowList::Kind kind;
        // make builds a fresh row. bind fills a widget for an id and is counted, so tests can tell
        // how many binds a call caused. unbind records each id a widget gives up.
        kind.make = [](QWidget* parent) { return new TestRow(parent); };
        kind.bind = [this](QWidget* widget, const QString& id) {
            ++binds;
            auto* row = static_cast<TestRow*>(widget);
            row->name->setText(id);
            // Set only what differs, so a focused field keeps its cursor.
            if (row->first->text() != values.value(id))
                row->first->setText(values.value(id));
        };
        kind.unbind = [this](QWidget*, const QString& id) { unbound.append(id); };
        // Rows of kind 0 are this many pixels tall: 30 unless a test asks for another height.
        kind.height = rowHeight;
        list->setKind(0, kind);
        // The ids are v0, v1 and so on, each mapped to "value" followed by its number.
        for (int i = 0; i < count; ++i) {
            ids.append(QStringLiteral("v%1").arg(i));
            values.insert(ids.last(), QStringLiteral("value %1").arg(i));
        }
        // The window is shown and made active before the rows are set, so the list has a real
        // viewport height when it picks which rows to build.
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        list->setRows(rowsOf(ids));
    }

    static QList<KeyedRowList::Row> rowsOf(const QStringList& ids, int kind = 0)
    {
        QList<KeyedRowList::Row> rows;
        for (const QString& id : ids)
            rows.append({id, kind});
        return rows;
    }

    // Returns the widget built for an id, or null when that row has no widget right now.
    TestRow* row(const QString& id) const { return static_cast<TestRow*>(list->rowWidget(id)); }

    // Every built row shows its own id at its own place.
    void expectConsistent() const
    {
        for (QWidget* widget : list->builtRows()) {
            const QString id = list->idOf(widget);
            EXPECT_EQ(static_cast<TestRow*>(widget)->name->text(), id);
            EXPECT_EQ(widget->y(), list->rowTop(id)) << id.toStdString();
            EXPECT_TRUE(widget->isVisible()) << id.toStdString();
        }
    }

    QWidget window;
    QLineEdit* before;
    KeyedRowList* list;
    QLineEdit* after;
    QStringList ids;
    QHash<QString, QString> values;
    QStringList unbound;
    // Counts every bind call over the fixture's whole life.
    int binds = 0;
};

} // namespace

TEST(KeyedRowList, HoldsWidgetsOnlyForRowsInViewAcross4094Rows)
{
    ListFixture f(4094);
    // onScreen is the number of rows that fit in the viewport, plus one. The margin comes to 320 /
    // 30 + 2 = 12 rows, so the built count must stay within a screenful plus those twelve.
    const int onScreen = f.list->viewport()->height() / 30 + 1;
    const int margin = 2 * 160 / 30 + 2;
    EXPECT_GT(f.list->builtCount(), onScreen - 1);
    EXPECT_LE(f.list->builtCount(), onScreen + margin);
    // 4094 rows of 30 pixels make 122820 pixels of content, even though only a few widgets exist.
    EXPECT_EQ(f.list->contentHeight(), 4094 * 30);
    f.expectConsistent();

    // At 30000 pixels, row 1000 is at the top. The widgets made up to this point are the baseline
    // for the scrolls below.
    f.list->verticalScrollBar()->setValue(30000);
    const int made = f.list->madeCount();
    EXPECT_LE(made, onScreen + margin + 2);
    // The positions go forward, to the end, back to the top and into the middle. Each one is held
    // to the same bound, and every row must sit at its own place.
    for (int value : {60000, 122000, f.list->verticalScrollBar()->maximum(), 0, 90000}) {
        f.list->verticalScrollBar()->setValue(value);
        EXPECT_LE(f.list->builtCount(), onScreen + margin);
        f.expectConsistent();
    }
    // Scrolling reuses the widgets: none is made beyond a screenful and its margins.
    EXPECT_LE(f.list->madeCount(), made + 2);
    // Back at the top, the last row has no widget until scrollToRow brings it into view and binds
    // it.
    f.list->verticalScrollBar()->setValue(0);
    ASSERT_TRUE(f.row(QStringLiteral("v4093")) == nullptr);
    EXPECT_NE(f.list->scrollToRow(QStringLiteral("v4093")), nullptr);
    EXPECT_EQ(f.row(QStringLiteral("v4093"))->first->text(), QStringLiteral("value 4093"));
}

TEST(KeyedRowList, PersistingIdsKeepTheirWidgetsMoveAndRebind)
{
    ListFixture f(100);
    TestRow* v3 = f.row(QStringLiteral("v3"));
    TestRow* v5 = f.row(QStringLiteral("v5"));
    ASSERT_TRUE(v3 && v5);

    // A reload: new objects for every id, two new rows on top, v3 gone.
    QStringList ids = f.ids;
    // With n0 and n1 first and v3 gone, the order is n0, n1, v0, v1, v2, v4, v5. That makes v5 the
    // seventh row, at 6 × 30 = 180.
    ids.removeAll(QStringLiteral("v3"));
    ids.prepend(QStringLiteral("n1"));
    ids.prepend(QStringLiteral("n0"));
    for (const QString& id : ids)
        f.values[id] = QStringLiteral("new ") + id;
    f.list->setRows(ListFixture::rowsOf(ids));

    // The widget of an id that stays in the list is kept and rebound with its new value instead of
    // being rebuilt.
    EXPECT_EQ(f.row(QStringLiteral("v5")), v5);
    EXPECT_EQ(v5->first->text(), QStringLiteral("new v5"));
    EXPECT_EQ(v5->y(), 6 * 30);
    EXPECT_TRUE(f.unbound.contains(QStringLiteral("v3")));
    EXPECT_EQ(f.list->rowWidget(QStringLiteral("v3")), nullptr);
    // The widget that showed v3 is unbound and no longer answers to v3.
    EXPECT_NE(f.list->idOf(v3), QStringLiteral("v3"));
    EXPECT_EQ(f.row(QStringLiteral("n0"))->first->text(), QStringLiteral("new n0"));
    f.expectConsistent();
}

TEST(KeyedRowList, RefreshRebindsBuiltRowsWithoutMakingAny)
{
    ListFixture f(500);
    const int made = f.list->madeCount();
    const int binds = f.binds;
    f.values[QStringLiteral("v1")] = QStringLiteral("changed");
    // A full refresh binds each built row exactly once and makes no new widgets.
    f.list->refresh();
    EXPECT_EQ(f.binds - binds, f.list->builtCount());
    EXPECT_EQ(f.list->madeCount(), made);
    EXPECT_EQ(f.row(QStringLiteral("v1"))->first->text(), QStringLiteral("changed"));

    f.values[QStringLiteral("v2")] = QStringLiteral("one row");
    // Refreshing one id binds only that row, one bind more than the full refresh gave.
    f.list->refresh(QStringLiteral("v2"));
    EXPECT_EQ(f.binds - binds, f.list->builtCount() + 1);
    EXPECT_EQ(f.row(QStringLiteral("v2"))->first->text(), QStringLiteral("one row"));
}

TEST(KeyedRowList, FocusedRowKeepsItsIdAndCursorWhileScrolledAwayAndReloaded)
{
    ListFixture f(4094);
    TestRow* v2 = f.row(QStringLiteral("v2"));
    // After the click, typing XY gives "value 2XY". The cursor is then set to 3 to see whether a
    // reload moves it.
    QTest::mouseClick(v2->first, Qt::LeftButton);
    QTest::keyClicks(v2->first, QStringLiteral("XY"));
    v2->first->setCursorPosition(3);
    ASSERT_TRUE(v2->first->hasFocus());

    // 60000 pixels puts row 2000 at the top, far past v2, yet the focused widget keeps its id, its
    // focus and its typed text.
    f.list->verticalScrollBar()->setValue(60000);
    QApplication::processEvents();
    EXPECT_EQ(f.list->idOf(v2), QStringLiteral("v2"));
    EXPECT_TRUE(v2->first->hasFocus());
    EXPECT_EQ(v2->first->text(), QStringLiteral("value 2XY"));

    // A reload whose new object already holds the typed text rebinds without a reset.
    f.values[QStringLiteral("v2")] = QStringLiteral("value 2XY");
    // bind only sets text that differs, so reloading with the same text leaves the cursor at 3.
    f.list->setRows(ListFixture::rowsOf(f.ids));
    EXPECT_EQ(f.row(QStringLiteral("v2")), v2);
    EXPECT_EQ(v2->first->cursorPosition(), 3);
    f.expectConsistent();

    // Once the focus leaves, the row far out of view is given back.
    f.after->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.row(QStringLiteral("v2")), nullptr);
}

TEST(KeyedRowList, BusyRowIsNeitherReboundNorDestroyed)
{
    ListFixture f(300);
    QPointer<QWidget> v1 = f.row(QStringLiteral("v1"));
    // A busy widget stays tied to its row while it is scrolled out of view.
    f.list->setBusy(v1, true);
    f.list->verticalScrollBar()->setValue(4000);
    EXPECT_EQ(f.list->idOf(v1), QStringLiteral("v1"));

    QStringList ids = f.ids;
    ids.removeAll(QStringLiteral("v1"));
    // Dropping v1 from the rows unbinds it and hides it, but while it is busy the QPointer shows
    // it is not destroyed.
    f.list->setRows(ListFixture::rowsOf(ids));
    f.list->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    ASSERT_TRUE(v1);
    EXPECT_TRUE(f.unbound.contains(QStringLiteral("v1")));
    EXPECT_TRUE(f.list->idOf(v1).isEmpty());
    EXPECT_FALSE(v1->isVisible());

    // After busy is cleared and the list scrolls, the widget still exists and every built row
    // stays consistent.
    f.list->setBusy(v1, false);
    QApplication::processEvents();
    f.list->verticalScrollBar()->setValue(6000);
    EXPECT_TRUE(v1);
    f.expectConsistent();
}

TEST(KeyedRowList, TabWalksTheRowsInOrderAndBuildsTheNextOnes)
{
    ListFixture f(4094);
    // Rebuilt from the pool, which hands its widgets out in reverse: creation order is not row
    // order any more.
    f.list->setRows(ListFixture::rowsOf({}));
    f.list->setRows(ListFixture::rowsOf(f.ids));
    f.row(QStringLiteral("v0"))->first->setFocus();
    QApplication::processEvents();
    // Tab goes from a row's first field to its second, then to the next row's first. Before press
    // i, focus is in row i / 2, on the first field for even i and the second for odd i, so 40
    // presses end on v20's first field.
    for (int i = 0; i < 40; ++i) {
        QWidget* focus = QApplication::focusWidget();
        TestRow* row = static_cast<TestRow*>(focus->parentWidget());
        const QString id = QStringLiteral("v%1").arg(i / 2);
        ASSERT_EQ(f.list->idOf(row), id) << i;
        ASSERT_EQ(focus, i % 2 == 0 ? row->first : row->second) << i;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    // The focused row, far below the first screen, was scrolled into view.
    QWidget* focus = QApplication::focusWidget();
    // The focused field's top and bottom, mapped into the viewport, must both lie inside it.
    const QPoint inView = focus->mapTo(f.list->viewport(), QPoint(0, 0));
    EXPECT_GE(inView.y(), 0);
    EXPECT_LE(inView.y() + focus->height(), f.list->viewport()->height());

    // Backtab from v20's first field goes back to v19's second.
    QTest::keyClick(focus, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), f.row(QStringLiteral("v19"))->second);

    // Into the list from the field before it: the first row's first field.
    f.before->setFocus();
    // Scrolling back to the top makes sure v0 has a widget for the check below.
    f.list->verticalScrollBar()->setValue(0);
    QApplication::processEvents();
    QTest::keyClick(f.before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.row(QStringLiteral("v0"))->first);
}

TEST(KeyedRowList, KindsShareOneListAndMeasuredRowsFollowTheirContent)
{
    // The list starts empty, and the heading kind is added under number 1, so both kinds share one
    // list. Kind 1 sets no height, and the test expects its rows to take the label's own height.
    ListFixture f(0);
    KeyedRowList::Kind heading;
    heading.make = [](QWidget* parent) {
        auto* label = new QLabel(parent);
        label->setWordWrap(true);
        label->setObjectName(QStringLiteral("heading"));
        return label;
    };
    heading.bind = [&f](QWidget* widget, const QString& id) {
        static_cast<QLabel*>(widget)->setText(f.values.value(id, id));
    };
    f.list->setKind(1, heading);
    QList<KeyedRowList::Row> rows{{QStringLiteral("adapters"), 1}, {QStringLiteral("a0"), 0},
        {QStringLiteral("vlans"), 1}, {QStringLiteral("v0"), 0}};
    f.list->setRows(rows);
    QWidget* adapters = f.list->rowWidget(QStringLiteral("adapters"));
    ASSERT_EQ(adapters->objectName(), QStringLiteral("heading"));
    const int headingHeight = adapters->height();
    // a0 starts right after the heading, and vlans comes after a0's 30 pixels.
    EXPECT_EQ(f.list->rowTop(QStringLiteral("a0")), headingHeight);
    EXPECT_EQ(f.list->rowTop(QStringLiteral("vlans")), headingHeight + 30);

    // A heading that now wraps onto more lines pushes the rows under it down.
    f.values[QStringLiteral("adapters")] = QString(QStringLiteral("word ")).repeated(200);
    f.list->refresh(QStringLiteral("adapters"));
    QApplication::processEvents();
    EXPECT_GT(adapters->height(), 3 * headingHeight);
    EXPECT_EQ(f.list->rowTop(QStringLiteral("a0")), adapters->height());
    EXPECT_EQ(f.list->rowWidget(QStringLiteral("a0"))->y(), adapters->height());

    // The same id as a row of another kind gets a widget of that kind.
    rows[1].kind = 1;
    f.list->setRows(rows);
    EXPECT_EQ(f.list->rowWidget(QStringLiteral("a0"))->objectName(), QStringLiteral("heading"));
}
