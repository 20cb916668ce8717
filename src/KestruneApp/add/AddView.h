#pragma once
// The "Add VLANs" tab: the adapter to build on, the address plan, the build rows with their
// problems, the VLANs already on this Mac, and the footer's status line with "Build VLANs…".
// Everything shown is read from the model; every input writes to it and every action is one
// of its operations. The rows live in a lazily built list, so a project of thousands of rows
// opens at once; the rows' problems are worked out once per refresh and handed to each row
// by its draft's id.

#include "model/AppModel.h"
#include "shell/CapsuleLabel.h"
#include "shell/KeyedRowList.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

#include <memory>
#include <optional>

class AddressPlanField;
class ColumnLine;
class DraftRow;
class ExistingVLANRow;
class QComboBox;
class QLabel;
class QPushButton;

class AddView : public QWidget
{
    Q_OBJECT

public:
    explicit AddView(AppModel& model, QWidget* parent = nullptr);
    ~AddView() override;

    // The footer's status line: its text and whether it tells of a problem (orange, with a
    // symbol) rather than a state (secondary).
    struct Status {
        QString text;
        bool isProblem = false;
        bool operator==(const Status&) const = default;
    };
    static Status status(qsizetype buildable, qsizetype withIssues,
        const std::optional<QString>& adapterProblem, const QString& adapter,
        const QString& location);
    // The note beside "VLANs to build": the example for tag 1012 while the plan is usable.
    static Status planNote(const AddressPlan& plan);

    QComboBox* adapterPicker() const { return m_picker; }
    QPushButton* nameHintButton() const { return m_nameHint; }
    QPushButton* renameButton() const { return m_rename; }
    AddressPlanField* planField() const { return m_planField; }
    QLabel* planNoteLabel() const { return m_planNote; }
    QLabel* loadErrorLabel() const { return m_loadError; }
    KeyedRowList* list() const { return m_list; }
    QPushButton* addButton() const;
    QPushButton* buildButton() const { return m_build; }
    QLabel* statusLabel() const { return m_status; }
    // The built row of a draft or of a VLAN on this Mac; null while it is not in sight.
    DraftRow* draftRow(const QUuid& id) const;
    ExistingVLANRow* existingRow(const QString& id) const;
    QLabel* existingCount() const;
    // How many times the rows' problems were worked out.
    int issueEvaluations() const { return m_issueEvaluations; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* target();
    QWidget* labelled(const QString& title, QWidget* content);
    QWidget* buildList();
    QWidget* heading();
    QWidget* columnHeader();
    QWidget* footer();
    void setUpRowKinds();
    QWidget* addRowWidget(QWidget* parent);
    QWidget* existingHeading(QWidget* parent);
    void bindDraft(QWidget* row, const QString& id);

    void watchModel();
    void refreshTarget();
    void refreshPlan();
    void scheduleRows();
    void refreshRows();
    void takeDrafts();
    void takeExisting();
    void scheduleRefresh();
    void refresh();
    void refreshFooter();
    void build();

    AppModel& m_model;
    QComboBox* m_picker = nullptr;
    QPushButton* m_nameHint = nullptr;
    QPushButton* m_rename = nullptr;
    AddressPlanField* m_planField = nullptr;
    CapsuleLabel* m_planNote = nullptr;
    QLabel* m_loadError = nullptr;
    std::unique_ptr<ColumnLine> m_header;
    KeyedRowList* m_list = nullptr;
    QPushButton* m_build = nullptr;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_status = nullptr;

    QHash<QString, DraftPtr> m_draftById;
    QList<KeyedRowList::Row> m_draftRows; // the drafts' part of the list, kept until they change
    QList<AppModel::ExistingVLAN> m_existing;
    QHash<QString, qsizetype> m_existingIndex;
    QHash<QUuid, QString> m_issues;
    bool m_refreshQueued = false;
    bool m_rowsQueued = false;
    bool m_draftsStale = false;
    bool m_existingStale = false;
    int m_issueEvaluations = 0;
};
