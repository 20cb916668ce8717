#pragma once
// The Current tab's foot bar: on the left the ticked rows ("<n> selected", "Turn on…",
// "Turn off…", "Delete…", "Clear"), then the edit status and "Revert all…", framed to end
// where the rows' On column ends; then "Save all…" over the rows' Save and More… columns.
// It only shows the model's values and says which verb was pressed; the tab opens the panels.

#include <QWidget>

#include <memory>

class AppModel;
class ColumnLine;
class QHBoxLayout;
class QLabel;
class QPushButton;
class StatusLabel;

class BulkActions : public QWidget
{
    Q_OBJECT

public:
    explicit BulkActions(AppModel& model, QWidget* parent = nullptr);
    ~BulkActions() override;

    // Shows the model's values of the moment.
    void refresh();
    // Each half alone: the ticked rows' part reads no edit, the edit status no tick.
    void refreshSelection();
    void refreshEdits();

    QLabel* countLabel() const { return m_count; }
    QPushButton* turnOnButton() const { return m_turnOn; }
    QPushButton* turnOffButton() const { return m_turnOff; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* clearButton() const { return m_clear; }
    StatusLabel* editStatus() const { return m_status; }
    QPushButton* revertAllButton() const { return m_revertAll; }
    QPushButton* saveAllButton() const { return m_saveAll; }

Q_SIGNALS:
    void turnOnClicked();
    void turnOffClicked();
    void deleteClicked();
    void revertAllClicked();
    void saveAllClicked();

private:
    QWidget* makeSelectionPart();

    AppModel& m_model;
    QWidget* m_selection = nullptr;
    QWidget* m_saveFrame = nullptr;
    QLabel* m_count = nullptr;
    QPushButton* m_turnOn = nullptr;
    QPushButton* m_turnOff = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_clear = nullptr;
    StatusLabel* m_status = nullptr;
    QPushButton* m_revertAll = nullptr;
    QPushButton* m_saveAll = nullptr;
};
