#pragma once
// The windowed application: the one model and the one update controller for the life of the
// process, the main window with its menus, and the help window.

#include <QMainWindow>

#include <memory>

class AppModel;
class ContentView;
class QAction;
class UpdaterController;
struct UpdateCheck;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(AppModel& model, UpdaterController& updater, QWidget* parent = nullptr);

    ContentView* content() const { return m_content; }
    QAction* helpAction() const { return m_help; }
    QAction* aboutAction() const { return m_about; }
    QAction* checkForUpdatesAction() const { return m_checkForUpdates; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void addMenus();
    void showCheck(const UpdateCheck& result);

    UpdaterController& m_updater;
    ContentView* m_content;
    QAction* m_help = nullptr;
    QAction* m_about = nullptr;
    QAction* m_checkForUpdates = nullptr;
};

class KestruneApp
{
public:
    KestruneApp();
    ~KestruneApp();

    AppModel& model() { return *m_model; }
    UpdaterController& updater() { return *m_updater; }
    MainWindow& mainWindow() { return *m_window; }

    // Shows the main window and runs the event loop until the user quits.
    int exec();

private:
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<UpdaterController> m_updater;
    std::unique_ptr<MainWindow> m_window;
};
