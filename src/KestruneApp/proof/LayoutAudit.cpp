#include "proof/LayoutAudit.h"

#include "shell/HintField.h"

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

class Audit
{
public:
    explicit Audit(QWidget* root)
        : m_root(root)
    {
    }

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
    bool reachesTheEdge(const QWidget* widget) const
    {
        if (widget != m_root && !widget->isVisibleTo(m_root))
            return false;
        if (widget->isHidden())
            return false;
        const QRect r(widget->mapTo(m_root, QPoint(0, 0)), widget->size());
        return r.left() < 4 || r.left() + r.width() > m_root->width() - 4;
    }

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

} // namespace

AuditResult textControls(QWidget* root)
{
    Audit audit(root);
    audit.visit(root);
    return audit.result;
}
