/*
 * Walks a laid-out widget tree from a root, looking for text that does not fit its room and for
 * rows drawn over one another. Audit visits pop-ups, line edits and labels without a pixmap: it
 * counts each one, records those within 4 pixels of the root's left or right side, and records
 * those whose text is wider or taller than their room. overlappingRows walks box layouts, item
 * views and KeyedRowLists, comparing each row only with the one after it. Neither walk enters
 * child windows.
 */
#include "proof/LayoutAudit.h"

#include "shell/HintField.h"
#include "shell/KeyedRowList.h"
#include "shell/ShownTexts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace
{

// QLineEdit keeps this much room on each side of its text inside the content rectangle.
constexpr int kLineEditMargin = 2;

// Holds the root, which edges and positions are measured against, and builds up one AuditResult as
// visit() recurses.
class Audit
{
public:
    explicit Audit(QWidget* root)
        : m_root(root)
    {
    }

    // Each widget is checked only as the first of the three kinds it matches, then its children
    // are visited. Hidden children are entered too; only the edge test skips hidden widgets.
    void visit(QWidget* widget)
    {
        if (auto* popup = qobject_cast<QComboBox*>(widget))
            checkPopUp(popup);
        else if (auto* edit = qobject_cast<QLineEdit*>(widget))
            checkLineEdit(edit);
        else if (auto* label = qobject_cast<QLabel*>(widget); label && label->pixmap().isNull())
            checkLabel(label);
        for (QObject* child : widget->children()) {
            if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
                visit(w);
        }
    }

    AuditResult result;

private:
    // Only the horizontal extent counts. For example, with a root 400 wide, a widget at x 10 and
    // 390 wide ends at 400, which is past 396, so it reaches the edge.
    bool reachesTheEdge(const QWidget* widget) const
    {
        if (widget != m_root && !widget->isVisibleTo(m_root))
            return false;
        if (widget->isHidden())
            return false;
        const QRect r(widget->mapTo(m_root, QPoint(0, 0)), widget->size());
        return r.left() < 4 || r.left() + r.width() > m_root->width() - 4;
    }

    // The title is measured against the edit-field rectangle that the style gives for this very
    // box, allowing 1 pixel of slack. A box with no current item is counted and tested for the
    // edge, but not measured.
    void checkPopUp(QComboBox* popup)
    {
        ++result.popups;
        const QString title = popup->currentIndex() >= 0 ? popup->currentText() : QString();
        if (reachesTheEdge(popup))
            result.atEdge.append(title.isEmpty() ? QStringLiteral("a pop-up") : title);
        if (title.isEmpty())
            return;
        QStyleOptionComboBox option;
        option.initFrom(popup);
        option.editable = popup->isEditable();
        option.frame = popup->hasFrame();
        option.currentText = title;
        const QRect room = popup->style()->subControlRect(
            QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, popup);
        if (popup->fontMetrics().horizontalAdvance(title) > room.width() + 1)
            result.clipped.append(title);
    }

    // The room is the style's contents rectangle, less the text margins and kLineEditMargin on
    // both sides, plus 1 pixel of slack. For example, contents 100 wide with no text margins holds
    // text up to 97 pixels wide.
    void checkLineEdit(QLineEdit* edit)
    {
        ++result.fields;
        // A name field that cuts a long name short with "…" on purpose is measured as drawn.
        const auto* hint = qobject_cast<const HintField*>(edit);
        const QString text = hint ? hint->shownText() : edit->text();
        if (reachesTheEdge(edit))
            result.atEdge.append(text.isEmpty() ? QStringLiteral("a text field") : text);
        if (text.isEmpty())
            return;
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame()
            ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
            : 0;
        const QRect room = edit->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                               .marginsRemoved(edit->textMargins());
        if (edit->fontMetrics().horizontalAdvance(text) > room.width() - 2 * kLineEditMargin + 1)
            result.clipped.append(text);
    }

    // Rich text is judged by its plain text for the edge and emptiness tests. A wrapped label is
    // clipped when the height it needs at its current width is over its height; any other label is
    // clipped when its widest line is over its contents width less the margin on both sides.
    void checkLabel(QLabel* label)
    {
        ++result.fields;
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        const QString text
            = rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
        if (reachesTheEdge(label))
            result.atEdge.append(text.isEmpty() ? QStringLiteral("a text field") : text);
        if (text.trimmed().isEmpty())
            return;
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height() + 1)
                result.clipped.append(text);
            return;
        }
        const QRect room = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
        if (naturalWidth(label, text, rich) > room.width() + 1)
            result.clipped.append(text);
    }

    // Plain text is measured by its widest line. Rich text is laid out in a document with the
    // label's font and no margin, and its ideal width is taken.
    static qreal naturalWidth(const QLabel* label, const QString& text, bool rich)
    {
        if (!rich) {
            qreal widest = 0;
            for (const QString& line : text.split(QLatin1Char('\n')))
                widest = qMax<qreal>(widest, label->fontMetrics().horizontalAdvance(line));
            return widest;
        }
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        return document.idealWidth();
    }

    QWidget* m_root;
};

