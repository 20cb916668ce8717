// The row's four popovers: the Save confirmation, the add-to-Location confirmation, "More…"
// and the problem message. Each follows the VLAN or service it was opened for: a reload that
// replaced the row's ServiceEdit refreshes what the popover shows (or closes it when its
// subject went away or another stands at the row's id), and every confirm reads the list at
// the moment of the press.

#include "current/ChangeConfirmation.h"
#include "current/MoreSettings.h"
#include "current/ServiceRowView.h"
#include "shell/Frames.h"
#include "shell/OutsideText.h"
#include "shell/PlainText.h"
#include "shell/Theme.h"
#include "shell/ViewRegistry.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// Where the focus is inside a panel, so that it can be put back after the panel is remade.
struct FocusSpot {
    int index = -1;
    int cursor = -1;
};

QList<QWidget*> focusables(QWidget* root)
{
    QList<QWidget*> list;
    for (QWidget* child : root->findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus)
            list.append(child);
    return list;
}

FocusSpot focusIn(QWidget* root)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !root->isAncestorOf(focused))
        return {};
    FocusSpot spot{int(focusables(root).indexOf(focused)), -1};
    if (auto* field = qobject_cast<QLineEdit*>(focused))
        spot.cursor = field->cursorPosition();
    return spot;
}

void restoreFocus(QWidget* root, const FocusSpot& spot)
{
    const QList<QWidget*> list = focusables(root);
    if (spot.index < 0 || spot.index >= list.size())
        return;
    QWidget* target = list[spot.index];
    target->setFocus(Qt::OtherFocusReason);
    if (auto* field = qobject_cast<QLineEdit*>(target); field && spot.cursor >= 0)
        field->setCursorPosition(qMin(spot.cursor, int(field->text().size())));
}

} // namespace

void ServiceRowView::closeAll()
{
    closePopover(m_confirming);
    closePopover(m_confirmingAdd);
    closePopover(m_showingMore);
    closePopover(m_showingProblem);
    m_moreEdit.reset();
}

bool ServiceRowView::sameSubject(const RowSource& a, const RowSource& b)
{
    return ServiceEdit::sameRow(a, b) && a.serviceID == b.serviceID;
}

void ServiceRowView::followSubject()
{
    // A question belongs to the VLAN or service it named. The system hands a freed BSD name to
    // the next VLAN made, and the model may keep the row's object while its service is
    // replaced: either way another thing stands at this id, and what was open closes rather
    // than ask about it.
    if (sameSubject(m_subject, m_edit->source()))
        return;
    closeAll();
    m_subject = m_edit->source();
}

void ServiceRowView::refreshPopovers()
{
    refreshSaveConfirmation();
    refreshAddConfirmation();
    refreshProblem();
}

// ---- Save ------------------------------------------------------------------------------------

void ServiceRowView::openSaveConfirmation()
{
    if (!m_edit || m_confirming)
        return;
    m_shownChanges = m_edit->changes();
    auto* panel = new ChangeConfirmation(
        OutsideText::sentence(u"Apply to %1?", {m_edit->source().name}), saveDetail(m_shownChanges),
        m_shownChanges, QStringLiteral("Apply"), false,
        [this] {
            closePopover(m_confirming);
            if (m_edit && m_actions.revert)
                m_actions.revert(*m_edit);
        },
        [this] { closePopover(m_confirming); },
        [this] {
            // Exactly the list the panel shows now.
            const QList<PlannedChange> changes = m_shownChanges;
            closePopover(m_confirming);
            if (m_actions.apply)
                m_actions.apply(changes);
        });
    m_confirming = new Popover(m_saveCell, panel, [this] { closePopover(m_confirming); });
    m_confirming->present();
}

void ServiceRowView::refreshSaveConfirmation()
{
    if (!m_confirming)
        return;
    // A reload that reset the row leaves nothing to apply: the Save button is gone.
    if (!m_edit->isDirty() || m_edit->problem()) {
        closePopover(m_confirming);
        return;
    }
    m_shownChanges = m_edit->changes();
    if (auto* panel = qobject_cast<ChangeConfirmation*>(m_confirming->content()))
        panel->showChanges(OutsideText::sentence(u"Apply to %1?", {m_edit->source().name}),
            saveDetail(m_shownChanges), m_shownChanges);
}

QString ServiceRowView::saveDetail(const QList<PlannedChange>& changes) const
{
    QString detail = QStringLiteral("Nothing has changed yet.");
    if (m_actions.editsLostNote)
        detail += m_actions.editsLostNote(changes);
    return detail;
}

// ---- Add to the Location ---------------------------------------------------------------------

