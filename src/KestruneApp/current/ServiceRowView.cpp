/*
 * Builds and redraws one row of the Current tab's grid. makeCells lays the cells out once through
 * a ColumnLine in the table's column order, with a parent picker only in the VLAN table, and
 * connectUser wires each control to the bound ServiceEdit's setters. bind() attaches an edit plus
 * the owner's Inputs, and refresh() redraws everything in a fixed order: it follows the subject
 * first, so popovers for a replaced VLAN or service close before anything is read, then it does
 * layout, pickers, fields, the Save cell and the popovers. The user-side signals used (clicked,
 * activated, textEdited) do not fire on programmatic sets, so redraws never write back.
 */
#include "current/ServiceRowView.h"

#include "shell/Frames.h"
#include "shell/HintField.h"
#include "shell/OutsideText.h"
#include "shell/PickerChoice.h"
#include "shell/PlainText.h"
#include "shell/Pulse.h"
#include "shell/StatusDot.h"
#include "shell/Symbols.h"
#include "shell/Theme.h"
#include "shell/WrongOutline.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace
{

// Together these fix each row's height at 22 + 2 × 4 = 30 pixels, the value rowHeight() returns.
constexpr int kControlHeight = 22;
constexpr int kInsetY = 4;
// The opacity given to the device, name, parent and address cells when the row has no service or
// its stored service is off.
constexpr double kDimmed = 0.45;

// The row's dimmable cells: drawn through an opacity effect only while dimmed.
void setStrength(QWidget* widget, double strength)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    // At full strength the effect is removed rather than set to 1, so an undimmed cell is drawn
    // with no effect at all; dimming creates the effect once and after that only changes its
    // opacity.
    if (strength >= 1) {
        if (effect)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(strength);
}

// A cell of a fixed width holding one control centred in it.
QWidget* centred(QWidget* control, int width, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    cell->setFixedWidth(width);
    auto* layout = new QHBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control, 0, Qt::AlignCenter);
    return cell;
}

// The accent dot on the "More…" button's top trailing corner.
class CornerDot : public QWidget
{
public:
    explicit CornerDot(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(6, 6);
        // Transparent to the mouse, so a click on the corner still reaches the "More…" button
        // beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::colour(Theme::Colour::accent));
        painter.drawEllipse(rect());
    }
};

} // namespace

ServiceRowView::ServiceRowView(ColumnGrid::Table table, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_table(table)
    , m_actions(std::move(actions))
{
    // The height is fixed before the cells exist, and connectUser must run after makeCells because
    // it connects to the controls makeCells creates.
    setFont(Theme::font(12));
    setFixedHeight(rowHeight());
    makeCells();
    connectUser();
}

ServiceRowView::~ServiceRowView()
{
    // The popovers close before the row's members go, since their callbacks capture this row.
    closeAll();
}

int ServiceRowView::rowHeight()
{
    return kControlHeight + 2 * kInsetY;
}

int ServiceRowView::width(ColumnGrid::Column column) const
{
    // Widths depend on the table and on the name column width: the Inputs default of 210 at
    // construction, and later whatever bind() passes.
    return ColumnGrid::width(column, m_table, m_inputs.nameWidth);
}

void ServiceRowView::makeCells()
{
    using C = ColumnGrid::Column;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, kInsetY, 0, kInsetY);
    // The line keeps the layout and the widths, so refreshLayout can later move every column
    // through setNameWidth.
    m_line = std::make_unique<ColumnLine>(layout, m_table, m_inputs.nameWidth);

    m_select = new QCheckBox(this);
    m_select->setToolTip(QStringLiteral("Select for a bulk action"));
    m_line->add(C::select, m_select, Qt::AlignCenter);

    m_device = new QLabel(this);
    m_device->setTextFormat(Qt::PlainText);
    m_line->add(C::device, m_device);
    m_line->add(C::name, makeNameCell());
    // Only the VLAN table has a parent column; m_parent stays null for adapters, and every later
    // use of it checks for that.
    if (m_table == ColumnGrid::Table::vlans) {
        m_parent = new QComboBox(this);
        m_parent->setFixedHeight(kControlHeight);
        m_line->add(C::parent, m_parent);
    }
    // Address cells span ipv4 through ipv6 as one widget, so refreshLayout can hide all of them at
    // once for a row without a service.
    m_line->addSpan(C::ipv4, C::ipv6, makeAddressCells());
    m_enabled = new QCheckBox(this);
    m_enabledCell = centred(m_enabled, width(C::on), this);
    m_line->add(C::on, m_enabledCell);

    // The add button covers the same columns as the address and enabled cells; refreshLayout shows
    // either the button or those cells, never both.
    m_line->addSpan(C::ipv4, C::on, makeAddButton());

    m_line->add(C::save, makeSaveCell());
    m_more = new QPushButton(QStringLiteral("More…"), this);
    m_more->setFont(Theme::font(11));
    m_more->setFixedHeight(kControlHeight);
    m_moreDot = new CornerDot(m_more);
    // The dot's x is the More column width minus the dot's 6 pixels, at y = 0.
    m_moreDot->move(width(C::more) - 6, 0);
    m_line->add(C::more, m_more);
    m_line->addRest();
}

