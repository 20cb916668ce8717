// The tab's list: its heading and column titles, and the lazily built rows (one per build
// row, "Add VLAN", and the VLANs already on this Mac under their own heading).

#include "add/AddView.h"

#include "add/DraftRow.h"
#include "add/ExistingVLANRow.h"
#include "model/Draft.h"
#include "shell/CapsuleLabel.h"
#include "shell/ColumnGrid.h"
#include "shell/KeyedRowList.h"
#include "shell/PlainText.h"
#include "shell/Separators.h"
#include "shell/Symbols.h"
#include "shell/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using ColumnGrid::Column;

namespace
{

// The kinds registered with the list; each row names one of them together with its key.
enum RowKind { draftKind, addKind, existingHeadingKind, existingKind };

// Fixed keys for the single Add row and the heading. Draft keys are brace-less UUIDs and VLAN keys
// carry a "vlan:" prefix, so no key of one sort can equal another's.
const QString kAddRow = QStringLiteral("add");
const QString kExistingHeading = QStringLiteral("existing");

// The prefix keeps a VLAN's key apart from the draft keys and the fixed keys; id "x" becomes
// "vlan:x".
QString existingKey(const QString& id)
{
    return QStringLiteral("vlan:") + id;
}

// Hands the text label back through `text`. The icon is one point larger than the text: at 11
// points it is 12 by 12 pixels.
QWidget* symbolLine(
    const QString& symbol, Theme::Colour tint, QLabel*& text, int points, QWidget* parent)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(line);
    icon->setPixmap(Symbols::icon(symbol, tint).pixmap(points + 1, points + 1));
    text = PlainText::label(QString(), line);
    text->setFont(Theme::font(points));
    Theme::setTextColour(text, tint);
    row->addWidget(icon);
    row->addWidget(text);
    return line;
}

} // namespace

// m_list must exist before setUpRowKinds() registers the kinds on it. heading() and columnHeader()
// create m_planNote, m_loadError and m_header, which are used later.
QWidget* AddView::buildList()
{
    auto* part = new QWidget(this);
    auto* stack = new QVBoxLayout(part);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(heading());
    stack->addWidget(columnHeader());
    stack->addWidget(new HeaderSeparator(part));
    m_list = new KeyedRowList(part);
    setUpRowKinds();
    stack->addWidget(m_list, 1);
    return part;
}

QWidget* AddView::heading()
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(ColumnGrid::inset, 14, ColumnGrid::inset, 8);
    line->setSpacing(8);
    auto* title = PlainText::label(QStringLiteral("VLANs to build"), row);
    title->setFont(Theme::font(15, QFont::DemiBold));
    m_planNote = new CapsuleLabel(row);
    m_planNote->setFont(Theme::font(11));
    line->addWidget(title);
    line->addWidget(m_planNote);
    line->addStretch(1);
    // The load-error line sits at the right end, after the stretch; refreshPlan() shows it only
    // while there is an error.
    line->addWidget(symbolLine(QStringLiteral("exclamationmark.triangle.fill"),
        Theme::Colour::orange, m_loadError, 11, row));
    return row;
}

QWidget* AddView::columnHeader()
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 6);
    // The header owns its ColumnLine, whose name width takeExisting() updates when the model's
    // width changes.
    m_header
        = std::make_unique<ColumnLine>(line, ColumnGrid::Table::build, m_model.nameColumnWidth());
    const std::pair<Column, const char*> titles[] = {{Column::device, "Tag"},
        {Column::name, "Name"}, {Column::ipv4, "IPv4"}, {Column::address, "Address"},
        {Column::subnetMask, "Subnet mask"}, {Column::router, "Router"}, {Column::dns, "DNS"}};
    for (const auto& [column, title] : titles) {
        auto* label = new QLabel(row);
        Theme::columnLabel(label, QString::fromLatin1(title));
        m_header->add(column, label);
    }
    m_header->addRest(30);
    return row;
}

// The list calls make to create a widget, bind to fill it for a key, and unbind for draft rows.
// The Add row never changes, so its bind does nothing.
void AddView::setUpRowKinds()
{
    KeyedRowList::Kind drafts;
    drafts.make = [this](QWidget* parent) { return new DraftRow(m_model, parent); };
    drafts.bind = [this](QWidget* row, const QString& id) { bindDraft(row, id); };
    drafts.unbind = [](QWidget* row, const QString&) { static_cast<DraftRow*>(row)->unbind(); };
    m_list->setKind(draftKind, drafts);

    KeyedRowList::Kind add;
    add.make = [this](QWidget* parent) { return addRowWidget(parent); };
    add.bind = [](QWidget*, const QString&) {};
    m_list->setKind(addKind, add);

    KeyedRowList::Kind heading;
    heading.make = [this](QWidget* parent) { return existingHeading(parent); };
    heading.bind = [this](QWidget* row, const QString&) {
        // Reads the count at bind time, so the heading shows the size of the latest existing list
        // once the list binds it again.
        PlainText::setText(
            row->findChild<QLabel*>(QStringLiteral("count")), QString::number(m_existing.size()));
    };
    m_list->setKind(existingHeadingKind, heading);

    KeyedRowList::Kind existing;
    existing.make = [this](QWidget* parent) {
        return new ExistingVLANRow(m_model.nameColumnWidth(), 6, parent);
    };
    existing.bind = [this](QWidget* row, const QString& id) {
        // A key missing from the index gives -1, and the row keeps what it showed before.
        const qsizetype at = m_existingIndex.value(id, -1);
        if (at >= 0)
            static_cast<ExistingVLANRow*>(row)->setVLAN(
                m_existing[at], m_model.selectedLocation(), m_model.nameColumnWidth());
    };
    m_list->setKind(existingKind, existing);
}

