/*
 * Tests of the content view and the main window. Pure helpers (the add tab's title, the proposed
 * file name, the projects folder, the minimum width) are called directly. Other tests build an
 * AppModel and a ContentView, or a whole KestruneApp, always after a TempRoot, some of them on a
 * fixture folder under shell/. They then drive the model or the widgets as a person would and
 * check that buttons, tab titles, sheets, the appearance, menus, shortcuts and the window's width
 * follow.
 */
#include "TempRoot.h"
#include "TestSupport.h"

#include "VLANKit/NetworkAuthorization.h"
#include "VLANKit/VLANStore.h"
#include "model/AppModel.h"
#include "model/Draft.h"
#include "platform/UserDefaults.h"
#include "shell/BarControls.h"
#include "shell/ContentView.h"
#include "shell/Frames.h"
#include "shell/HelpView.h"
#include "shell/KestruneApp.h"
#include "shell/RenameLocationSheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The count follows " · " only when it is above zero; zero gives the bare title.
TEST(ContentView, AddTabTitleCountsBuildRows)
{
    EXPECT_EQ(ContentView::addTabTitle(0), QStringLiteral("Add VLANs"));
    EXPECT_EQ(ContentView::addTabTitle(1), QStringLiteral("Add VLANs · 1"));
    EXPECT_EQ(ContentView::addTabTitle(3), QStringLiteral("Add VLANs · 3"));
}

TEST(ContentView, ProposesASafeFileName)
{
    // Each location name with the file name expected for it. Path separators, the colon and the
    // tab become "-". A name that is empty, blank or only ".." falls back to "project.json".
    // Accented letters and symbols are kept.
    const struct {
        const char* location;
        const char* name;
    } table[] = {
        {"Dunmere Shows 2", "Dunmere Shows 2.json"},
        {"", "project.json"},
        {"   ", "project.json"},
        {"../../etc/passwd", "-..-etc-passwd.json"},
        {"A/B\\C:D", "A-B-C-D.json"},
        {"..", "project.json"},
        {"Tab\there", "Tab-here.json"},
        {"Café ☕", "Café ☕.json"},
    };
    for (const auto& row : table)
        EXPECT_EQ(ContentView::proposedFileName(QString::fromUtf8(row.location)),
            QString::fromUtf8(row.name))
            << row.location;
}

