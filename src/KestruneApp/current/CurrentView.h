#pragma once
// The Current tab: one lazily built list of the adapters of the Location in use and of every
// VLAN on the Mac, each table with its heading, column titles and select-all box, one
// editable row per ServiceEdit (keyed by source.id), and below the list the foot bar of bulk
// actions and the service order strip. It writes nothing itself: selection, a row's apply and
// revert and the switch to the "Add VLANs" tab go through the model.

#include "model/AppModel.h"

#include <QSet>
#include <QWidget>

#include <optional>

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

    explicit CurrentView(AppModel& model, QWidget* parent = nullptr);

    AppModel& model() const { return m_model; }
    KeyedRowList* list() const { return m_list; }
    // The row shown for `id`, or null while it is not built.
    ServiceRowView* rowView(const QString& id) const;
    SectionHeading* adaptersHeading() const;
    SectionHeading* vlansHeading() const;
    ColumnHeader* adaptersHeader() const;
    ColumnHeader* vlansHeader() const;
    NoVLANsLine* noVLANs() const;

    const State& state() const { return m_state; }
    void setState(const State& state);

    // The select-all rule for one table's rows.
    static bool allSelected(const QList<ServiceEditPtr>& rows, const QSet<QString>& selected);
    void setAllSelected(const QList<ServiceEditPtr>& rows, bool on);

    // Closes the panels whose subject went away (the tab's change watchers).
    void closeGonePanels();

Q_SIGNALS:
    void stateChanged();

private:
    void makeKinds();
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
    QWidget* m_actions = nullptr;
    QWidget* m_orderStrip = nullptr;
    QHash<QString, ServiceEditPtr> m_rowsByID;
    // The watched values as last seen, so a watcher acts only on a change.
    bool m_noOrphans = true;
    bool m_noneWithoutService = true;
    bool m_noNameSync = true;
    QStringList m_notInLocation;
};
