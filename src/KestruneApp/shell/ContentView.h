#pragma once
// The main window's view: the bar (tab picker, Location row, project button, "Refresh",
// appearance menu), a divider and the chosen tab's content. It starts the first network read
// when first shown, applies the stored appearance to the whole application, runs the project
// panels and presents the sheets from the model's state. It writes nothing itself but the
// appearance setting.

#include "model/AppModel.h"
#include "shell/ModelSheets.h"
#include "shell/Theme.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppModel;
class AppearanceButton;
class IssueLine;
class LocationRow;
class QPushButton;
class QStackedWidget;
class SegmentedControl;
class Sheet;

class ContentView : public QWidget
{
    Q_OBJECT

public:
    static const QString appearanceKey;

    explicit ContentView(AppModel& model, QWidget* parent = nullptr);

    // "Kestrune Projects" beside the bundle, when it is a folder.
    static std::optional<QString> projectsFolder(const QString& bundlePath);
    // "Add VLANs", or "Add VLANs · n" with n build rows that are not blank.
    static QString addTabTitle(qsizetype buildable);
    // The proposed project file name: the Location's name made safe for a file name, or
    // "project", then ".json".
    static QString proposedFileName(const QString& location);
    // The path a project is saved to: the one chosen, given the ".json" extension unless it
    // has it (in any letter case), so that the open panel lists the file.
    static QString projectFilePath(const QString& chosen);
    // The stored appearance; an unknown text reads as `system`.
    static Appearance storedAppearance();
    static int minimumWidthFor(double nameColumnWidth);
    // The widest name column that keeps a window of minimumWidthFor() within `room` points.
    static double nameColumnLimitFor(double room) { return room - 1124; }

    void setAppearance(Appearance appearance);

    SegmentedControl* tabPicker() const { return m_tabPicker; }
    LocationRow* locationRow() const { return m_locationRow; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* openButton() const { return m_open; }
    QPushButton* refreshButton() const { return m_refresh; }
    AppearanceButton* appearanceButton() const { return m_appearance; }
    QWidget* bar() const { return m_bar; }
    // The sheet presented for a piece of model state, or null (tests read what is open).
    Sheet* openSheet(ModelSheets::Kind kind) const;
    Sheet* openSheet(int index) const;

    // Runs the panels; the window's menu commands may call them too.
    void saveProfile();
    void openProfile();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // One sheet driven by the model, and what it shows now.
    struct SheetSlot {
        const ModelSheets::Sheet* sheetInfo;
        QPointer<QWidget> sheet;
        std::optional<QString> shown;
    };

    QWidget* makeBar();
    QWidget* makeTabArea();
    QWidget* makeTabView(AppTab tab);
    void watchDrafts();
    void refreshBar();
    void refreshTab();
    void refreshMinimumSize();
    void fitNameColumnToScreen();
    void addSheetSlots();
    void syncSheet(SheetSlot& slot);

    AppModel& m_model;
    QWidget* m_bar = nullptr;
    SegmentedControl* m_tabPicker = nullptr;
    LocationRow* m_locationRow = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_refresh = nullptr;
    AppearanceButton* m_appearance = nullptr;
    QStackedWidget* m_tabs = nullptr;
    IssueLine* m_loadError = nullptr;
    QWidget* m_placeholder = nullptr;
    std::vector<std::unique_ptr<SheetSlot>> m_sheets;
    bool m_appeared = false;
    bool m_made[2] = {false, false};
};