QWidget* AddView::addRowWidget(QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(ColumnGrid::inset, 10, ColumnGrid::inset, 10);
    auto* add
        = new QPushButton(Symbols::icon(QStringLiteral("plus.circle.fill"), Theme::Colour::accent),
            QStringLiteral("Add VLAN"), row);
    // The object name lets addButton() find the button inside a lazily built row.
    add->setObjectName(QStringLiteral("addVLAN"));
    add->setFlat(true);
    Theme::setTextColour(add, Theme::Colour::accent);
    line->addWidget(add);
    line->addStretch(1);
    // The model's new row comes back through draftsChanged and scheduleRows().
    connect(add, &QPushButton::clicked, &m_model, &AppModel::addRow);
    return row;
}

QWidget* AddView::existingHeading(QWidget* parent)
{
    auto* row = new QWidget(parent);
    PlainText::setToolTip(
        row, QStringLiteral("The VLANs this Mac has now. They are changed on the Current tab."));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(ColumnGrid::inset, 16, ColumnGrid::inset, 8);
    line->setSpacing(8);
    auto* title = PlainText::label(QStringLiteral("Already on this Mac"), row);
    title->setFont(Theme::font(13, QFont::DemiBold));
    auto* count = new CapsuleLabel(row);
    // Named so that the heading's bind and existingCount() can find it.
    count->setObjectName(QStringLiteral("count"));
    count->setFont(Theme::font(11, QFont::Medium));
    count->setContentsMargins(6, 1, 6, 1);
    line->addWidget(title);
    line->addWidget(count);
    line->addStretch(1);
    return row;
}

void AddView::bindDraft(QWidget* row, const QString& id)
{
    // A key with no draft in the cache unbinds the row rather than leaving it showing an old
    // draft.
    auto* draftRow = static_cast<DraftRow*>(row);
    const DraftPtr draft = m_draftById.value(id);
    if (!draft) {
        draftRow->unbind();
        return;
    }
    draftRow->bind(draft);
    // Issues are keyed by QUuid while list keys are strings, so the draft's own id is used here.
    const auto issue = m_issues.constFind(draft->id());
    draftRow->setInputs(m_model.nameColumnWidth(),
        issue == m_issues.cend() ? std::nullopt : std::optional<QString>(*issue),
        m_model.drafts().size() > 1 || !draft->isBlank());
}

void AddView::takeExisting()
{
    // m_existingIndex maps each key to its position so that a row binds in constant time.
    m_existing = m_model.existingVLANs();
    m_existingIndex.clear();
    m_existingIndex.reserve(m_existing.size());
    for (qsizetype i = 0; i < m_existing.size(); ++i)
        m_existingIndex.insert(existingKey(m_existing[i].id), i);
    // Reached on nameColumnWidthChanged as well, so the header follows the model's width.
    m_header->setNameWidth(m_model.nameColumnWidth());
}

void AddView::takeDrafts()
{
    // Done only when the list of drafts changed: a reload of the VLANs on this Mac reuses the
    // keys and connections of thousands of rows.
    m_draftById.clear();
    m_draftRows.clear();
    m_draftById.reserve(m_model.drafts().size());
    m_draftRows.reserve(m_model.drafts().size());
    for (const DraftPtr& draft : m_model.drafts()) {
        const QString id = draft->id().toString(QUuid::WithoutBraces);
        m_draftById.insert(id, draft);
        m_draftRows.append({id, draftKind});
        // UniqueConnection stops drafts kept across calls from being connected twice. A draft edit
        // only queues the issue refresh; it does not rebuild the rows.
        connect(
            draft.get(), &Draft::changed, this, &AddView::scheduleRefresh, Qt::UniqueConnection);
    }
}

void AddView::refreshRows()
{
    // Drafts come first, then Add, then the heading and VLANs only when there are any. Two drafts
    // and no VLANs give 3 rows; the extra 2 reserved cover Add and the heading.
    QList<KeyedRowList::Row> rows;
    rows.reserve(m_draftRows.size() + m_existing.size() + 2);
    rows.append(m_draftRows);
    rows.append({kAddRow, addKind});
    if (!m_existing.isEmpty()) {
        rows.append({kExistingHeading, existingHeadingKind});
        for (const AppModel::ExistingVLAN& vlan : std::as_const(m_existing))
            rows.append({existingKey(vlan.id), existingKind});
    }
    m_list->setRows(rows);
    // New rows can change which drafts have issues, so the footer and issues are redone on the
    // next turn.
    scheduleRefresh();
}

DraftRow* AddView::draftRow(const QUuid& id) const
{
    // Converts the id to the same brace-less form that takeDrafts() uses as the key.
    return static_cast<DraftRow*>(m_list->rowWidget(id.toString(QUuid::WithoutBraces)));
}

ExistingVLANRow* AddView::existingRow(const QString& id) const
{
    return static_cast<ExistingVLANRow*>(m_list->rowWidget(existingKey(id)));
}

QLabel* AddView::existingCount() const
{
    // Gives null when there are no existing VLANs, since the heading row is then not in the list.
    QWidget* heading = m_list->rowWidget(kExistingHeading);
    return heading ? heading->findChild<QLabel*>(QStringLiteral("count")) : nullptr;
}

QPushButton* AddView::addButton() const
{
    QWidget* row = m_list->rowWidget(kAddRow);
    return row ? row->findChild<QPushButton*>(QStringLiteral("addVLAN")) : nullptr;
}
