// Values read from the Mac's files, not only names, in the Current tab's fields: an address,
// mask or router and the DNS settings show through the door, an edit of such a field writes
// what the field shows, and a value the store would refuse is held back in the row first.

#include "CurrentFixture.h"

#include "current/MoreSettings.h"
#include "shell/PlainText.h"
#include "shell/WrongOutline.h"

#include <QClipboard>
#include <QPushButton>
#include <QToolButton>

namespace
{

class OutsideValuesTest : public CurrentFixture
{
protected:
    // The row's "More…" popover, opened with a click.
    MoreSettings* openMore(ServiceRowView* row)
    {
        QTest::mouseClick(row->moreButton(), Qt::LeftButton);
        settle();
        return row->morePopover() ? qobject_cast<MoreSettings*>(row->morePopover()->content())
                                  : nullptr;
    }

    static void paste(QLineEdit* field, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        settle();
    }
};

} // namespace

TEST_F(OutsideValuesTest, APastedSearchDomainTheStoreWouldRefuseIsHeldBackInTheRow)
{
    start({1010});
    ServiceRowView* view = rowView(adapterRow(QStringLiteral("en0")));
    ASSERT_TRUE(view);
    const QByteArray before = machine.preferences();
    MoreSettings* more = openMore(view);
    ASSERT_TRUE(more);
    paste(more->searchField(), QStringLiteral("ex\u202Eample.com"));
    EXPECT_EQ(
        adapterRow(QStringLiteral("en0"))->searchDomains(), QStringLiteral("ex\u202Eample.com"));
    EXPECT_EQ(more->searchField()->text(), QStringLiteral("ex\\u{202e}ample.com"));

    const QString sentence
        = QStringLiteral("Search domain \u201Cex\\u{202e}ample.com\u201D can't contain control "
                         "characters.");
    EXPECT_TRUE(view->saveButton()->isHidden());
    EXPECT_FALSE(view->saveButton()->isEnabled());
    EXPECT_TRUE(isWrong(view->moreButton()));
    ASSERT_FALSE(view->problemButton()->isHidden());
    EXPECT_EQ(view->problemButton()->toolTip(), PlainText::toolTip(sentence));
    QTest::mouseClick(more->doneButton(), Qt::LeftButton);
    settle();
    QTest::mouseClick(view->problemButton(), Qt::LeftButton);
    ASSERT_TRUE(view->problemPopover());
    auto* message = view->problemPopover()->content()->findChild<QLabel*>();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), sentence);
    EXPECT_EQ(machine.preferences(), before);

    // A domain as long as a DNS name can be is no problem; one character more is.
    more = openMore(view);
    ASSERT_TRUE(more);
    paste(more->searchField(), QString(253, u'd'));
    EXPECT_FALSE(view->saveButton()->isHidden());
    paste(more->searchField(), QString(254, u'd'));
    EXPECT_TRUE(view->saveButton()->isHidden());
    EXPECT_TRUE(view->problemButton()->toolTip().contains(
        QStringLiteral("can't be longer than 253 characters.")));
}

TEST_F(OutsideValuesTest, AStoredAddressShowsThroughTheDoorAndItsEditWritesWhatTheFieldShows)
{
    IPConfig ip;
    ip.mode = IPMode::manual;
    ip.address = QStringLiteral("10.0.40.5");
    ip.subnetMask = QStringLiteral("255.255.255.0");
    ip.router = QStringLiteral("10.0.40.1");
    ModelRoot::write([&](VLANStore& store) {
        store.createVLAN(1040, QStringLiteral("1040 - Cam"), QStringLiteral("en5"), ip, true);
    });
    // As another tool may leave them.
    machine.rewrite(QStringLiteral("preferences.json"), QStringLiteral("10.0.40.5"),
        QStringLiteral("10.0.40.5\u202E\n (spoof)"));
    machine.rewrite(QStringLiteral("preferences.json"), QStringLiteral("10.0.40.1"),
        QStringLiteral("10.0.40.1\\\u202E"));
    start({});
    ServiceRowView* view = rowView(row(1040));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->addressField()->text(), QStringLiteral("10.0.40.5\\u{202e}\\x0a (spoof)"));
    EXPECT_EQ(view->routerField()->text(), QStringLiteral("10.0.40.1\\\\\\u{202e}"));
    EXPECT_FALSE(row(1040)->isDirty()) << "shown escaped, the address is not an edit";

    // Typed after the escapes, the control characters stay and the row holds it back.
    view->routerField()->setFocus();
    view->routerField()->end(false);
    QTest::keyClicks(view->routerField(), QStringLiteral("0"));
    settle();
    EXPECT_EQ(row(1040)->router(), QStringLiteral("10.0.40.1\\\u202E0"));
    EXPECT_TRUE(view->saveButton()->isHidden());
    EXPECT_TRUE(isWrong(view->addressField()));

    retype(view->addressField(), QStringLiteral("10.0.40.9"));
    retype(view->routerField(), QStringLiteral("10.0.40.254"));
    settle();
    ASSERT_FALSE(view->saveButton()->isHidden());
    QTest::mouseClick(view->saveButton(), Qt::LeftButton);
    ChangeConfirmation* panel = panelOf(view->saveConfirmation());
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->lines().size(), 1);
    EXPECT_TRUE(panel->lines().first().contains(QStringLiteral("10.0.40.5\\u{202e}\\x0a (spoof)")))
        << panel->lines().first().toStdString();
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(model->result());
    EXPECT_TRUE(model->result()->succeeded) << model->result()->message.toStdString();
    ASSERT_TRUE(settleAfterWrite());
    const QString stored = QString::fromUtf8(machine.preferences());
    EXPECT_TRUE(stored.contains(QStringLiteral("\"10.0.40.9\"")));
    EXPECT_TRUE(stored.contains(QStringLiteral("\"10.0.40.254\"")));
    EXPECT_FALSE(stored.contains(QStringLiteral("spoof")));
}
