#pragma once
// A scrolling list of rows keyed by id, built lazily. The owner gives the rows in order (an id
// and a kind each, so headings and rows of several kinds share one list) and, per kind, a
// factory, a bind and a height. Widgets exist only for the rows in view plus a margin; a
// widget that scrolls out is handed to another row of its kind as rows scroll in.
//
// Row identity is the id, never an object. A widget stands for an id while it is bound to it:
// setRows() keeps the widget of every id that persists (moved with it when it moves) and
// calls bind again, so a reload that replaced the object behind an id (a new ServiceEdit with
// the same source.id) rebinds the same widget to the new object. A bind therefore reads the
// object afresh by id, updates the widget in place with signals blocked, and leaves a value
// alone when it is already shown (so the cursor of a focused field stays). Ids that vanish
// are unbound; their widgets go back to the pool.
//
// A row widget that holds the focus, has an open window of its own (a popover) or is marked
// busy is never bound to another id, and one that is busy is never destroyed, even when it
// scrolls out of view. Tab moves through the fields of the rows in row order, building the
// next row when it is not built yet.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class KeyedRowList : public QScrollArea
{
    Q_OBJECT

public:
    struct Row {
        QString id;
        int kind = 0;
        bool operator==(const Row&) const = default;
    };

    struct Kind {
        // Makes an unbound row widget; the list is its parent.
        std::function<QWidget*(QWidget* parent)> make;
        // Shows the row `id` in `row`; called again whenever that id's object may have changed.
        std::function<void(QWidget* row, const QString& id)> bind;
        // Optional: `row` no longer stands for `id` (it scrolled out or the id vanished).
        std::function<void(QWidget* row, const QString& id)> unbind;
        // The height of every row of this kind; 0 measures each row after it is bound.
        int height = 0;
        // Optional: the height of one row, asked before it is built (wins over `height`).
        std::function<int(const QString& id)> heightOf;
    };

    explicit KeyedRowList(QWidget* parent = nullptr);
    ~KeyedRowList() override;

    void setKind(int kind, Kind kindInfo);
    // The ordered rows; persisting ids keep (and rebind) their widgets. Ids must be unique.
    void setRows(const QList<Row>& rows);
    const QList<Row>& rows() const { return m_rows; }

    // Rebinds the built rows (all, or one id) without making or moving any widget.
    void refresh();
    void refresh(const QString& id);

    // The widget bound to `id`, or null while that row is not built.
    QWidget* rowWidget(const QString& id) const { return m_widgetOf.value(id); }
    // The id `row` is bound to, or empty.
    QString idOf(const QWidget* row) const;
    // The bound row widgets, in row order.
    QList<QWidget*> builtRows() const;
    int builtCount() const { return int(m_widgetOf.size()); }
    // Row widgets made so far by the factories (bound, pooled and retired ones).
    int madeCount() const { return m_made; }

    // A busy row (an open popover, an operation running) keeps its widget and id.
    void setBusy(QWidget* row, bool busy);
    bool isBusy(QWidget* row) const { return m_busy.contains(row); }

    // Room built beyond each edge of the viewport, in points (default 160).
    void setMargin(int points);
    // The rows are at least this wide; wider rows than the viewport scroll sideways.
    void setMinimumContentWidth(int width);

    // Scrolls the least needed to show the row and returns its widget (null for an unknown id).
    QWidget* scrollToRow(const QString& id);
    // The row's top edge in the list's content, or -1 for an unknown id.
    int rowTop(const QString& id) const;
    int contentHeight() const { return m_top.empty() ? 0 : m_top.back(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Slot {
        QString id;
        int kind = 0;
    };

    int heightAt(int index) const;
    void computeTops();
    void layoutRows();
    bool placeBuilt(int width);
    std::pair<int, int> wantedRange() const;
    QWidget* obtain(int kind);
    void bindTo(QWidget* row, int index);
    void release(QWidget* row, bool retire = false);
    void drop(QWidget* row);
    bool pinned(QWidget* row) const;
    bool measure(QWidget* row, int index, int width);
    void scheduleLayout();
    void chainTabOrder();
    QList<QWidget*> fieldsOf(QWidget* row) const;
    int indexOfWidgetWith(const QWidget* descendant) const;

    std::map<int, Kind> m_kinds;
    std::map<int, int> m_estimate;
    std::map<int, QList<QWidget*>> m_pool;
    QList<Row> m_rows;
    QMetaObject::Connection m_focusWatch;
    QHash<QString, int> m_index;
    std::vector<int> m_top;
    QHash<QString, int> m_measured;
    QHash<QString, QWidget*> m_widgetOf;
    QHash<const QWidget*, Slot> m_slots;
    QHash<const QWidget*, int> m_kindOf;
    QSet<QWidget*> m_busy;
    QList<QPointer<QWidget>> m_retired;
    QList<QWidget*> m_chained;
    QWidget* m_content;
    int m_margin = 160;
    int m_minimumWidth = 0;
    int m_made = 0;
    bool m_inLayout = false;
    bool m_again = false;
    bool m_scheduled = false;
};
