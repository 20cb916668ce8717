// The tab's frame: the build target row, the footer and the refresh of what they show. The
// list of rows is in AddViewList.cpp.

#include "add/AddView.h"

#include "VLANKit/SubnetEnds.h"
#include "add/AddressPlanField.h"
#include "model/AppModelSupport.h"
#include "model/Draft.h"
#include "shell/BarControls.h"
#include "shell/ColumnGrid.h"
#include "shell/Frames.h"
#include "shell/KeyedRowList.h"
#include "shell/OutsideText.h"
#include "shell/PickerChoice.h"
#include "shell/PlainText.h"
#include "shell/Separators.h"
#include "shell/Symbols.h"
#include "shell/Theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using AppModelSupport::counted;

namespace
{

// The name hint and Rename are drawn as links: flat, size-10 text and a pointing hand, with the
// colour left to the caller.
QPushButton* plainButton(const QString& title, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    PlainText::setTitle(button, title);
    button->setFlat(true);
    button->setFont(Theme::font(10));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

AddView::AddView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // target() and buildList() make every widget that the refresh methods below write into: the
    // picker, plan field, plan note, load error label, column header and list. They must therefore
    // run before watchModel() and the first refreshes.
    column->addWidget(target());
    column->addWidget(makeDivider(this));
    // Stretch 1 gives the list all spare height, while the target row and the footer keep their
    // own height.
    column->addWidget(buildList(), 1);
    column->addWidget(makeDivider(this));
    column->addWidget(footer());
    watchModel();
    refreshTarget();
    refreshPlan();
    // takeDrafts() and takeExisting() fill the caches before refreshRows() reads them. The first
    // list is built directly rather than queued, and refreshRows() leaves issues and the footer to
    // the next turn of the event loop.
    takeDrafts();
    takeExisting();
    refreshRows();
}

AddView::~AddView() = default;

// The first matching case wins: rows with issues, then no buildable row, then an adapter problem,
// then ready. With withIssues 1 the verb gains its "s" ("need" becomes "needs"); any other count
// leaves it as "need".
AddView::Status AddView::status(qsizetype buildable, qsizetype withIssues,
    const std::optional<QString>& adapterProblem, const QString& adapter, const QString& location)
{
    if (withIssues != 0)
        return {counted(withIssues, QStringLiteral("row")) + QStringLiteral(" need")
                + (withIssues == 1 ? QStringLiteral("s") : QString())
                + QStringLiteral(" attention"),
            true};
    // An empty project is a prompt, not a problem: the text stays secondary and has no symbol.
    if (buildable == 0)
        return {QStringLiteral("Add a VLAN to get started"), false};
    // The model refuses a build pressed too late with the same sentence.
    if (adapterProblem)
        return {AppModel::adapterProblemSentence(*adapterProblem, buildable), true};
    return {counted(buildable, QStringLiteral("VLAN"))
            + OutsideText::sentence(u" ready to build on %1, into %2", {adapter, location}),
        false};
}

// The cases are checked in order. A host problem wins even over a plan that is otherwise usable,
// and an empty host only earns a hint; only a plan that fails in some other way is flagged as a
// problem.
AddView::Status AddView::planNote(const AddressPlan& plan)
{
    if (const std::optional<QString> host = SubnetEnds::planHostProblem(plan))
        return {*host, true};
    if (plan.isUsable())
        return {QStringLiteral("1012 \u2192 ") + plan.example(1012), false};
    if (plan.host.isEmpty())
        return {QStringLiteral("Set a host octet to auto-fill Manual rows"), false};
    return {QStringLiteral("Address plan isn't valid \u2014 check the prefix"), true};
}

// Stacks a column-style title 3 pixels above its content, both held to the left, so the target
// row's groups look alike.
QWidget* AddView::labelled(const QString& title, QWidget* content)
{
    auto* group = new QWidget(this);
    auto* stack = new QVBoxLayout(group);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(3);
    auto* label = new QLabel(group);
    Theme::columnLabel(label, title);
    stack->addWidget(label, 0, Qt::AlignLeft);
    stack->addWidget(content, 0, Qt::AlignLeft);
    return group;
}

QWidget* AddView::target()
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    // Uses the same side inset as the list's headings and rows, so the target row lines up with
    // them.
    line->setContentsMargins(ColumnGrid::inset, 10, ColumnGrid::inset, 10);
    line->setSpacing(18);

    auto* buildOn = new QWidget(row);
    auto* choice = new QHBoxLayout(buildOn);
    choice->setContentsMargins(0, 0, 0, 0);
    choice->setSpacing(10);
    m_picker = new QComboBox(buildOn);
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Starts with no title; refreshTarget() gives it its text, icon and visibility.
    m_nameHint = plainButton(QString(), buildOn);
    m_nameHint->setToolTip(
        QStringLiteral("A short name reads better in VLAN names and in System Settings"));
    Theme::setTextColour(m_nameHint, Theme::Colour::orange);
    m_rename = plainButton(QStringLiteral("Rename\u2026"), buildOn);
    Theme::setTextColour(m_rename, Theme::Colour::secondary);
    choice->addWidget(m_picker);
    choice->addWidget(m_nameHint);
    choice->addWidget(m_rename);
    // Bottom alignment keeps the picker and the plan field on one baseline even when the two
    // groups differ in height.
    line->addWidget(labelled(QStringLiteral("Build on"), buildOn), 0, Qt::AlignBottom);