TEST(ContentView, ProjectsFolderIsTheFolderBesideTheBundle)
{
    // The bundle is dir/bin, so the folder looked for is dir/Kestrune Projects, beside it.
    QTemporaryDir dir;
    const QString bundle = dir.path() + QStringLiteral("/bin");
    QDir().mkpath(bundle);
    EXPECT_FALSE(ContentView::projectsFolder(bundle).has_value());
    // A plain file under the folder's name does not count as the folder.
    QFile file(dir.path() + QStringLiteral("/Kestrune Projects"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(ContentView::projectsFolder(bundle).has_value());
    file.remove();
    QDir().mkpath(dir.path() + QStringLiteral("/Kestrune Projects"));
    EXPECT_EQ(
        ContentView::projectsFolder(bundle), dir.path() + QStringLiteral("/Kestrune Projects"));
    // A trailing slash on the bundle path must give the same folder.
    EXPECT_EQ(ContentView::projectsFolder(bundle + QStringLiteral("/")),
        dir.path() + QStringLiteral("/Kestrune Projects"));
}

TEST(ContentView, MinimumWidthFollowsTheNameColumn)
{
    // The expected widths are the name width plus 1124, rounded up, and never below 1280. For
    // example 100 + 1124 = 1224 is raised to 1280, and 210.2 gives 1334.2, which rounds up to
    // 1335.
    EXPECT_EQ(ContentView::minimumWidthFor(210), 1334);
    EXPECT_EQ(ContentView::minimumWidthFor(260), 1384);
    EXPECT_EQ(ContentView::minimumWidthFor(100), 1280);
    EXPECT_EQ(ContentView::minimumWidthFor(210.2), 1335);
    TempRoot root;
    AppModel model;
    ContentView view(model);
    // A fresh view's minimum width matches minimumWidthFor(210).
    EXPECT_EQ(view.minimumSize(), QSize(1334, 620));
}

TEST(ContentView, BarShowsOneProjectButtonForTheTab)
{
    TempRoot root(QStringLiteral("shell/locations"));
    AppModel model;
    ContentView view(model);
    EXPECT_FALSE(view.saveButton()->isEnabled()); // nothing read yet: no VLAN
    model.reload(false);
    // On the current tab the bar shows Save and hides Open.
    EXPECT_FALSE(view.saveButton()->isHidden());
    EXPECT_TRUE(view.openButton()->isHidden());
    EXPECT_TRUE(view.saveButton()->isEnabled());
    EXPECT_EQ(view.tabPicker()->currentIndex(), 0);

    // Setting the model's tab moves the picker to index 1 and swaps which project button shows.
    model.setTab(AppTab::add);
    EXPECT_TRUE(view.saveButton()->isHidden());
    EXPECT_FALSE(view.openButton()->isHidden());
    EXPECT_EQ(view.tabPicker()->currentIndex(), 1);
    EXPECT_EQ(view.tabPicker()->title(1), QStringLiteral("Add VLANs"));

    // The count follows the rows as they are typed, in a list the model replaced too.
    model.setDrafts({std::make_shared<Draft>(QString(), QString()),
        std::make_shared<Draft>(QString(), QString())});
    // Only rows with a tag are counted: of two empty drafts, giving one a tag makes the count 1,
    // and clearing it drops the count back.
    model.drafts()[0]->setTag(QStringLiteral("1010"));
    EXPECT_EQ(view.tabPicker()->title(1), QStringLiteral("Add VLANs · 1"));
    model.drafts()[1]->setTag(QStringLiteral("1020"));
    EXPECT_EQ(view.tabPicker()->title(1), QStringLiteral("Add VLANs · 2"));
    model.drafts()[0]->setTag({});
    EXPECT_EQ(view.tabPicker()->title(1), QStringLiteral("Add VLANs · 1"));
}

// The save panel, used as a person would: a name typed with another extension is saved with
// ".json" added, where the open panel lists it.
TEST(ContentView, SavePanelGivesTheNameTheJsonExtension)
{
    TempRoot root(QStringLiteral("shell/locations"));
    QTemporaryDir folder;
    AppModel model;
    model.reload(false);
    QWidget window;
    auto* view = new ContentView(model, &window);
    window.show();
    // "show.txt" keeps its own extension and gets ".json" added after it, and "show" gets ".json"
    // too, so two files are expected.
    for (const QString& typed : {QStringLiteral("show.txt"), QStringLiteral("show")}) {
        bool answered = false;
        // The click below runs the panel and does not return until it is answered, so this queued
        // call fires while the panel is up, finds it and fills it in.
        QTimer::singleShot(0, [&] {
            QFileDialog* panel = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                panel = panel ? panel : qobject_cast<QFileDialog*>(widget);
            // A failed ASSERT inside the lambda only leaves the lambda, so answered stays false
            // and the check after the click fails.
            ASSERT_TRUE(panel && panel->isVisible());
            panel->setDirectory(folder.path()); // as if the person went there
            auto* name = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->clear();
            QTest::keyClicks(name, typed);
            // Every button with the accept role is clicked, which answers the panel.
            for (QAbstractButton* button : panel->findChild<QDialogButtonBox*>()->buttons()) {
                if (panel->findChild<QDialogButtonBox*>()->buttonRole(button)
                    == QDialogButtonBox::AcceptRole)
                    QTest::mouseClick(button, Qt::LeftButton);
            }
            answered = true;
        });
        QTest::mouseClick(view->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(answered);
    }
    // entryList sorts by name, so the two files are expected in this order.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
        (QStringList{QStringLiteral("show.json"), QStringLiteral("show.txt.json")}));
    EXPECT_FALSE(model.result()); // a save that succeeds tells nothing
    QFile saved(folder.filePath(QStringLiteral("show.txt.json")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file must be a JSON object holding "entries".
    EXPECT_TRUE(QJsonDocument::fromJson(saved.readAll()).object().contains("entries"));
}

TEST(ContentView, AppearanceIsStoredAndAnUnknownTextReadsAsSystem)
{
    TempRoot root;
    // A stored value that is not a known appearance must read back as system.
    platform::UserDefaults::standard().set(ContentView::appearanceKey, QStringLiteral("sepia"));
    EXPECT_EQ(ContentView::storedAppearance(), Appearance::system);
    AppModel model;
    ContentView view(model);
    // Choosing an appearance stores its name, switches the theme and updates the button's choice.
    view.setAppearance(Appearance::dark);
    EXPECT_EQ(platform::UserDefaults::standard().object(ContentView::appearanceKey).toString(),
        QStringLiteral("dark"));
    EXPECT_TRUE(Theme::isDark());
    EXPECT_EQ(view.appearanceButton()->choice(), Appearance::dark);
    // Ends on light so the theme does not stay dark.
    view.setAppearance(Appearance::light);
    EXPECT_FALSE(Theme::isDark());
}

TEST(ContentView, AnAppearanceChosenGoesToTheDefaultsTheLinkLeadsTo)
{
    TempRoot root;
    const QString folder = QFileInfo(root.defaultsPath()).absolutePath();
    // The defaults path becomes a link to dotfiles/kestrune.json. The target is relative, so it
    // resolves against the folder the link sits in.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/dotfiles")));
    ASSERT_TRUE(QFile::link(QStringLiteral("dotfiles/kestrune.json"), root.defaultsPath()));
    AppModel model;
    ContentView view(model);
    QAction* dark = nullptr;
    for (QAction* action : view.appearanceButton()->menu()->actions())
        if (action->text() == AppearanceButton::title(Appearance::dark))
            dark = action;
    ASSERT_TRUE(dark);
    // The appearance is chosen from the button's menu, as a person would choose it.
    dark->trigger();
    EXPECT_EQ(view.appearanceButton()->choice(), Appearance::dark);
    // The link must still be a link to the same file after the write.
    EXPECT_EQ(QFileInfo(root.defaultsPath()).symLinkTarget(),
        folder + QStringLiteral("/dotfiles/kestrune.json"));
    const platform::UserDefaults target(folder + QStringLiteral("/dotfiles/kestrune.json"));
    // The chosen appearance must reach the file the link points to.
    EXPECT_EQ(target.object(ContentView::appearanceKey).toString(), QStringLiteral("dark"));
    // Ends on light so the theme does not stay dark.
    view.setAppearance(Appearance::light);
}

TEST(ContentView, TheModelOpensAndClosesTheRenameSheet)
{
    TempRoot root(QStringLiteral("shell/locations"));
    AppModel model;
    model.reload(false);
    QWidget window;
    auto* view = new ContentView(model, &window);
    window.show();
    // The slot the rename sheet is expected in; no sheet stands there until the model asks for
    // one.
    constexpr int renameSlot = 3;
    EXPECT_FALSE(view->openSheet(renameSlot));
    // Only the model's request opens the sheet; the view follows it.
    model.beginRenamingLocation();
    Sheet* sheet = view->openSheet(renameSlot);
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(qobject_cast<RenameLocationSheet*>(sheet->content()));
    EXPECT_TRUE(sheet->isVisible());
    // The window's close button asks the model, which closes the sheet.
    sheet->close();
    EXPECT_FALSE(model.renamingLocation());
    EXPECT_FALSE(view->openSheet(renameSlot));
}

// Help has Ctrl+? and the update check is shown but disabled. No action's title may start with
// "New".
TEST(MainWindow, MenusOfferHelpAndAGreyedUpdateCheck)
{
    TempRoot root;
    KestruneApp app;
    MainWindow& window = app.mainWindow();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kestrune"));
    EXPECT_EQ(window.helpAction()->text(), QStringLiteral("Kestrune Help"));
    EXPECT_EQ(window.helpAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Question));
    EXPECT_EQ(window.aboutAction()->text(), QStringLiteral("About Kestrune"));
    EXPECT_EQ(window.checkForUpdatesAction()->text(), QStringLiteral("Check for Updates…"));
    EXPECT_FALSE(window.checkForUpdatesAction()->isEnabled());
    for (QAction* action : window.findChildren<QAction*>())
        EXPECT_FALSE(action->text().startsWith(QStringLiteral("New")))
            << action->text().toStdString();
}

TEST(MainWindow, TheHelpKeyOpensTheHelpWindowAndNoPressOfItIsAmbiguous)
{
    TempRoot root;
    KestruneApp app;
    MainWindow& window = app.mainWindow();
    // What an X11 keyboard reports for one press of Ctrl with the key that gives "?": the
    // character without the Shift that makes it, with it, and the key's own character.
    const QList<QKeySequence> onePress{QKeySequence(Qt::CTRL | Qt::Key_Question),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Question),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Slash)};
    int matches = 0;
    // Counts, over every action's shortcuts, those that equal any of the three sequences one press
    // can report.
    for (QAction* action : window.findChildren<QAction*>())
        for (const QKeySequence& shortcut : action->shortcuts())
            matches += onePress.contains(shortcut);
    EXPECT_EQ(matches, 1) << "two matches make the press ambiguous, and nothing fires";

    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // A help window left open elsewhere is closed first, so it being visible afterwards shows this
    // press opened it.
    if (QWidget* help = HelpWindow::window())
        help->close();
    // Sends Ctrl with the "?" key to the window.
    QTest::keyClick(&window, Qt::Key_Question, Qt::ControlModifier);
    ASSERT_TRUE(HelpWindow::window());
    EXPECT_TRUE(HelpWindow::window()->isVisible());
    HelpWindow::window()->close();
}

TEST(MainWindow, CloseWindowWithTheHelpOpenEndsTheApplication)
{
    TempRoot root;
    KestruneApp app;
    MainWindow& window = app.mainWindow();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.helpAction()->trigger();
    QWidget* help = HelpWindow::window();
    // The help window must be open when Close Window is triggered.
    ASSERT_TRUE(help && help->isVisible());
    QAction* close = nullptr;
    for (QAction* action : window.findChildren<QAction*>())
        if (action->text() == QStringLiteral("Close Window"))
            close = action;
    ASSERT_TRUE(close);
    // Nothing else of this process stays open to keep it running.
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other != help)
            other->hide();

    // The trigger is queued so it runs inside the event loop started below.
    QTimer::singleShot(0, close, &QAction::trigger);
    // If the loop is still running after five seconds it is ended with 99, so a hang fails the
    // check instead of blocking the run.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    stuck.start(5000);
    // Closing the window with the help still open must end the loop with 0 and hide both windows.
    EXPECT_EQ(QApplication::exec(), 0) << "the application kept running";
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(help->isVisible());
}