QWidget* ServiceRowView::makeAddButton()
{
    // A push button whose one-line title stands at its leading edge.
    m_add = new QPushButton(this);
    m_add->setFixedHeight(kControlHeight);
    auto* title = new QLabel(m_add);
    // refreshFields finds this label by the object name "title"; renaming it breaks that lookup.
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    // Clicks on the text pass through to the button.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(m_add);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->addWidget(title, 1);
    return m_add;
}

QWidget* ServiceRowView::makeNameCell()
{
    m_nameCell = new QWidget(this);
    auto* layout = new QHBoxLayout(m_nameCell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_dot = new StatusDot(ServiceEdit::Liveness::inactive, m_nameCell);
    m_name = new HintField(QStringLiteral("Name"), m_nameCell);
    m_name->setFrame(false);
    m_name->setElidesWhenIdle(true);
    m_name->setFixedHeight(kControlHeight);
    // The plain field style: no bezel and no fill of its own.
    QPalette plain = m_name->palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    m_name->setPalette(plain);
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    layout->addWidget(m_name, 1);
    return m_nameCell;
}

QWidget* ServiceRowView::makeAddressCells()
{
    m_addressCells = new QWidget(this);
    auto* layout = new QHBoxLayout(m_addressCells);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(ColumnGrid::gap);
    using C = ColumnGrid::Column;
    m_mode = new QComboBox(m_addressCells);
    m_mode->setFixedSize(width(C::ipv4), kControlHeight);
    m_address = new HintField(QStringLiteral("Required"), m_addressCells);
    m_mask = new HintField(kDefaultSubnetMask.toString(), m_addressCells);
    m_router = new HintField(QStringLiteral("Optional"), m_addressCells);
    for (HintField* field : {m_address, m_mask, m_router}) {
        field->setFixedSize(width(C::address), kControlHeight);
        // A value read from a file may be of any length: cut short while not being edited.
        field->setElidesWhenIdle(true);
    }
    m_ipv6 = new QComboBox(m_addressCells);
    m_ipv6->setFixedSize(width(C::ipv6), kControlHeight);
    // Added left to right as mode, address, mask, router, IPv6, matching the column order of the
    // span.
    for (QWidget* cell : {static_cast<QWidget*>(m_mode), static_cast<QWidget*>(m_address),
             static_cast<QWidget*>(m_mask), static_cast<QWidget*>(m_router),
             static_cast<QWidget*>(m_ipv6)})
        layout->addWidget(cell);
    return m_addressCells;
}

QWidget* ServiceRowView::makeSaveCell()
{
    m_saveCell = new QWidget(this);
    // Save and the problem button share grid cell (0,0). refreshSaveCell never shows both, since
    // Save needs no problem, and the retained size keeps the cell's width when both are hidden.
    auto* stack = new QGridLayout(m_saveCell);
    stack->setContentsMargins(0, 0, 0, 0);
    m_save = new QPushButton(QStringLiteral("Save"), m_saveCell);
    m_save->setFont(Theme::font(11));
    m_save->setFixedHeight(kControlHeight);
    m_save->setToolTip(QStringLiteral("Review this row's changes, then apply them"));
    markDefaultButton(m_save);
    m_problem = new QToolButton(m_saveCell);
    m_problem->setAutoRaise(true);
    m_problem->setIcon(
        Symbols::icon(QStringLiteral("exclamationmark.circle.fill"), Theme::Colour::orange));
    m_problem->setIconSize(QSize(14, 14));
    for (QWidget* button : {static_cast<QWidget*>(m_save), static_cast<QWidget*>(m_problem)}) {
        QSizePolicy policy = button->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        button->setSizePolicy(policy);
        stack->addWidget(button, 0, 0, Qt::AlignCenter);
    }
    return m_saveCell;
}

void ServiceRowView::connectUser()
{
    connect(m_select, &QCheckBox::clicked, this, [this] {
        // The click has already flipped the box. The tick is then reset from m_inputs.selected,
        // which changes only when the owner binds again, so a click with no rebind leaves the tick
        // as it was.
        if (m_edit && m_actions.toggleSelection)
            m_actions.toggleSelection(*m_edit);
        // The owner's selection alone decides the tick.
        const QSignalBlocker quiet(m_select);
        m_select->setChecked(m_inputs.selected);
    });
    // Each field hands only what the user typed to its setter. The address fields show what
    // they hold in its one-line form, as the name does: an edit writes what the field shows.
    const auto typed = [this](QLineEdit* field, void (ServiceEdit::*set)(const QString&)) {
        // textEdited fires only on typing, not on setText, so the refresh that follows a change
        // does not loop back into the edit.
        connect(field, &QLineEdit::textEdited, this, [this, set](const QString& text) {
            if (m_edit)
                (m_edit.get()->*set)(OutsideText::fromOneLine(text));
        });
    };
    // The name shows in its one-line form: an edit writes the name the field stands for.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_edit)
            m_edit->setName(OutsideText::fromOneLine(text));
    });
    typed(m_address, &ServiceEdit::setAddress);
    typed(m_mask, &ServiceEdit::setSubnetMask);
    typed(m_router, &ServiceEdit::setRouter);
    if (m_parent)
        connect(m_parent, &QComboBox::activated, this, [this](int index) {
            // The item data is the adapter's BSD name set in refreshChoices; a negative index
            // means nothing was chosen.
            if (m_edit && index >= 0)
                m_edit->setParent(m_parent->itemData(index).toString());
        });
    connect(m_mode, &QComboBox::activated, this, &ServiceRowView::userChoseMode);
    connect(m_ipv6, &QComboBox::activated, this, [this](int index) {
        if (m_edit && index >= 0)
            m_edit->setIpv6(IPv6Mode(m_ipv6->itemData(index).toInt()));
    });
    connect(m_enabled, &QCheckBox::clicked, this, [this](bool on) {
        if (m_edit)
            m_edit->setEnabled(on);
    });
    connect(m_save, &QPushButton::clicked, this, &ServiceRowView::openSaveConfirmation);
    connect(m_problem, &QToolButton::clicked, this, &ServiceRowView::openProblem);
    connect(m_add, &QPushButton::clicked, this, &ServiceRowView::openAddConfirmation);
    connect(m_more, &QPushButton::clicked, this, &ServiceRowView::openMore);
}