    // Builds a getter/setter pair for one member of AddressPlan. The setter copies the whole plan,
    // changes that one member and writes the plan back, so the model always receives a complete
    // plan. The resulting addressPlanChanged then runs refreshPlan().
    const auto plan = [this](QString AddressPlan::*text) -> AddressPlanField::Binding {
        return {[this, text] { return m_model.addressPlan().*text; },
            [this, text](const QString& value) {
                AddressPlan changed = m_model.addressPlan();
                changed.*text = value;
                m_model.setAddressPlan(changed);
            }};
    };
    m_planField = new AddressPlanField({plan(&AddressPlan::octet1), plan(&AddressPlan::octet2),
                                           plan(&AddressPlan::octet3), plan(&AddressPlan::host)},
        row);
    PlainText::setToolTip(m_planField,
        QStringLiteral("Leave the third octet empty to derive it from the VLAN tag (1010 \u2192 "
                       "10). Type a number to pin the subnet. The last octet is this machine."));
    line->addWidget(labelled(QStringLiteral("Address plan"), m_planField), 0, Qt::AlignBottom);
    line->addStretch(1);

    // activated fires only on the user's choice, so syncPicker() filling the picker writes nothing
    // back. The placeholder row's empty data would select an empty adapter.
    connect(m_picker, &QComboBox::activated, this,
        [this](int index) { m_model.setSelectedAdapter(m_picker->itemData(index).toString()); });
    // The hint and Rename both start the same renaming.
    connect(m_nameHint, &QPushButton::clicked, &m_model, &AppModel::beginRenamingAdapter);
    connect(m_rename, &QPushButton::clicked, &m_model, &AppModel::beginRenamingAdapter);
    return row;
}

QWidget* AddView::footer()
{
    auto* bar = new BarBackground(this);
    bar->setFont(Theme::font(12));
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(ColumnGrid::inset, 12, ColumnGrid::inset, 12);
    line->setSpacing(14);
    auto* statusLine = new QWidget(bar);
    auto* inside = new QHBoxLayout(statusLine);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(5);
    m_statusIcon = new QLabel(statusLine);
    // The icon is set once here; refreshFooter() shows it only while the status line tells of a
    // problem.
    m_statusIcon->setPixmap(
        Symbols::icon(QStringLiteral("exclamationmark.circle.fill"), Theme::Colour::orange)
            .pixmap(12, 12));
    m_status = PlainText::label(QString(), statusLine);
    inside->addWidget(m_statusIcon);
    inside->addWidget(m_status);
    line->addWidget(statusLine);
    line->addStretch(1);
    m_build = new QPushButton(QStringLiteral("Build VLANs\u2026"), bar);
    markDefaultButton(m_build);
    line->addWidget(m_build);
    // Return in the tab presses the same build() through keyPressEvent().
    connect(m_build, &QPushButton::clicked, this, &AddView::build);
    return bar;
}

void AddView::watchModel()
{
    // An adapter change refreshes the target row at once and queues a refresh, because the
    // footer's status and Build button depend on the adapter. Plan and load-error changes only
    // touch the plan area, so they refresh it directly.
    AppModel* model = &m_model;
    for (auto signal : {&AppModel::adaptersChanged, &AppModel::selectedAdapterChanged})
        connect(model, signal, this, [this] {
            refreshTarget();
            scheduleRefresh();
        });
    connect(model, &AppModel::addressPlanChanged, this, &AddView::refreshPlan);
    connect(model, &AppModel::loadErrorChanged, this, &AddView::refreshPlan);
    // Drafts and existing VLANs are only marked stale here; scheduleRows() takes them once per
    // burst of signals.
    connect(model, &AppModel::draftsChanged, this, [this] {
        m_draftsStale = true;
        scheduleRows();
    });
    // The VLANs on this Mac, as rows of the Current tab and the addresses they hold now.
    for (auto signal : {&AppModel::existingChanged, &AppModel::rowsChanged, &AppModel::liveChanged,
             &AppModel::selectedLocationChanged, &AppModel::nameColumnWidthChanged})
        connect(model, signal, this, [this] {
            m_existingStale = true;
            scheduleRows();
        });
}

// Both stale flags survive until the queued call, so a drafts change and a reload in one turn are
// each taken once.
void AddView::scheduleRows()
{
    // A reload tells of the VLANs, rows and live addresses in turn: the list is redone once,
    // when the reload is over.
    if (m_rowsQueued)
        return;
    m_rowsQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_rowsQueued = false;
            // std::exchange clears each flag as it reads it, so a change signalled while taking
            // queues a fresh pass.
            if (std::exchange(m_draftsStale, false))
                takeDrafts();
            if (std::exchange(m_existingStale, false))
                takeExisting();
            // The rows are redone even when neither flag was set; refreshRows() then queues the
            // issue refresh.
            refreshRows();
        },
        Qt::QueuedConnection);
}

