// Text from outside or typed into the Current tab, quoted once where it is shown: a name
// field re-showing a pasted control character as its escape keeps the cursor after it, an
// adapter's device name read from the file shows through the door, and the bulk status line
// quotes the device and a pasted DNS server without letting them reorder the line.

#include "CurrentFixture.h"

#include "VLANKit/TextRules.h"
#include "current/BulkActions.h"
#include "current/MoreSettings.h"
#include "current/StatusLabel.h"
#include "shell/OutsideText.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <utility>

namespace
{

// Adds to CurrentFixture two ways outside text gets in, a rewrite of the emulated preferences file
// and a clipboard paste, plus the app's own control-character check, so each test can compare what
// a widget shows with what the model keeps.
class QuotedTextTest : public CurrentFixture
{
protected:
    // An adapter service's device name rewritten in the preferences, as another tool might.
    void renameDevice(const QString& from, const QString& to)
    {
        machine.rewrite(QStringLiteral("preferences.json"), from, to, QStringLiteral("DeviceName"));
    }

    static void paste(QLineEdit* field, const QString& text)
    {
        // The paste goes through the system clipboard and Ctrl+V, so the field's own paste
        // handling runs rather than setText. The clipboard still holds the text afterwards.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }

    static bool holdsControlCharacter(const QString& text)
    {
        return TextRules::hasControlCharacters(text);
    }
};

} // namespace

TEST_F(QuotedTextTest, TypingAfterAnEscapeTheNameFieldWroteLandsAfterIt)
{
    const QString override(QChar(0x202E));
    const struct {
        const char* what;
        std::function<void(QLineEdit*)> type;
        QString shown;
        QString name;
    } cases[] = {
        {"pasted whole, then a key",
            [&](QLineEdit* field) {
                paste(field, QStringLiteral("N") + override + QStringLiteral("xy"));
                QTest::keyClicks(field, QStringLiteral("z"));
            },
            QStringLiteral("N\\u{202e}xyz"), QStringLiteral("N\u202Exyz")},
        {"one character at a time",
            [&](QLineEdit* field) {
                QTest::keyClicks(field, QStringLiteral("N"));
                paste(field, override);
                QTest::keyClicks(field, QStringLiteral("xy"));
            },
            QStringLiteral("N\\u{202e}xy"), QStringLiteral("N\u202Exy")},
    };
    // std::exchange empties `tags` on the first pass. Only the first start passes {1010}; the
    // second calls start with an empty list and still expects row 1010 to be there.
    QList<qint64> tags{1010};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        start(std::exchange(tags, {}));
        const QByteArray before = machine.preferences();
        ServiceRowView* view = rowView(row(1010));
        ASSERT_TRUE(view);
        QLineEdit* field = view->nameField();
        field->setFocus();
        // Selecting everything and deleting it leaves the field empty, so the shown text is only
        // what the case typed or pasted.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        c.type(field);
        settle();
        EXPECT_EQ(field->text(), c.shown);
        EXPECT_EQ(row(1010)->name(), c.name);
        // Read back, the name holds the control character: it keeps its problem line.
        EXPECT_TRUE(view->saveButton()->isHidden());
        ASSERT_FALSE(view->problemButton()->isHidden());
        EXPECT_EQ(view->problemButton()->toolTip(),
            QStringLiteral("Name can't contain control characters."));
        // The save button is hidden while the name has a problem, so the preferences stay byte for
        // byte as before.
        EXPECT_EQ(machine.preferences(), before);
    }
}

TEST_F(QuotedTextTest, AnAdapterDeviceNameReadFromTheFileShowsThroughTheDoor)
{
    const QString hostile = QStringLiteral("en7\u202E\nZ");
    const QString huge = QStringLiteral("en7") + QString(1024 * 1024, u'w');
    for (const QString& device : {hostile, huge}) {
        SCOPED_TRACE(device.size());
        // Each rename looks for the value the previous pass left. The first pass turns "en7" into
        // the hostile name, and the second turns the hostile name into the huge one.
        renameDevice(device == hostile ? QStringLiteral("en7") : hostile, device);
        QElapsedTimer clock;
        clock.start();
        start({});
        // grab paints the whole view, so the elapsed time includes laying out the label.
        view->grab();
        EXPECT_LT(clock.elapsed(), 2000) << "a name of a megabyte is never laid out whole";
        ServiceRowView* shown = rowView(adapterRow(device));
        ASSERT_TRUE(shown);
        const QString text = shown->deviceLabel()->text();
        EXPECT_FALSE(holdsControlCharacter(text)) << text.toStdString();
        EXPECT_LE(shown->deviceLabel()->fontMetrics().horizontalAdvance(text),
            shown->deviceLabel()->width());
        // Apart from its last character, the shown text is a prefix of the one-line quoted form.
        // The label cuts the quoted text, not the raw name.
        EXPECT_TRUE(OutsideText::oneLine(device).startsWith(text.chopped(1)));
        EXPECT_EQ(shown->deviceLabel()->toolTip(), OutsideText::oneLine(device));
    }
}

TEST_F(QuotedTextTest, TheStatusLineQuotesTheDeviceAndAPastedDNSServerOnOneLine)
{
    renameDevice(QStringLiteral("en7"), QStringLiteral("en7\u202E\nZ"));
    start({1010});
    const struct {
        const char* what;
        ServiceEditPtr row;
        QString device;
    } cases[] = {
        {"a VLAN", row(1010), QStringLiteral("1010")},
        {"an adapter", adapterRow(QStringLiteral("en7\u202E\nZ")),
            QStringLiteral("en7\\u{202e}\\x0aZ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceRowView* shown = rowView(c.row);
        ASSERT_TRUE(shown);
        QTest::mouseClick(shown->moreButton(), Qt::LeftButton);
        settle();
        ASSERT_TRUE(shown->morePopover());
        auto* more = qobject_cast<MoreSettings*>(shown->morePopover()->content());
        ASSERT_TRUE(more);
        more->dnsField()->setFocus();
        more->dnsField()->selectAll();
        // The pasted value ends in a backslash. The expected text doubles it, so a literal
        // backslash cannot be read as the start of an escape that the quoting wrote.
        paste(more->dnsField(), QStringLiteral("1.1.1.1\u202Eevil\\"));
        settle();
        const QString line = view->actions()->editStatus()->text();
        EXPECT_EQ(line,
            c.device
                + QStringLiteral(
                    " — DNS server “1.1.1.1\\u{202e}evil\\\\” isn't a valid address."));
        EXPECT_TRUE(view->actions()->editStatus()->showsIcon());
        // The row's own problem mark says the same, quoted once.
        EXPECT_EQ(shown->problemButton()->toolTip(),
            QStringLiteral("DNS server “1.1.1.1\\u{202e}evil\\\\” isn't a valid address."));
        QTest::mouseClick(more->doneButton(), Qt::LeftButton);
        // Done closes the popover, and revertAll drops the bad DNS edit, so the next case starts
        // with an empty status line.
        model->revertAll();
        settle();
    }
}
