/*
 * Builds the foot bar in two parts: a selection part refitted to the name column, and a
 * fixed-width frame holding "Save all…". refreshSelection enables a bulk verb only when the model
 * plans at least one change for it. refreshEdits reads the dirty rows once, for the status and for
 * both edit buttons. The buttons only emit signals, except Clear, which empties the model's
 * selection itself.
 */
#include "current/BulkActions.h"

#include "current/StatusLabel.h"
#include "model/AppModel.h"
#include "shell/ColumnGrid.h"
#include "shell/Frames.h"
#include "shell/PlainText.h"
#include "shell/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace
{

// Enables the button and picks the matching tooltip, so a disabled button says what would enable
// it.
void setHelp(
    QPushButton* button, bool enabled, const QString& whileEnabled, const QString& whileDisabled)
{
    button->setEnabled(enabled);
    button->setToolTip(enabled ? whileEnabled : whileDisabled);
}

} // namespace

BulkActions::BulkActions(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setFont(Theme::font(12));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ColumnGrid::inset, 8, ColumnGrid::inset, 8);
    row->setSpacing(10);
    // makeSelectionPart creates the buttons that are connected below, so it must run before those
    // connects.
    row->addWidget(makeSelectionPart());

    m_saveFrame = new QWidget(this);
    m_saveFrame->setFixedWidth(ColumnGrid::saveAllWidth());
    auto* frame = new QHBoxLayout(m_saveFrame);
    frame->setContentsMargins(0, 0, 0, 0);
    m_saveAll = new QPushButton(QStringLiteral("Save all…"), m_saveFrame);
    // Prominent while it can act, plain bordered while disabled.
    markDefaultButton(m_saveAll);
    frame->addWidget(m_saveAll, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(m_saveFrame);
    row->addStretch(1);

    connect(m_turnOn, &QPushButton::clicked, this, &BulkActions::turnOnClicked);
    connect(m_turnOff, &QPushButton::clicked, this, &BulkActions::turnOffClicked);
    connect(m_delete, &QPushButton::clicked, this, &BulkActions::deleteClicked);
    connect(m_clear, &QPushButton::clicked, this, [this] { m_model.setSelectedIDs({}); });
    connect(m_revertAll, &QPushButton::clicked, this, &BulkActions::revertAllClicked);
    connect(m_saveAll, &QPushButton::clicked, this, &BulkActions::saveAllClicked);
    refresh();
}

BulkActions::~BulkActions() = default;

QWidget* BulkActions::makeSelectionPart()
{
    m_selection = new QWidget(this);
    auto* inner = new QHBoxLayout(m_selection);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(10);
    m_count = PlainText::label(QString(), m_selection);
    Theme::setTextColour(m_count, Theme::Colour::secondary);
    inner->addWidget(m_count);
    m_turnOn = new QPushButton(QStringLiteral("Turn on…"), m_selection);
    m_turnOff = new QPushButton(QStringLiteral("Turn off…"), m_selection);
    m_delete = new QPushButton(QStringLiteral("Delete…"), m_selection);
    m_clear = new QPushButton(QStringLiteral("Clear"), m_selection);
    for (QPushButton* button : {m_turnOn, m_turnOff, m_delete, m_clear})
        inner->addWidget(button);
    // The extra spacing is 12 minus the layout's spacing, which is 2 points with the spacing of 10
    // set above.
    inner->addSpacing(12 - inner->spacing());
    inner->addStretch(1);
    m_status = new StatusLabel(QStringLiteral("exclamationmark.circle.fill"), 12, m_selection);
    inner->addWidget(m_status);
    m_revertAll = new QPushButton(QStringLiteral("Revert all…"), m_selection);
    m_revertAll->setToolTip(QStringLiteral("Put every edited row back as the Mac has it"));
    inner->addWidget(m_revertAll);
    return m_selection;
}

void BulkActions::refresh()
{
    refreshSelection();
    refreshEdits();
}

void BulkActions::refreshSelection()
{
    // Refitted on every refresh to the foot width for the model's current name column width, so
    // "Save all…" stays over its columns.
    m_selection->setFixedWidth(ColumnGrid::footWidth(m_model.nameColumnWidth()));
    const qsizetype ticked = m_model.selectedRows().size();
    PlainText::setText(m_count, QString::number(ticked) + QStringLiteral(" selected"));
    // Each verb asks the model which changes it would make and is enabled only when that list is
    // non-empty. Ticking only rows that are already on leaves "Turn on…" disabled.
    setHelp(m_turnOn, !m_model.setSelectedEnabledChanges(true).isEmpty(),
        QStringLiteral("Turn on the ticked rows that are off"),
        QStringLiteral("Tick one or more rows that are off to turn them on"));
    setHelp(m_turnOff, !m_model.setSelectedEnabledChanges(false).isEmpty(),
        QStringLiteral("Turn off the ticked rows that are on"),
        QStringLiteral("Tick one or more rows that are on to turn them off"));
    setHelp(m_delete, !m_model.deleteSelectedChanges().isEmpty(),
        QStringLiteral("Delete the ticked VLANs"),
        QStringLiteral("Tick one or more VLANs to delete them"));
    // Clear needs only a tick, not a planned change.
    m_clear->setEnabled(ticked > 0);
}

void BulkActions::refreshEdits()
{
    // One pass over every row for the edited ones; the status and both buttons read it.
    const QList<ServiceEditPtr> dirty = m_model.dirtyRows();
    const AppModel::EditStatus status = m_model.editStatus(dirty);
    m_status->setText(status.text);
    m_status->setShowIcon(status.isProblem);
    Theme::setTextColour(
        m_status->title(), status.isProblem ? Theme::Colour::orange : Theme::Colour::secondary);
    const bool edited = !dirty.isEmpty();
    // "Revert all…" needs only an edit. "Save all…" also needs the status to report no problem.
    m_revertAll->setEnabled(edited);
    // The status is a problem exactly when an edited row can't be saved.
    setHelp(m_saveAll, edited && !status.isProblem,
        QStringLiteral("Apply every edited row at once"),
        QStringLiteral("Nothing to save, or a row can't be saved as typed"));
}