QList<PlannedChange> ServiceRowView::addList() const
{
    const RowSource& source = m_edit->source();
    if (source.serviceID || !source.vlan)
        return {};
    return {PlannedChange::AddService{source.vlan->tag, source.vlan->bsdName, source.vlan->name}};
}

QString ServiceRowView::addTitle() const
{
    return OutsideText::sentence(u"Add %1 to %2?", {m_edit->source().name, m_inputs.location});
}

void ServiceRowView::openAddConfirmation()
{
    if (!m_edit || m_confirmingAdd)
        return;
    m_shownAdd = addList();
    auto* panel = new ChangeConfirmation(
        addTitle(),
        QStringLiteral("It gets a service there, on DHCP, at the bottom of the service order."),
        m_shownAdd, QStringLiteral("Add"), false, nullptr,
        [this] { closePopover(m_confirmingAdd); },
        [this] {
            const QList<PlannedChange> changes = m_shownAdd;
            closePopover(m_confirmingAdd);
            if (m_actions.apply)
                m_actions.apply(changes);
        });
    m_confirmingAdd = new Popover(m_add, panel, [this] { closePopover(m_confirmingAdd); });
    m_confirmingAdd->present();
}

void ServiceRowView::refreshAddConfirmation()
{
    if (!m_confirmingAdd)
        return;
    // The VLAN got its service meanwhile: nothing is left to add.
    m_shownAdd = addList();
    if (m_shownAdd.isEmpty()) {
        closePopover(m_confirmingAdd);
        return;
    }
    if (auto* panel = qobject_cast<ChangeConfirmation*>(m_confirmingAdd->content()))
        panel->showChanges(addTitle(),
            QStringLiteral("It gets a service there, on DHCP, at the bottom of the service order."),
            m_shownAdd);
}

// ---- More… -----------------------------------------------------------------------------------

QWidget* ServiceRowView::makeMoreContent()
{
    const auto& make = Views::registry().moreSettings;
    if (!make || !m_edit)
        return nullptr;
    // The popover edits this object; holding it keeps it alive until the popover goes.
    m_moreEdit = m_edit;
    return make(
        m_moreEdit, m_inputs.location, [this] { closePopover(m_showingMore); },
        [this](const PlannedChange& change) {
            const QList<PlannedChange> changes{change};
            closePopover(m_showingMore);
            if (m_actions.apply)
                m_actions.apply(changes);
        },
        nullptr);
}

void ServiceRowView::openMore()
{
    if (!m_edit || m_showingMore)
        return;
    QWidget* content = makeMoreContent();
    if (!content)
        return;
    m_showingMore = new Popover(m_more, content, [this] { closePopover(m_showingMore); });
    m_showingMore->present();
}

void ServiceRowView::rebindMore()
{
    // The popover edits fields in place on the row's object; a reload that replaced that
    // object must not leave the popover writing into the old one. Remade on the new object,
    // with the focus and cursor where they were. A reload is not a new presentation: a delete
    // or remove question that was showing goes on showing.
    if (!m_showingMore || m_moreEdit == m_edit)
        return;
    const FocusSpot spot = focusIn(m_showingMore->content());
    const auto* before = qobject_cast<MoreSettings*>(m_showingMore->content());
    const bool asking = before && before->confirmingDelete();
    closePopover(m_showingMore);
    QWidget* content = makeMoreContent();
    if (!content)
        return;
    if (auto* after = qobject_cast<MoreSettings*>(content); after && asking)
        after->setConfirmingDelete(true);
    m_showingMore = new Popover(m_more, content, [this] { closePopover(m_showingMore); });
    m_showingMore->present();
    restoreFocus(content, spot);
}

// ---- Problem ---------------------------------------------------------------------------------

void ServiceRowView::openProblem()
{
    if (!m_edit || m_showingProblem)
        return;
    const std::optional<ServiceEdit::Problem> problem = m_edit->problem();
    if (!problem)
        return;
    auto* panel = new QWidget;
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 12);
    // A problem may quote what was typed or pasted.
    QLabel* message = PlainText::label(problem->message, panel);
    message->setObjectName(QStringLiteral("message"));
    message->setFont(Theme::font(12));
    layout->addWidget(message);
    m_showingProblem = new Popover(m_problem, panel, [this] { closePopover(m_showingProblem); });
    m_showingProblem->present();
}

void ServiceRowView::refreshProblem()
{
    if (!m_showingProblem)
        return;
    const std::optional<ServiceEdit::Problem> problem
        = m_edit->isDirty() ? m_edit->problem() : std::nullopt;
    if (!problem) {
        closePopover(m_showingProblem);
        return;
    }
    if (auto* message = m_showingProblem->content()->findChild<QLabel*>(QStringLiteral("message")))
        PlainText::setText(message, problem->message);
}