void ServiceRowView::userChoseMode(int index)
{
    if (!m_edit || index < 0)
        return;
    const IPMode chosen = IPMode(m_mode->itemData(index).toInt());
    // If the user re-picks the current mode (for example DHCP while already on DHCP), nothing
    // happens; otherwise the mode is set first and then modeChanged reacts with the owner's
    // address plan.
    if (chosen == m_edit->mode())
        return;
    m_edit->setMode(chosen);
    m_edit->modeChanged(m_inputs.plan);
}

void ServiceRowView::bind(const ServiceEditPtr& edit, const Inputs& inputs)
{
    // sameRow holds only when both the old and the new object exist and stand for the subject the
    // row last showed. Scrolling onto another row closes the popovers, while a reload that hands a
    // new object for the same id keeps them.
    const bool sameRow = m_edit && edit && sameSubject(m_subject, edit->source());
    if (!sameRow)
        closeAll();
    const bool newObject = edit != m_edit;
    // A new pointer swaps the change connection, dropping the old one first so the earlier object
    // no longer redraws this row; the same pointer with new inputs only refreshes.
    if (newObject) {
        disconnect(m_editConnection);
        m_edit = edit;
        if (m_edit)
            m_editConnection = connect(m_edit.get(), &ServiceEdit::changed, this, [this] {
                // Every change of the object redraws the row and only then tells the owner through
                // edited().
                refresh();
                Q_EMIT edited();
            });
    }
    // The inputs are stored before refresh(), which reads them.
    m_inputs = inputs;
    refresh();
    if (sameRow && newObject)
        rebindMore();
}

void ServiceRowView::unbind()
{
    closeAll();
    // Dropping the connection keeps a released object's changes from redrawing this row; with
    // m_edit reset, refresh() returns at once.
    disconnect(m_editConnection);
    m_edit.reset();
}

