#include "shell/KestruneApp.h"

#include "model/AppModel.h"
#include "shell/ContentView.h"
#include "shell/DesktopScheme.h"
#include "shell/HelpView.h"
#include "shell/Theme.h"
#include "shell/Updater.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QMessageBox>

MainWindow::MainWindow(AppModel& model, UpdaterController& updater, QWidget* parent)
    : QMainWindow(parent)
    , m_updater(updater)
{
    setWindowTitle(QStringLiteral("Kestrune"));
    m_content = new ContentView(model, this);
    setCentralWidget(m_content);
    resize(qMax(1340, m_content->minimumWidth()), 720);
    addMenus();
    connect(&updater, &UpdaterController::checked, this, &MainWindow::showCheck);
}

void MainWindow::addMenus()
{
    // The application's own menu: About and the update check take the place of the
    // platform's About item. There is no "New" item: one main window only.
    QMenu* app = menuBar()->addMenu(QStringLiteral("Kestrune"));
    m_about = app->addAction(QStringLiteral("About Kestrune"), this, [] { HelpWindow::show(); });
    m_checkForUpdates = app->addAction(
        QStringLiteral("Check for Updates…"), this, [this] { m_updater.checkForUpdates(); });
    const auto follow = [this] { m_checkForUpdates->setEnabled(m_updater.canCheck()); };
    connect(&m_updater, &UpdaterController::canCheckChanged, this, follow);
    follow();
    app->addSeparator();
    QAction* quit = app->addAction(QStringLiteral("Quit Kestrune"), qApp, &QApplication::quit);
    quit->setShortcut(QKeySequence::Quit);

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("Close Window"), QKeySequence::Close, this, &QWidget::close);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    m_help = help->addAction(QStringLiteral("Kestrune Help"), this, [] { HelpWindow::show(); });
    // One sequence: an X11 keyboard reports Ctrl+Shift+/ as Ctrl+? as well, and two
    // sequences on one action that match one key press are ambiguous and never fire.
    m_help->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Question));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // The main window is the application: closing it ends the application as closing its
    // last window does, never leaving the help window with no way back to it.
    if (QWidget* help = HelpWindow::window())
        help->close();
}

void MainWindow::showCheck(const UpdateCheck& result)
{
    QMessageBox box(result.succeeded ? QMessageBox::Information : QMessageBox::Warning,
        QStringLiteral("Check for Updates"), QString(), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.setText(result.message);
    box.exec();
}

KestruneApp::KestruneApp()
{
    Theme::applyAppearance(ContentView::storedAppearance());
    DesktopScheme::listen();
    m_model = std::make_unique<AppModel>();
    m_updater = std::make_unique<UpdaterController>();
    m_window = std::make_unique<MainWindow>(*m_model, *m_updater);
}

KestruneApp::~KestruneApp()
{
    // The window's views hold the model: they go first.
    m_window.reset();
}

int KestruneApp::exec()
{
    m_window->show();
    return QApplication::exec();
}
