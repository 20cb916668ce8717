/*
 * Builds the review sheet for a prepared plan. The detail sentence counts the plan's changes and
 * names its adapter, and the list shows each change's summary beside the symbol for its kind. The
 * two buttons only call the caller's callbacks. The constructor keeps the detail label, the list
 * and the buttons so the header's accessors can reach them.
 */
#include "add/PlanSheet.h"

#include "add/SymbolNote.h"
#include "model/AppModelSupport.h"
#include "shell/LineList.h"
#include "shell/OutsideText.h"
#include "shell/Symbols.h"

#include <QLabel>
#include <QPushButton>

QString PlanSheet::sentence(const Plan& plan)
{
    const qsizetype count = plan.changes.size();
    // The count goes in as a bare number. Only the adapter's BSD name passes through
    // OutsideText::sentence, which fills %1. The suffix after "change" is whatever
    // AppModelSupport::plural returns for the count.
    return QStringLiteral("Nothing has been changed yet. These ") + QString::number(count)
        + QStringLiteral(" change") + AppModelSupport::plural(count)
        + OutsideText::sentence(
            u" will be applied to %1 as a single transaction.", {plan.adapterBSD});
}

PlanSheet::PlanSheet(
    const Plan& plan, std::function<void()> confirm, std::function<void()> cancel, QWidget* parent)
    : PanelLayout(620, Theme::sheetPanel(), parent)
{
    setTitle(QStringLiteral("Review changes"));
    setDetail(sentence(plan));
    m_sentence = detailLabel();

    LineList::Style style;
    style.points = 12;
    style.margin = 20;
    style.spacing = 7;
    style.symbolWidth = 15;
    style.symbolGap = 9;
    style.symbolTint = Theme::Colour::accent;
    style.maximumHeight = 260;
    m_changes = new LineList(style, this);
    QList<LineList::Line> lines;
    lines.reserve(plan.changes.size());
    for (const PlannedChange& change : plan.changes)
        lines.append({change.summary(), Symbols::forChange(change.kind()), {}, {}});
    m_changes->setShownLines(lines); // each line quotes its names where it is composed
    addBlock(m_changes);

    addLeading(new SymbolNote(QStringLiteral("lock.fill"),
        QStringLiteral("You'll be asked for an admin password if macOS hasn't already cached it."),
        11, Theme::Colour::secondary, this));
    m_cancel = addCancelButton();
    m_build = addConfirmButton(QStringLiteral("Build"));
    // Each callback is moved into its own lambda, so the sheet's connections own them. The sheet
    // itself changes nothing on a click.
    connect(m_cancel, &QPushButton::clicked, this, [cancel = std::move(cancel)] { cancel(); });
    connect(m_build, &QPushButton::clicked, this, [confirm = std::move(confirm)] { confirm(); });
}
