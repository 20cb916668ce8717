#include "add/DraftRow.h"

#include "model/AppModel.h"
#include "shell/ColumnGrid.h"
#include "shell/HintField.h"
#include "shell/IssueLine.h"
#include "shell/OutsideText.h"
#include "shell/PlainText.h"
#include "shell/Separators.h"
#include "shell/Symbols.h"
#include "shell/Theme.h"

#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using ColumnGrid::Column;

DraftRow::DraftRow(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 6, 0, 0);
    column->setSpacing(0);
    auto* first = new QHBoxLayout;
    m_line = std::make_unique<ColumnLine>(first, ColumnGrid::Table::build, model.nameColumnWidth());

    m_tag = textCell(QStringLiteral("1\u20134094"), &Draft::setTag, &Draft::tag,
        [](Draft& d, const AddressPlan& plan) { d.applyPlan(plan); });
    m_name = textCell(QStringLiteral("Name"), &Draft::setName, &Draft::name);
    m_name->setElidesWhenIdle(true);
    m_mode = new QComboBox(this);
    m_mode->addItem(QStringLiteral("DHCP"), int(IPMode::dhcp));
    m_mode->addItem(QStringLiteral("Manual"), int(IPMode::manual));
    m_address = textCell(QStringLiteral("Required"), &Draft::setAddress, &Draft::address,
        [](Draft& d, const AddressPlan& plan) { d.reconcileAddressOwnership(plan); });
    m_mask = textCell(kDefaultSubnetMask.toString(), &Draft::setSubnetMask, &Draft::subnetMask);
    m_router = textCell(QStringLiteral("Optional"), &Draft::setRouter, &Draft::router);
    m_dns = textCell(QStringLiteral("Optional"), &Draft::setDns, &Draft::dns);
    // A project may give them of any length: cut short while not being edited.
    for (HintField* field : {m_address, m_mask, m_router, m_dns})
        field->setElidesWhenIdle(true);
    m_remove = new QPushButton(this);
    m_remove->setFlat(true);
    m_remove->setIcon(Symbols::icon(QStringLiteral("minus.circle.fill"), Theme::Colour::secondary));
    m_remove->setFixedWidth(30);
    m_remove->setGraphicsEffect(new QGraphicsOpacityEffect(m_remove));

    m_line->add(Column::device, m_tag);
    m_line->add(Column::name, m_name);
    m_line->add(Column::ipv4, m_mode);
    m_line->add(Column::address, m_address);
    m_line->add(Column::subnetMask, m_mask);
    m_line->add(Column::router, m_router);
    m_line->add(Column::dns, m_dns);
    first->addWidget(m_remove);
    m_line->addRest(0);
    column->addLayout(first);

    // The problem starts under the name cell: the tag's 64 points and one gap in.
    auto* second = new QHBoxLayout;
    second->setContentsMargins(ColumnGrid::inset + 74, 2, ColumnGrid::inset, 0);
    m_issue = new IssueLine(this);
    m_issue->setVisible(false);
    second->addWidget(m_issue);
    column->addLayout(second);
    column->addSpacing(6);
    column->addWidget(new RowSeparator(this));

    connect(m_mode, &QComboBox::activated, this, [this](int index) {
        if (!m_draft || index < 0)
            return;
        const IPMode mode = IPMode(m_mode->itemData(index).toInt());
        if (mode == m_draft->mode())
            return;
        // The reaction is queued first, so that it runs before the tab's refresh that the
        // change queues: one refresh then shows the change with its reaction.
        queueReaction([](Draft& d, const AddressPlan& plan) { d.modeChanged(plan); });
        m_draft->setMode(mode);
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        if (!m_draft || !m_canRemove)
            return;
        // After the click is over: removing the row hands this widget to another row.
        QMetaObject::invokeMethod(
            &m_model, [model = &m_model, draft = m_draft] { model->removeRow(draft.get()); },
            Qt::QueuedConnection);
    });
    setInputs(model.nameColumnWidth(), std::nullopt, false);
}

DraftRow::~DraftRow() = default;

HintField* DraftRow::textCell(const QString& hint, void (Draft::*set)(const QString&),
    const QString& (Draft::*get)() const, const Reaction& react)
{
    auto* field = new HintField(hint, this);
    connect(
        field, &QLineEdit::textEdited, this, [this, field, set, get, react](const QString& typed) {
            // The name and the address fields show their text in the one-line form: what they
            // show is what is meant.
            const QString text = field == m_tag ? typed : OutsideText::fromOneLine(typed);
            if (!m_draft || (m_draft.get()->*get)() == text)
                return;
            // The reaction first: see the mode picker.
            if (react)
                queueReaction(react);
            (m_draft.get()->*set)(text);
        });
    return field;
}

