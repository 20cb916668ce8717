/*
 * Wraps a PanelLayout in a zero-margin column fixed at panelWidth, with a scrolling LineList of
 * change summaries as its only block. The constructor adds the buttons once and then calls
 * showChanges to fill the title, detail and lines. A host calls showChanges again to redraw an
 * open panel, and lines() reads the texts back from the list.
 */
#include "current/ChangeConfirmation.h"

#include "shell/LineList.h"
#include "shell/PanelLayout.h"
#include "shell/Theme.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

namespace
{

constexpr int kListHeight = 220;

QStringList summaries(const QList<PlannedChange>& changes)
{
    QStringList lines;
    lines.reserve(changes.size());
    for (const PlannedChange& change : changes)
        lines.append(change.summary());
    return lines;
}

} // namespace

Theme::PanelMetrics ChangeConfirmation::metrics()
{
    Theme::PanelMetrics measures = Theme::popoverPanel();
    // Popover measures with a tighter head: 14 on the top and sides, 10 below, and 3 between title
    // and detail.
    measures.headMargins = QMargins(14, 14, 14, 10);
    measures.headSpacing = 3;
    return measures;
}

ChangeConfirmation::ChangeConfirmation(const QString& title, const QString& detail,
    const QList<PlannedChange>& changes, const QString& confirmLabel, bool destructive,
    std::function<void()> revert, std::function<void()> cancel, std::function<void()> confirm,
    QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_panel = new PanelLayout(panelWidth, metrics(), this);
    column->addWidget(m_panel);
    setFixedWidth(panelWidth);

    LineList::Style style;
    style.maximumHeight = kListHeight;
    m_list = new LineList(style, m_panel);
    m_panel->addBlock(m_list);

    // An empty revert function means no Revert button, so revertButton() stays null.
    if (revert) {
        m_revert = m_panel->addLeadingButton(QStringLiteral("Revert"));
        connect(m_revert, &QPushButton::clicked, this, [revert = std::move(revert)] { revert(); });
    }
    // The panel creates Cancel and the confirm button together and wires both callbacks to them
    // itself.
    std::tie(m_cancel, m_confirm) = m_panel->addCancelAndConfirm(
        confirmLabel, destructive, std::move(cancel), std::move(confirm));
    showChanges(title, detail, changes);
}

void ChangeConfirmation::showChanges(
    const QString& title, const QString& detail, const QList<PlannedChange>& changes)
{
    m_panel->setTitle(title);
    m_panel->setDetail(detail);
    m_list->setSentences(summaries(changes));
}

QStringList ChangeConfirmation::lines() const
{
    QStringList texts;
    for (const LineList::Line& line : m_list->lines())
        texts.append(line.text);
    return texts;
}