QString ServiceRowView::statusHelp(const ServiceEdit& edit, const QString& location)
{
    const RowSource& source = edit.source();
    switch (edit.liveness()) {
    case ServiceEdit::Liveness::connected:
        return QStringLiteral("Connected: on, and holding an address");
    case ServiceEdit::Liveness::selfAssigned:
        return QStringLiteral("Self-assigned IP: on, but nothing answered DHCP");
    case ServiceEdit::Liveness::notConnected:
        // An unattached source is told apart from an attached one, and a VLAN's message names its
        // parent adapter instead of the adapter.
        if (source.attached)
            return QStringLiteral("Not connected: on, but holding no address");
        return QStringLiteral("Not connected: ")
            + (source.kind == RowSource::Kind::vlan ? QStringLiteral("its parent adapter")
                                                    : QStringLiteral("the adapter"))
            + QStringLiteral(" isn't attached");
    case ServiceEdit::Liveness::inactive:
        return QStringLiteral("Inactive: switched off");
    case ServiceEdit::Liveness::notInLocation:
        return OutsideText::sentence(u"Not in %1", {location});
    }
    // Reached only for a value outside the listed enumerators.
    return {};
}

void ServiceRowView::refresh()
{
    if (!m_edit)
        return;
    // The subject check comes first so no stale popover is refreshed against a different VLAN or
    // service.
    followSubject();
    refreshLayout();
    refreshChoices();
    refreshFields();
    refreshSaveCell();
    refreshPopovers();
}

void ServiceRowView::refreshLayout()
{
    const RowSource& source = m_edit->source();
    // A row has a service exactly when serviceID is set; without one it offers the add button in
    // place of the address and enabled cells.
    const bool service = source.serviceID.has_value();
    m_line->setNameWidth(m_inputs.nameWidth);
    m_addressCells->setVisible(service);
    m_enabledCell->setVisible(service);
    m_add->setVisible(!service);
    // This reads the stored source.enabled, not the edit's unsaved value. An on service is drawn
    // at 1.0, while an off service or a row without a service is drawn at 0.45, so ticking the box
    // does not undim the row before saving.
    const double strength = service && source.enabled ? 1.0 : kDimmed;
    for (QWidget* cell : {static_cast<QWidget*>(m_device), static_cast<QWidget*>(m_name),
             static_cast<QWidget*>(m_parent), m_addressCells})
        if (cell)
            setStrength(cell, strength);
}

void ServiceRowView::refreshChoices()
{
    const RowSource& source = m_edit->source();
    // Every adapter is offered by its BSD name. If the edit's parent matches none of them, it is
    // appended with an absent-marking label so the picker can still show the current value.
    if (m_parent) {
        QList<PickerChoice> parents;
        bool present = false;
        for (const AdapterRecord& adapter : m_inputs.adapters) {
            parents.append({adapter.bsdName, adapter.bsdName});
            present = present || adapter.bsdName == m_edit->parent();
        }
        if (!present)
            parents.append({m_edit->parent(), m_edit->parent(), QStringLiteral("%1 (absent)")});
        syncPicker(m_parent, parents, m_edit->parent());
    }
    // A row without a service refreshes only its parent picker.
    if (!source.serviceID)
        return;
    QList<PickerChoice> modes{
        {label(IPMode::dhcp), int(IPMode::dhcp)}, {label(IPMode::manual), int(IPMode::manual)}};
    // Only DHCP and manual are offered. A stored third mode is appended as an extra entry so the
    // picker can show it, and IPv6 below works the same way with ipv6ModeSettable().
    if (source.ip.mode != IPMode::dhcp && source.ip.mode != IPMode::manual)
        modes.append({label(source.ip.mode), int(source.ip.mode)});
    syncPicker(m_mode, modes, int(m_edit->mode()));
    QList<PickerChoice> ipv6;
    for (IPv6Mode mode : ipv6ModeSettable())
        ipv6.append({label(mode), int(mode)});
    if (!ipv6ModeSettable().contains(source.ipv6))
        ipv6.append({label(source.ipv6), int(source.ipv6)});
    syncPicker(m_ipv6, ipv6, int(m_edit->ipv6()));
}