QString DraftRow::nameHelp(const Draft& draft)
{
    if (!draft.tagValue())
        return QStringLiteral("Names are composed as \"<tag> - <name>\"");
    return QStringLiteral("Will be named \"") + OutsideText::oneLine(draft.effectiveName())
        + QStringLiteral("\"");
}

void DraftRow::afterUserChange(const std::shared_ptr<Draft>& draft, AppModel& model,
    const std::function<void(Draft&, const AddressPlan&)>& react)
{
    const AddressPlan plan = model.addressPlan();
    QString before = draft->address();
    react(*draft, plan);
    // An address the reaction moved is a change of the address too. Its reaction settles at
    // once: the second pass finds the plan's address in place.
    for (int pass = 0; pass < 3 && draft->address() != before; ++pass) {
        before = draft->address();
        draft->reconcileAddressOwnership(plan);
    }
}

void DraftRow::queueReaction(const Reaction& react)
{
    if (!m_draft)
        return;
    // Once the change is complete, as its own step; the draft, not this widget, carries it,
    // so a row that scrolls away meanwhile still gets its reaction.
    QMetaObject::invokeMethod(
        m_draft.get(),
        [weak = std::weak_ptr<Draft>(m_draft), model = QPointer<AppModel>(&m_model), react] {
            if (const std::shared_ptr<Draft> draft = weak.lock(); draft && model)
                afterUserChange(draft, *model, react);
        },
        Qt::QueuedConnection);
}

void DraftRow::bind(const DraftPtr& draft)
{
    if (draft != m_draft) {
        unbind();
        m_draft = draft;
        if (m_draft) {
            Draft* d = m_draft.get();
            const auto show = [this] { showDraft(); };
            for (auto signal : {&Draft::tagChanged, &Draft::nameChanged, &Draft::modeValueChanged,
                     &Draft::addressChanged, &Draft::subnetMaskChanged, &Draft::routerChanged,
                     &Draft::dnsChanged, &Draft::autoAddressChanged})
                m_connections.append(connect(d, signal, this, show));
        }
    }
    showDraft();
}

void DraftRow::unbind()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_draft.reset();
}

void DraftRow::setInputs(double nameWidth, const std::optional<QString>& issue, bool canRemove)
{
    m_line->setNameWidth(nameWidth);
    if (issue)
        m_issue->setIssue(issue);
    m_issue->setVisible(issue.has_value());
    m_canRemove = canRemove;
    m_remove->setEnabled(canRemove);
    static_cast<QGraphicsOpacityEffect*>(m_remove->graphicsEffect())
        ->setOpacity(canRemove ? 1.0 : 0.25);
}

void DraftRow::showDraft()
{
    if (!m_draft)
        return;
    const Draft& d = *m_draft;
    syncText(m_tag, d.tag());
    // A name from a project is shown escaped; an edit of the field writes what the user sees.
    syncName(m_name, d.name());
    // So are the addresses and DNS servers a project gives.
    syncName(m_address, d.address());
    syncName(m_mask, d.subnetMask());
    syncName(m_router, d.router());
    syncName(m_dns, d.dns());
    PlainText::setToolTip(m_name, nameHelp(d));
    showMode();
    showAddressStyle();
}

void DraftRow::showMode()
{
    // A row from a project may hold IPv4 Off: the picker offers it while the row holds it.
    const bool off = m_draft->mode() == IPMode::off;
    const int offItem = m_mode->findData(int(IPMode::off));
    if (off && offItem < 0)
        m_mode->addItem(label(IPMode::off), int(IPMode::off));
    else if (!off && offItem >= 0)
        m_mode->removeItem(offItem);
    const int index = m_mode->findData(int(m_draft->mode()));
    if (m_mode->currentIndex() != index)
        m_mode->setCurrentIndex(index);
    const bool manual = m_draft->mode() == IPMode::manual;
    for (HintField* field : {m_address, m_mask, m_router, m_dns})
        field->setEnabled(manual);
}

void DraftRow::showAddressStyle()
{
    const bool following = m_draft->autoAddress();
    if (m_address->property("following").toBool() == following
        && m_address->property("following").isValid())
        return;
    m_address->setProperty("following", following);
    Theme::setTextColour(m_address, following ? Theme::Colour::secondary : Theme::Colour::primary);
}