void AddView::refreshTarget()
{
    // Through the kit's picker: an adapter's long name is cut short, so it cannot widen the
    // picker, the bar and the window.
    QList<PickerChoice> choices;
    for (const AppModel::BuildAdapterChoice& choice : m_model.buildAdapterChoices())
        choices.append({choice.label, choice.bsdName});
    // With no choice at all the picker shows one placeholder whose data is empty.
    if (choices.isEmpty())
        choices.append({QStringLiteral("No VLAN-capable adapter attached"), QString()});
    syncPicker(m_picker, choices, m_model.selectedAdapter());

    // Exactly one of hint and Rename shows when the selection needs a name (hint) or is a listed
    // adapter (Rename). A selection not among the adapters that needs no name shows neither.
    const bool needsName = m_model.selectedAdapterNeedsName();
    const bool listed = std::any_of(m_model.adapters().cbegin(), m_model.adapters().cend(),
        [this](const AdapterRecord& a) { return a.bsdName == m_model.selectedAdapter(); });
    PlainText::setTitle(m_nameHint, m_model.selectedAdapterNameHint());
    m_nameHint->setIcon(
        Symbols::icon(QStringLiteral("exclamationmark.circle.fill"), Theme::Colour::orange));
    m_nameHint->setVisible(needsName);
    m_rename->setVisible(!needsName && listed);
}

// The field first re-reads its four values through its bindings. The capsule, its padding and its
// tooltip appear only while the plan is usable and its host is no subnet end. update() repaints
// the capsule after setCapsule() changes it.
void AddView::refreshPlan()
{
    const AddressPlan& plan = m_model.addressPlan();
    m_planField->refresh();
    // A host that gives a subnet's network or broadcast address fills no row that can build.
    const bool hostIsAnEnd = SubnetEnds::planHostProblem(plan).has_value();
    const bool usable = plan.isUsable() && !hostIsAnEnd;
    m_planField->setValid(usable);
    m_planField->setHostIsBad(hostIsAnEnd);
    const Status note = planNote(plan);
    PlainText::setText(m_planNote, note.text);
    m_planNote->setCapsule(usable);
    m_planNote->setContentsMargins(usable ? QMargins(7, 2, 7, 2) : QMargins());
    Theme::setTextColour(
        m_planNote, note.isProblem ? Theme::Colour::orange : Theme::Colour::secondary);
    PlainText::setToolTip(m_planNote,
        usable ? QStringLiteral("What a Manual row will fill in, derived from the tag")
               : QString());
    m_planNote->update();
    const std::optional<QString>& error = m_model.loadError();
    // The parent is the heading's symbol line, so the warning icon hides and shows together with
    // the text.
    m_loadError->parentWidget()->setVisible(error.has_value());
    // A failure quotes what it names where it is composed: shown as it stands.
    PlainText::setText(m_loadError, error.value_or(QString()));
    PlainText::setToolTip(m_loadError, m_model.loadErrorHelp().value_or(QString()));
}

// The flag is cleared inside refresh(), so any change after that point queues another pass.
void AddView::scheduleRefresh()
{
    // Many changes in one turn of the event loop (a row's reaction, a reload) give one refresh.
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(this, &AddView::refresh, Qt::QueuedConnection);
}

// The flag is cleared first so that a change made during this pass queues a new one. The issues
// are replaced before the list refresh because bindDraft() reads m_issues.
void AddView::refresh()
{
    m_refreshQueued = false;
    m_issues = m_model.issues();
    ++m_issueEvaluations;
    m_list->refresh();
    refreshFooter();
}

void AddView::refreshFooter()
{
    // Uses the issues cached by refresh() for both the count and canBuild(), so the footer does
    // not work them out again.
    const Status line = status(m_model.buildableCount(), m_issues.size(),
        m_model.buildAdapterProblem(), m_model.selectedAdapter(), m_model.selectedLocation());
    // It quotes the adapter and the Location on one line where it is composed: shown as is.
    PlainText::setText(m_status, line.text);
    Theme::setTextColour(
        m_status, line.isProblem ? Theme::Colour::orange : Theme::Colour::secondary);
    m_statusIcon->setVisible(line.isProblem);
    m_build->setEnabled(m_model.canBuild(m_issues));
}

void AddView::build()
{
    // One plan per press: a second press, or a Return that reaches the tab as well, finds the
    // plan already waiting for the user's answer.
    if (m_model.pendingPlan() || !m_model.canBuild())
        return;
    m_model.preparePlan();
}

void AddView::keyPressEvent(QKeyEvent* event)
{
    // Counts plain Return, or keypad Enter, whose only modifier is KeypadModifier. Shift+Return,
    // for example, is not counted.
    const bool isReturn = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & ~Qt::KeypadModifier);
    // Return in a field reaches the tab once; it presses "Build VLANs…" only while enabled.
    if (isReturn && m_build->isEnabled()) {
        event->accept();
        build();
        return;
    }
    // Everything else, and Return while the button is disabled, goes to QWidget's handler, which
    // leaves it for the parent.
    QWidget::keyPressEvent(event);
}