void ServiceRowView::refreshFields()
{
    const ServiceEdit& edit = *m_edit;
    const RowSource& source = edit.source();
    {
        const QSignalBlocker quiet(m_select);
        m_select->setChecked(m_inputs.selected);
    }
    // An adapter's device name is read from the Mac: through the door, cut to its column.
    PlainText::setName(m_device, source.tag ? QString::number(*source.tag) : source.device,
        width(ColumnGrid::Column::device));
    m_dot->setState(edit.liveness());
    // Shown escaped: an edit of the field writes what the user sees.
    syncName(m_name, edit.name());
    PlainText::setToolTip(m_nameCell, statusHelp(edit, m_inputs.location));
    // In manual mode the fields are editable and show the edit's values. Otherwise they are
    // disabled and show the live address state, or stay empty when there is none, for example a
    // DHCP row with no live state shows three empty fields.
    const bool manual = edit.mode() == IPMode::manual;
    const auto& live = m_inputs.live;
    for (HintField* field : {m_address, m_mask, m_router})
        field->setEnabled(manual);
    // Stored and live addresses are read from files: shown escaped, like the name.
    syncName(m_address, manual ? edit.address() : (live ? live->address : QString()));
    syncName(m_mask,
        manual ? edit.subnetMask() : (live ? live->subnetMask.value_or(QString()) : QString()));
    syncName(
        m_router, manual ? edit.router() : (live ? live->router.value_or(QString()) : QString()));
    m_address->setToolTip(
        manual ? QString() : QStringLiteral("The address this service holds now"));
    {
        const QSignalBlocker quiet(m_enabled);
        m_enabled->setChecked(edit.enabled());
    }
    m_enabled->setToolTip(source.kind == RowSource::Kind::vlan
            ? QStringLiteral("Turn this VLAN's service on or off")
            : QStringLiteral("Turn this adapter's service on or off"));
    // The Location's name is the part cut short: the button's own words stay whole.
    auto* addTitle = m_add->findChild<QLabel*>(QStringLiteral("title"));
    const QFontMetrics metrics = addTitle->fontMetrics();
    // The Location name gets what is left of the ipv4–on span after the button's 8 + 8 pixel
    // margins and the fixed words. For instance, a 500 pixel span with 200 pixels of words leaves
    // 284 for the name.
    const int room = ColumnGrid::span(ColumnGrid::Column::ipv4, ColumnGrid::Column::on, m_table,
                         m_inputs.nameWidth)
        - 16 - metrics.horizontalAdvance(QStringLiteral("Add to  to enter its settings…"));
    PlainText::setText(addTitle,
        OutsideText::sentence(
            u"Add to %1 to enter its settings…", {m_inputs.location}, metrics, room));
    PlainText::setToolTip(m_add,
        OutsideText::sentence(
            u"%1 is on this Mac but has no service in %2, so it holds no address there",
            {source.name, m_inputs.location}));
    m_moreDot->setVisible(edit.hasMoreSettings());
    m_more->setToolTip(edit.hasMoreSettings()
            ? QStringLiteral("DNS or hardware settings are set on this service")
            : QStringLiteral("DNS servers, search domains, MTU, speed and duplex"));
}

void ServiceRowView::refreshSaveCell()
{
    const ServiceEdit& edit = *m_edit;
    // There are three states: a clean row hides both buttons; a dirty row with a problem shows the
    // problem icon; a dirty row without one shows a pulsing Save.
    const bool dirty = edit.isDirty();
    const std::optional<ServiceEdit::Problem> problem = dirty ? edit.problem() : std::nullopt;
    const bool ready = dirty && !problem;
    m_save->setVisible(ready);
    m_save->setEnabled(ready);
    Pulse::pulsing(m_save, ready);
    m_problem->setVisible(problem.has_value());
    m_problem->setEnabled(problem.has_value());
    // The model quotes what the message names: shown as it stands.
    PlainText::setToolTip(m_problem, problem ? problem->message : QString());
    // True when the problem's field is among those listed. "More…" is marked for DNS, search
    // domain, MTU and speed problems.
    const auto marked = [&](std::initializer_list<ServiceEdit::Field> fields) {
        if (!problem)
            return false;
        for (ServiceEdit::Field field : fields)
            if (problem->field == field)
                return true;
        return false;
    };
    using F = ServiceEdit::Field;
    // Each control's mark is set on every refresh, so it clears once the problem changes or goes.
    setWrong(m_nameCell, marked({F::name}));
    setWrong(m_address, marked({F::address}));
    setWrong(m_mask, marked({F::subnetMask}));
    setWrong(m_router, marked({F::router}));
    setWrong(m_more, marked({F::dns, F::searchDomains, F::mtu, F::speed}));
}
