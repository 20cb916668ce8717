#pragma once
// The sheet that shows a prepared build before anything is written: the count of changes and
// the adapter, one line per planned change with the symbol of its kind, the administrator
// note, "Cancel" and "Build". 620 points wide; the list of changes is drawn by one view and
// scrolls beyond 260 points. It writes nothing and keeps no state.

#include "VLANKit/PlannedChange.h"
#include "shell/PanelLayout.h"

#include <functional>

class LineList;
class QLabel;
class QPushButton;

class PlanSheet : public PanelLayout
{
    Q_OBJECT

public:
    PlanSheet(const Plan& plan, std::function<void()> confirm, std::function<void()> cancel,
        QWidget* parent = nullptr);

    // "Nothing has been changed yet. These N change(s) will be applied to BSD as a single
    // transaction."; "These" for every count.
    static QString sentence(const Plan& plan);

    QLabel* sentenceLabel() const { return m_sentence; }
    LineList* changeList() const { return m_changes; }
    QPushButton* buildButton() const { return m_build; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QLabel* m_sentence = nullptr;
    LineList* m_changes = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_build = nullptr;
};