// A widget's own text, if it is a control that shows one.
QString ownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    return {};
}

// A row named by what it shows first: its own text, else the first text of a control inside
// it, else its class.
QString rowName(const QWidget* row)
{
    // Descendants are searched in findChildren order, which goes through grandchildren as well.
    QString text = ownText(row);
    const QList<QWidget*> inside = row->findChildren<QWidget*>();
    for (qsizetype i = 0; text.isEmpty() && i < inside.size(); ++i)
        text = ownText(inside[i]);
    return text.isEmpty() ? QString::fromLatin1(row->metaObject()->className()) : text;
}

// Named by its first shown widget or first non-empty inner layout, so an empty layout falls back
// to its class name.
QString layoutName(const QLayout* layout)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() && !item->widget()->isHidden())
            return rowName(item->widget());
        if (item->layout() && !item->layout()->isEmpty())
            return layoutName(item->layout());
    }
    return QString::fromLatin1(layout->metaObject()->className());
}

// Rows in their order, each where it is drawn: a row that overlaps the one after it is a
// finding.
struct PlacedRow {
    QRect frame;
    QString name;
};

// Only neighbours are compared, so a row that overlaps one two places on is not reported. Each
// finding names both rows, in their order.
void findOverlaps(const QList<PlacedRow>& rows, QStringList& found)
{
    for (qsizetype i = 0; i + 1 < rows.size(); ++i) {
        if (rows[i].frame.intersects(rows[i + 1].frame)) {
            found.append(QStringLiteral("“") + rows[i].name + QStringLiteral("” and “")
                + rows[i + 1].name + QStringLiteral("”"));
        }
    }
}

// Inner layouts are searched before being placed as rows themselves. Items that are hidden or have
// an empty geometry are left out, and only box layouts have their rows compared.
void layoutOverlaps(QLayout* layout, QStringList& found)
{
    QList<PlacedRow> rows;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QLayout* inner = item->layout()) {
            layoutOverlaps(inner, found);
            if (!inner->isEmpty() && !inner->geometry().isEmpty())
                rows.append({inner->geometry(), layoutName(inner)});
        } else if (QWidget* widget = item->widget()) {
            if (!widget->isHidden() && !widget->geometry().isEmpty())
                rows.append({widget->geometry(), rowName(widget)});
        }
    }
    if (qobject_cast<QBoxLayout*>(layout))
        findOverlaps(rows, found);
}

// A painted row reaches as far down as its delegate needs at the view's width now, which
// is more than its frame when the view laid its rows out at another width.
void paintedRowOverlaps(QAbstractItemView* view, QStringList& found)
{
    // Looks only at the top-level rows under the root index, in column 0; rows with an empty
    // visual rectangle are skipped.
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    QList<PlacedRow> rows;
    for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        QRect frame = view->visualRect(index);
        if (frame.isEmpty())
            continue;
        option.rect = frame;
        frame.setHeight(std::max(
            frame.height(), view->itemDelegateForIndex(index)->sizeHint(option, index).height()));
        const QStringList shown = index.data(ShownTexts::role).toStringList();
        rows.append({frame, shown.isEmpty() ? index.data().toString() : shown.first()});
    }
    findOverlaps(rows, found);
}

void keyedRowOverlaps(const KeyedRowList* list, QStringList& found)
{
    QList<PlacedRow> rows;
    for (QWidget* row : list->builtRows()) {
        if (!row->isHidden() && !row->geometry().isEmpty())
            rows.append({row->geometry(), rowName(row)});
    }
    findOverlaps(rows, found);
}

// A hidden widget ends the walk for its whole subtree, unlike Audit::visit().
void visitRows(QWidget* widget, QStringList& found)
{
    if (widget->isHidden())
        return;
    if (QLayout* layout = widget->layout())
        layoutOverlaps(layout, found);
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        paintedRowOverlaps(view, found);
    if (const auto* list = qobject_cast<const KeyedRowList*>(widget))
        keyedRowOverlaps(list, found);
    for (QObject* child : widget->children()) {
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            visitRows(w, found);
    }
}

} // namespace

// Runs the text walk and the overlap walk over the same root, returning both findings in one
// result.
AuditResult textControls(QWidget* root)
{
    Audit audit(root);
    audit.visit(root);
    audit.result.overlapping = overlappingRows(root);
    return audit.result;
}

QStringList overlappingRows(QWidget* root)
{
    QStringList found;
    visitRows(root, found);
    return found;
}
