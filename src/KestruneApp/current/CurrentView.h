#pragma once
// The Current tab: one lazily built list of the adapters of the Location in use and of every
// VLAN on the Mac, each table with its heading, column titles and select-all box, one
// editable row per ServiceEdit (keyed by source.id), and below the list the foot bar of bulk
// actions and the service order strip. It writes nothing itself: selection, a row's apply and
// revert and the switch to the "Add VLANs" tab go through the model.

#include "model/AppModel.h"
#include "shell/Frames.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BulkActions;
class ColumnHeader;
class KeyedRowList;
class NoVLANsLine;
class QVBoxLayout;
class SectionHeading;
class ServiceRowView;

class CurrentView : public QWidget
{
    Q_OBJECT

public:
    // The panels the tab's offers and foot bar open; each closes when its subject goes away.
    struct State {
        bool confirmingReparent = false;
        bool confirmingAddAll = false;
        bool confirmingNameSync = false;
        bool confirmingBulkDelete = false;
        bool confirmingTurnOn = false;
        bool confirmingTurnOff = false;
        bool confirmingSaveAll = false;
        bool confirmingRevertAll = false;
        // The bsdName of the adapter whose add panel is open.
        std::optional<AdapterRecord> addingAdapter;
    };

    // Fixed ids of the list's lines that are not rows (no service ID or BSD name has '#').
    static const QString adaptersHeadingID;
    static const QString adaptersHeaderID;
    static const QString adaptersRuleID;
    static const QString vlansHeadingID;
    static const QString vlansHeaderID;
    static const QString vlansRuleID;
    static const QString noVLANsID;

    // The confirmation panels the tab opens from its offers and its foot bar.
    enum class Panel {
        addAdapter,
        reparent,
        addAll,
        nameSync,
        turnOn,
        turnOff,
        bulkDelete,
        saveAll,
        revertAll,
    };

    explicit CurrentView(AppModel& model, QWidget* parent = nullptr);
    ~CurrentView() override;

    AppModel& model() const { return m_model; }
    KeyedRowList* list() const { return m_list; }
    // The row shown for `id`, or null while it is not built.
    ServiceRowView* rowView(const QString& id) const;
    SectionHeading* adaptersHeading() const;
    SectionHeading* vlansHeading() const;
    ColumnHeader* adaptersHeader() const;
    ColumnHeader* vlansHeader() const;
    NoVLANsLine* noVLANs() const;
    BulkActions* actions() const { return m_actions; }
    // The open panel, none while it is closed.
    Popover* panel(Panel which) const;

    const State& state() const { return m_state; }
    void setState(const State& state);

    // The select-all rule for one table's rows.
    static bool allSelected(const QList<ServiceEditPtr>& rows, const QSet<QString>& selected);
    void setAllSelected(const QList<ServiceEditPtr>& rows, bool on);

    // Closes the panels whose subject went away (the tab's change watchers).
    void closeGonePanels();
    // A row's fields changed, in its cells or its "More…" popover.
    void rowEdited();

Q_SIGNALS:
    void stateChanged();

private:
    // One panel: when it is open, where it stands, what it shows and what confirm does.
    struct PanelSlot {
        Panel which = Panel::addAdapter;
        Popover::Side side = Popover::Side::below;
        std::function<bool(const State&)> isOpen;
        std::function<void(State&)> close;
        std::function<QWidget*()> anchor;
        // The title, detail and list of the moment (none for the panel without a list).
        std::function<void(QString&, QString&, QList<PlannedChange>&)> describe;
        // What confirm does with the list shown.
        std::function<void(const QList<PlannedChange>&)> confirm;
        QString confirmLabel;
        bool destructive = false;
        QPointer<Popover> popover;
        QList<PlannedChange> shown;
        // The VLANs (tag by BSD name) the open panel has named.
        QHash<QString, qint64> named;
    };

    void makeKinds();
    void makeRowKinds();
    void makeHeadingKinds();
    void makeHeaderKinds();
    QWidget* makeAdaptersHeading(QWidget* parent);
    QWidget* makeVLANsHeading(QWidget* parent);
    void openPanel(bool State::*field);
    void connectActions();
    void modelChanged(bool selectionToo = true);
    void refreshFoot();
    // Panels (CurrentPanels.cpp).
    void makePanels();
    static PanelSlot flagPanel(Panel which, bool State::*field);
    PanelSlot addAdapterPanel();
    PanelSlot reparentPanel();
    PanelSlot addAllPanel();
    PanelSlot nameSyncPanel();
    PanelSlot enabledPanel(bool on);
    PanelSlot deletePanel();
    PanelSlot saveAllPanel();
    PanelSlot revertAllPanel();
    QWidget* makePanelContent(PanelSlot& slot);
    PanelSlot* slotOf(Panel which) const;
    void closePanel(Panel which);
    void syncPanels();
    QString deleteTitle(qsizetype count) const;
    QString revertTitle() const;
    template <typename Offers> static Offers* offersIn(QWidget* heading)
    {
        return heading ? heading->findChild<Offers*>() : nullptr;
    }

    void addFoot(QVBoxLayout* column, QWidget* part);
    void rowsChanged();
    void refreshRows();
    void refreshWidth();
    QList<ServiceEditPtr> adapterRows() const;

    AppModel& m_model;
    State m_state;
    KeyedRowList* m_list = nullptr;
    // The foot bar of bulk actions and the service order strip; each plugs in where it is
    // made in the constructor.
    BulkActions* m_actions = nullptr;
    QWidget* m_orderStrip = nullptr;
    std::vector<std::unique_ptr<PanelSlot>> m_panels;
    bool m_footPending = false;
    bool m_footSelectionPending = false;
    QHash<QString, ServiceEditPtr> m_rowsByID;
    // The watched values as last seen, so a watcher acts only on a change.
    bool m_noOrphans = true;
    bool m_noneWithoutService = true;
    bool m_noNameSync = true;
    QStringList m_notInLocation;
};
