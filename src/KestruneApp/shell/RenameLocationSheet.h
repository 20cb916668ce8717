#pragma once
// The sheet in which the Location the window shows gets a new name. Everything it shows is
// the model's: the name typed, its issue, the last error and the rename itself. 460 points
// wide.

#include "shell/PanelLayout.h"

class AppModel;
class IssueLine;
class QLineEdit;
class QPushButton;

class RenameLocationSheet : public PanelLayout
{
    Q_OBJECT

public:
    explicit RenameLocationSheet(AppModel& model, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QPushButton* renameButton() const { return m_rename; }
    QPushButton* cancelButton() const { return m_cancel; }
    IssueLine* issueLine() const { return m_issue; }

private:
    void refresh();

    AppModel& m_model;
    QLineEdit* m_field;
    IssueLine* m_issue;
    QPushButton* m_cancel;
    QPushButton* m_rename;
};
