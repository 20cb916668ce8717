#pragma once
// One editable row of the Current tab: an adapter's service in the Location in use, or a VLAN
// on the Mac with or without a service there, as one line of cells on the tab's column grid.
// The row writes nothing: its Save, add-to-Location and "More…" delete hand lists of planned
// changes to the owner's `apply`, each after its own confirmation popover.
//
// A row widget is reused: the owner binds it to a ServiceEdit (by shared pointer, so a popover
// never outlives the object it acts on) and to the owner's values, and may later bind it to the
// next object of the same id (a reload) or to another row (scrolling). Values set from the model
// are set with signals blocked; only a user's click, choice or keystroke calls back.

#include "model/AppModel.h"
#include "model/ServiceEdit.h"
#include "shell/ColumnGrid.h"
#include "shell/Frames.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class ChangeConfirmation;
class HintField;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class StatusDot;

class ServiceRowView : public QWidget
{
    Q_OBJECT

public:
    // What the owner hands every row, read afresh at each binding.
    struct Inputs {
        QList<AdapterRecord> adapters;
        AddressPlan plan;
        QString location;
        double nameWidth = 210;
        std::optional<LiveState::Address> live;
        bool selected = false;
    };
    // The owner's actions; each is handed the row it is called for.
    struct Actions {
        std::function<void(const ServiceEdit&)> toggleSelection;
        std::function<void(const QList<PlannedChange>&)> apply;
        std::function<void(const ServiceEdit&)> revert;
        // What a confirmation of these changes adds to its detail about other rows' unsaved
        // edits the write would change; none when not given.
        std::function<QString(const QList<PlannedChange>&)> editsLostNote;
    };

    // A row of the adapter table or of the VLAN table: its columns are that table's.
    ServiceRowView(ColumnGrid::Table table, Actions actions, QWidget* parent = nullptr);
    ~ServiceRowView() override;

    // Shows `edit` with `inputs`. A new object of the same VLAN or service (the same id, tag
    // and service ID) keeps the row's popovers and focus; anything else at the row closes
    // them, another VLAN behind the same BSD name included.
    void bind(const ServiceEditPtr& edit, const Inputs& inputs);
    // Takes the row off any object (it is being put aside); closes its popovers.
    void unbind();
    const ServiceEditPtr& edit() const { return m_edit; }

    // The height of every row, separator excluded.
    static int rowHeight();
    static QString statusHelp(const ServiceEdit& edit, const QString& location);

    // The controls, for tests and the render proof.
    QCheckBox* selectBox() const { return m_select; }
    QLabel* deviceLabel() const { return m_device; }
    QWidget* nameCell() const { return m_nameCell; }
    HintField* nameField() const { return m_name; }
    StatusDot* statusDot() const { return m_dot; }
    QComboBox* parentPicker() const { return m_parent; }
    QComboBox* modePicker() const { return m_mode; }
    HintField* addressField() const { return m_address; }
    HintField* maskField() const { return m_mask; }
    HintField* routerField() const { return m_router; }
    QComboBox* ipv6Picker() const { return m_ipv6; }
    QCheckBox* enabledBox() const { return m_enabled; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* saveButton() const { return m_save; }
    QToolButton* problemButton() const { return m_problem; }
    QPushButton* moreButton() const { return m_more; }
    QWidget* moreDot() const { return m_moreDot; }
    // The open popovers, none while closed.
    Popover* saveConfirmation() const { return m_confirming; }
    Popover* addConfirmation() const { return m_confirmingAdd; }
    Popover* morePopover() const { return m_showingMore; }
    Popover* problemPopover() const { return m_showingProblem; }

Q_SIGNALS:
    // The bound row's fields changed (by the user or the model).
    void edited();

private:
    int width(ColumnGrid::Column column) const;
    void makeCells();
    QWidget* makeNameCell();
    QWidget* makeAddButton();
    QWidget* makeAddressCells();
    QWidget* makeSaveCell();
    void connectUser();
    void refresh();
    void refreshLayout();
    void refreshChoices();
    void refreshFields();
    void refreshSaveCell();
    void refreshPopovers();
    // Closes the popovers when the row's object now stands for another VLAN or service.
    void followSubject();
    static bool sameSubject(const RowSource& a, const RowSource& b);
    void userChoseMode(int index);

    // Popovers (ServiceRowViewPopovers.cpp).
    void openSaveConfirmation();
    void openAddConfirmation();
    void openMore();
    void openProblem();
    void refreshSaveConfirmation();
    // "Nothing has changed yet.", and what saving `changes` would do to other rows' edits.
    QString saveDetail(const QList<PlannedChange>& changes) const;
    void refreshAddConfirmation();
    void refreshProblem();
    void rebindMore();
    QWidget* makeMoreContent();
    QString addTitle() const;
    void closeAll();
    QList<PlannedChange> addList() const;

    ColumnGrid::Table m_table;
    Actions m_actions;
    std::unique_ptr<ColumnLine> m_line;
    ServiceEditPtr m_edit;
    // What the row stood for when it was last shown: its open popovers asked about this.
    RowSource m_subject;
    Inputs m_inputs;
    QMetaObject::Connection m_editConnection;

    QCheckBox* m_select = nullptr;
    QLabel* m_device = nullptr;
    QWidget* m_nameCell = nullptr;
    StatusDot* m_dot = nullptr;
    HintField* m_name = nullptr;
    QComboBox* m_parent = nullptr;
    QWidget* m_addressCells = nullptr;
    QComboBox* m_mode = nullptr;
    HintField* m_address = nullptr;
    HintField* m_mask = nullptr;
    HintField* m_router = nullptr;
    QComboBox* m_ipv6 = nullptr;
    QWidget* m_enabledCell = nullptr;
    QCheckBox* m_enabled = nullptr;
    QPushButton* m_add = nullptr;
    QWidget* m_saveCell = nullptr;
    QPushButton* m_save = nullptr;
    QToolButton* m_problem = nullptr;
    QPushButton* m_more = nullptr;
    QWidget* m_moreDot = nullptr;

    QPointer<Popover> m_confirming;
    QPointer<Popover> m_confirmingAdd;
    QPointer<Popover> m_showingMore;
    QPointer<Popover> m_showingProblem;
    // The object the "More…" popover edits, kept alive while it is open.
    ServiceEditPtr m_moreEdit;
    // The list the open Save or add confirmation shows; what its confirm applies.
    QList<PlannedChange> m_shownChanges;
    QList<PlannedChange> m_shownAdd;
};
