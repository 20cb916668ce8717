// Names read from the Mac inside the Current tab's own sentences: a Location or VLAN name
// holding a right-to-left override and a line break shows on one line, escaped, and the
// words around it keep their order.

#include "CurrentFixture.h"

#include "current/CurrentOffers.h"
#include "current/MoreSettings.h"
#include "current/OrderConfirmation.h"
#include "current/SectionHeading.h"
#include "current/ServiceOrderListParts.h"
#include "current/ServiceOrderListView.h"
#include "current/ServiceOrderSheet.h"
#include "current/StatusLabel.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>

namespace
{

const QString kLocation = QStringLiteral("Show\u202E\nA");
const QString kLocationShown = QStringLiteral("Show\\u{202e}\\x0aA");
const QString kVLAN = QStringLiteral("1010 - Evil\u202E\nB");
// As the store keeps it, with its adapter's suffix.
const QString kVLANShown = QStringLiteral("1010 - Evil\\u{202e}\\x0aB (DOCK)");

// One letter and 200 combining marks: drawn, the marks stack far above the line.
const QString kStacked = QStringLiteral("a") + QString(200, QChar(0x0301));

// Whether the item at `index`, painted in the middle band of a picture three of its rows
// high, leaves the bands above and below it untouched.
bool paintsWithinItsRow(const QAbstractItemView* view, const QModelIndex& index)
{
    // An empty rect, such as a row that was never laid out, counts as a failure.
    const QSize row = view->visualRect(index).size();
    if (row.isEmpty())
        return false;
    // A transparent canvas three rows high, with the item painted into the middle band. For a 20
    // px row, bands 0 to 19 and 40 to 59 must keep alpha 0, so any paint there overflowed the row.
    QImage picture(row.width(), 3 * row.height(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = QRect(QPoint(0, row.height()), row);
    option.widget = view->viewport();
    QPainter painter(&picture);
    view->itemDelegate()->paint(&painter, option, index);
    painter.end();
    for (int y = 0; y < picture.height(); ++y) {
        if (y >= row.height() && y < 2 * row.height())
            continue;
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0)
                return false;
    }
    return true;
}

// Fixture that stores, before start, a VLAN and a Location name holding the override and the
// newline, plus a VLAN without a service. The missing warning and an Add button then show the
// Location name.
class OutsideNamesTest : public CurrentFixture
{
protected:
    void SetUp() override
    {
        // Names the store's rule refuses, as another tool may leave them.
        machine.addVLANNamed(1010, kVLAN + QStringLiteral(" (DOCK)"));
        // The rename goes through outsideNames, so the name is not passed through the store's
        // rule.
        machine.outsideNames().renameLocation(QStringLiteral("Automatic"), kLocation);
        addVLANWithoutService();
        start({});
    }

    // The row's "More…" popover, opened with a click.
    MoreSettings* openMore(ServiceRowView* row)
    {
        QTest::mouseClick(row->moreButton(), Qt::LeftButton);
        settle();
        // Returns null when no popover opened, or when its content is not a MoreSettings, as
        // qobject_cast gives.
        return row->morePopover() ? qobject_cast<MoreSettings*>(row->morePopover()->content())
                                  : nullptr;
    }
};

} // namespace

TEST_F(OutsideNamesTest, TheRowsAndTheVLANsHeadingNameTheLocationOnOneLine)
{
    ASSERT_EQ(model->selectedLocation(), kLocation);
    ServiceRowView* lights = rowView(row(1030));
    ASSERT_TRUE(lights);
    ASSERT_FALSE(lights->addButton()->isHidden());
    auto* addTitle = lights->addButton()->findChild<QLabel*>(QStringLiteral("title"));
    ASSERT_TRUE(addTitle);
    EXPECT_EQ(addTitle->text(),
        QStringLiteral("Add to ") + kLocationShown + QStringLiteral(" to enter its settings…"));

    auto* offers = view->vlansHeading()->findChild<VLANOffers*>();
    ASSERT_TRUE(offers);
    EXPECT_EQ(offers->missingWarning()->text(), QStringLiteral("1 not in ") + kLocationShown);
    // The raw override must not reach the tooltip either.
    EXPECT_FALSE(offers->missingWarning()->toolTip().contains(u'\u202E'));
}

TEST_F(OutsideNamesTest, TheMorePopoverAsksItsQuestionsWithTheNamesOnOneLine)
{
    const struct {
        const char* what;
        ServiceEditPtr row;
        QString button;
        QString question;
    } cases[] = {
        {"a VLAN", row(1010), QStringLiteral("Delete VLAN…"),
            QStringLiteral("Delete ") + kVLANShown + QStringLiteral(" and its network service?")},
        {"an adapter", adapterRow(QStringLiteral("en5")),
            QStringLiteral("Remove from ") + kLocationShown + QStringLiteral("…"),
            QStringLiteral("Remove DOCK from ") + kLocationShown
                + QStringLiteral("? The adapter itself stays.")},
    };
    // Each case opens More…, presses delete and reads the question. It then cancels and presses
    // Done, so the next case starts with no popover open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceRowView* shown = rowView(c.row);
        ASSERT_TRUE(shown);
        MoreSettings* more = openMore(shown);
        ASSERT_TRUE(more);
        EXPECT_EQ(more->deleteButton()->text(), c.button);
        QTest::mouseClick(more->deleteButton(), Qt::LeftButton);
        EXPECT_EQ(more->questionLabel()->text(), c.question);
        QTest::mouseClick(more->cancelButton(), Qt::LeftButton);
        QTest::mouseClick(more->doneButton(), Qt::LeftButton);
        settle();
    }
}

TEST_F(OutsideNamesTest, TheServiceOrderSheetNamesTheLocationOnOneLine)
{
    ServiceOrderSheet sheet(*model);
    auto* panel = sheet.findChild<PanelLayout*>();
    ASSERT_TRUE(panel);
    const QString detail = panel->detailLabel()->text();
    EXPECT_TRUE(detail.startsWith(
        QStringLiteral("The services in ") + kLocationShown + QStringLiteral(", highest first.")))
        << detail.toStdString();
}

TEST(PaintedRows, ANameOfStackedMarksStaysWithinItsRowInTheOrderSheetAndItsConfirmation)
{
    ModelRoot machine;
    ModelRoot::write([](VLANStore& store) {
        // The stacked name, when drawn, reaches far above its line. Both the order sheet's list
        // and the confirmation's list must keep it within its row.
        store.createVLAN(1010, kStacked, QStringLiteral("en5"), IPConfig::dhcp(), true);
    });
    AppModel model;
    model.reload();
    ServiceOrderSheet sheet(model);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    int at = -1;
    for (int i = 0; i < model.serviceOrder().size(); ++i)
        if (model.serviceOrder()[i].name.startsWith(kStacked))
            at = i;
    // at stays -1 if no name starts with kStacked. Requiring it above 0 also rules out the first
    // row.
    ASSERT_GT(at, 0);
    ServiceOrderListView* list = sheet.list();
    EXPECT_TRUE(paintsWithinItsRow(list, list->items()->index(at)));

    // The stacked name is in row 1, the index checked below.
    OrderConfirmation confirmation({{1, QStringLiteral("Ethernet"), std::nullopt}, {2, kStacked, 4},
                                       {3, QStringLiteral("Wi-Fi"), 2}},
        {}, {});
    confirmation.setFixedSize(fittingSize(&confirmation));
    confirmation.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&confirmation));
    LineList* lines = confirmation.list();
    EXPECT_TRUE(paintsWithinItsRow(lines, lines->model()->index(1, 0)));
}
