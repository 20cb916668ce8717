#pragma once
// The sheet in which a new Location is made, as a copy of another or with a service for each
// attached adapter, and this Mac may switch to it at once. Everything it shows and edits is
// the model's. `formWidth` + 40 points wide; its height stays the same whichever start is
// picked and whether the switch is ticked, and the message line keeps its room when empty.

#include "model/AppModel.h"
#include "shell/PanelLayout.h"

#include <QList>
#include <QString>

class HintField;
class IssueLine;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class SteadyNote;

class NewLocationSheet : public PanelLayout
{
    Q_OBJECT

public:
    NewLocationSheet(AppModel& model, int formWidth, QWidget* parent = nullptr);

    // A copy of each Location, in order, then the adapters only.
    static QList<AppModel::LocationStart> starts(const QList<LocationRecord>& locations);
    // What a start brings into the new Location.
    static QString detail(
        const AppModel::LocationStart& start, const QList<LocationRecord>& locations);

    HintField* nameField() const { return m_name; }
    IssueLine* messageLine() const { return m_message; }
    QComboBox* startPicker() const { return m_start; }
    // The start detail shown now.
    QLabel* startDetail() const;
    QCheckBox* switchToggle() const { return m_switch; }
    QLabel* switchNote() const;
    QPushButton* createButton() const { return m_create; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void makeForm();
    void fillPicker();
    void refresh();

    AppModel& m_model;
    int m_formWidth;
    QList<AppModel::LocationStart> m_starts;
    HintField* m_name = nullptr;
    IssueLine* m_message = nullptr;
    QComboBox* m_start = nullptr;
    SteadyNote* m_startDetail = nullptr;
    QCheckBox* m_switch = nullptr;
    SteadyNote* m_switchNote = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_create = nullptr;
};