TEST(ContentView, ALongNameNeverMakesTheWindowWiderThanItsScreen)
{
    TempRoot root;
    {
        // A VLAN with tag 10 on en5, using DHCP, is committed before the model reads the store.
        // The block closes the store and authorization before the name is changed from outside.
        NetworkAuthorization authorization;
        authorization.acquire();
        VLANStore store(authorization);
        store.createVLAN(10, QStringLiteral("10"), QStringLiteral("en5"), IPConfig::dhcp(), true);
        store.commit();
    }
    // Past the store's name rule, as another tool may leave it.
    testsupport::OutsideNames(root.file(QStringLiteral("preferences.json")))
        .renameDevice(QStringLiteral("vlan0"), QString(300, QLatin1Char('n')));
    AppModel model;
    ContentView view(model);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_FALSE(model.loadError());
    // The width of the part of the screen the view stands on.
    const int screen = view.screen()->availableGeometry().width();
    // The name column's limit is the larger of 210 and the limit the screen allows, and the
    // 300-character name fills the column to that limit.
    EXPECT_EQ(model.nameColumnLimit(), std::max(210.0, ContentView::nameColumnLimitFor(screen)));
    EXPECT_EQ(model.nameColumnWidth(), model.nameColumnLimit());
    // The minimum width must not pass the screen's width, unless the screen is narrower than the
    // 1334 a default name column needs.
    EXPECT_LE(view.minimumWidth(), std::max(1334, screen));
}
