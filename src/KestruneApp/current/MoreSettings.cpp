#include "current/MoreSettings.h"

#include "shell/Frames.h"
#include "shell/HintField.h"
#include "shell/OutsideText.h"
#include "shell/PanelLayout.h"
#include "shell/PlainText.h"
#include "shell/Theme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

// The popover is the value column plus the label column (120), the gap between them (12) and
// the grid's margins (2 × 14).
constexpr int kFixedWidth = 160;
constexpr int kLabelWidth = 120;
constexpr int kActionBarHeight = 48;

Theme::PanelMetrics metrics()
{
    Theme::PanelMetrics measures = Theme::popoverPanel();
    measures.headMargins = QMargins(14, 14, 14, 10);
    return measures;
}

QLabel* columnLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    Theme::columnLabel(label, text);
    return label;
}

QLabel* note(QWidget* parent)
{
    return PanelLayout::makeLabel({}, 11, QFont::Normal, Theme::Colour::secondary, parent);
}

// Where the first line of text sits in a one-line control of the given height.
int controlBaseline(const QWidget* control, int height)
{
    const QFontMetrics metrics = control->fontMetrics();
    return (height - metrics.height() + 1) / 2 + metrics.ascent();
}

} // namespace

MoreSettings::MoreSettings(ServiceEditPtr edit, const QString& location,
    std::function<void()> close, std::function<void(const PlannedChange&)> remove, QWidget* parent)
    : QWidget(parent)
    , m_edit(std::move(edit))
    , m_location(location)
    , m_close(std::move(close))
    , m_remove(std::move(remove))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_panel = new PanelLayout(kFixedWidth + 300, metrics(), this);
    column->addWidget(m_panel);
    makeGrid();
    makeActionBar();
    connectUser();
    if (m_edit)
        connect(m_edit.get(), &ServiceEdit::changed, this, &MoreSettings::refresh);
    refresh();
}

QLabel* MoreSettings::titleLabel() const
{
    return m_panel->titleLabel();
}

// ---- Building ----------------------------------------------------------------------------

void MoreSettings::makeGrid()
{
    auto* grid = new QWidget(m_panel);
    grid->setFont(Theme::font(12));
    m_grid = new QGridLayout(grid);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(9);
    m_grid->setColumnMinimumWidth(0, kLabelWidth);
    m_panel->addBlock()->addWidget(grid);

    m_dnsLabel = columnLabel(QStringLiteral("DNS servers"), grid);
    m_dns = new HintField(QStringLiteral("None"), grid);
    m_searchLabel = columnLabel(QStringLiteral("Search domains"), grid);
    m_search = new HintField(QStringLiteral("None"), grid);
    // Read from a file, so of any length: cut short while not being edited.
    for (HintField* field : {m_dns, m_search})
        field->setElidesWhenIdle(true);
    m_dnsNote = note(grid);
    const Qt::Alignment top = Qt::AlignLeft | Qt::AlignTop;
    m_grid->addWidget(m_dnsLabel, 0, 0, top);
    m_grid->addWidget(m_dns, 0, 1, top);
    m_grid->addWidget(m_searchLabel, 1, 0, top);
    m_grid->addWidget(m_search, 1, 1, top);
    m_grid->addWidget(m_dnsNote, 2, 1, top);
    m_valueCells = {m_dns, m_search, m_dnsNote};
    makeHardwareRows(3);
}

void MoreSettings::makeActionBar()
{
    m_delete = m_panel->addLeadingButton(QString());
    m_delete->setObjectName(QStringLiteral("delete"));
    Theme::setTextColour(m_delete, Theme::Colour::red);
    m_question = PanelLayout::makeLabel({}, 12, QFont::Normal, std::nullopt, m_panel);
    m_question->setObjectName(QStringLiteral("question"));
    m_panel->addLeading(m_question);
    // While asked, the question takes the width the buttons leave, not half of it with the
    // flexible space.
    QSizePolicy wide = m_question->sizePolicy();
    wide.setHorizontalPolicy(QSizePolicy::Expanding);
    m_question->setSizePolicy(wide);
    QHBoxLayout* buttons = m_panel->buttonRow();
    buttons->setStretchFactor(m_question, 1);
    for (int i = 0; i < buttons->count(); ++i)
        if (buttons->itemAt(i)->spacerItem())
            buttons->setStretch(i, 0);
    m_cancel = m_panel->addButton(QStringLiteral("Cancel"));
    m_confirm = m_panel->addButton(QString());
    m_confirm->setObjectName(QStringLiteral("confirm"));
    // Red and prominent, but Return does not press it: a delete is always a click.
    markProminentButton(m_confirm, true);
    m_done = m_panel->addConfirmButton(QStringLiteral("Done"));
    const QMargins margins = m_panel->metrics().buttonMargins;
    m_panel->buttonRow()->addStrut(kActionBarHeight - margins.top() - margins.bottom());
}

void MoreSettings::connectUser()
{
    // Both show their text in its one-line form: an edit writes what the field shows.
    connect(m_dns, &QLineEdit::textEdited, this,
        [this](const QString& text) { m_edit->setDnsServers(OutsideText::fromOneLine(text)); });
    connect(m_search, &QLineEdit::textEdited, this,
        [this](const QString& text) { m_edit->setSearchDomains(OutsideText::fromOneLine(text)); });
    connect(
        m_mtu, &QLineEdit::textEdited, this, [this](const QString& text) { m_edit->setMtu(text); });
    connect(m_speed, &QComboBox::activated, this, &MoreSettings::userChoseSpeed);
    connect(m_duplex, &QComboBox::activated, this, &MoreSettings::userChoseDuplex);
    connect(m_delete, &QPushButton::clicked, this, [this] { setConfirmingDelete(true); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { setConfirmingDelete(false); });
    connect(m_confirm, &QPushButton::clicked, this, &MoreSettings::confirmRemoval);
    connect(m_done, &QPushButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
}

// ---- User actions ------------------------------------------------------------------------

void MoreSettings::setConfirmingDelete(bool confirming)
{
    if (m_confirmingDelete == confirming)
        return;
    m_confirmingDelete = confirming;
    refreshActionBar();
}

void MoreSettings::confirmRemoval()
{
    // Read now: the row may have been read afresh since the question was asked.
    const std::optional<PlannedChange> change = removal(*m_edit);
    if (!change || !m_confirmingDelete)
        return;
    if (m_remove)
        m_remove(*change);
}

// ---- From the row ------------------------------------------------------------------------

void MoreSettings::refresh()
{
    m_panel->setTitle(u"%1", {m_edit->source().name});
    refreshWidth();
    refreshDNS();
    refreshHardware();
    refreshActionBar();
    alignLabels();
}

void MoreSettings::refreshWidth()
{
    const QStringList titles = valueTitles(*m_edit);
    if (m_valueWidth > 0 && titles == m_measuredTitles)
        return;
    m_measuredTitles = titles;
    const int width = valueWidth(titles);
    if (width == m_valueWidth)
        return;
    m_valueWidth = width;
    for (QWidget* cell : std::as_const(m_valueCells))
        cell->setFixedWidth(width);
    m_panel->setFixedWidth(width + kFixedWidth);
    setFixedWidth(width + kFixedWidth);
}

void MoreSettings::refreshDNS()
{
    const bool hasService = m_edit->source().serviceID.has_value();
    // Servers and domains are read from a file: shown escaped, like a name.
    syncName(m_dns, m_edit->dnsServers());
    syncName(m_search, m_edit->searchDomains());
    m_dns->setEnabled(hasService);
    m_search->setEnabled(hasService);
    PlainText::setText(m_dnsNote,
        hasService ? QStringLiteral("Leave empty to use what DHCP supplies.")
                   : OutsideText::sentence(u"Add this VLAN to %1 to set these.", {m_location}));
}

void MoreSettings::refreshActionBar()
{
    const std::optional<PlannedChange> change = removal(*m_edit);
    const bool vlan = m_edit->source().kind == RowSource::Kind::vlan;
    const QString& name = m_edit->source().name;
    const bool asking = m_confirmingDelete && change.has_value();
    m_question->setVisible(asking);
    m_cancel->setVisible(asking);
    m_confirm->setVisible(asking);
    m_delete->setVisible(!asking && change.has_value());
    m_done->setVisible(!asking);
    PlainText::setTitle(m_delete,
        vlan ? QStringLiteral("Delete VLAN…")
             : OutsideText::sentence(u"Remove from %1…", {m_location}));
    PlainText::setTitle(m_confirm, vlan ? QStringLiteral("Delete") : QStringLiteral("Remove"));
    // Only the question showing holds its text: a hidden label has no room to measure.
    PlainText::setText(m_question,
        !asking    ? QString()
            : vlan ? OutsideText::sentence(u"Delete %1 and its network service?", {name})
                   : OutsideText::sentence(
                       u"Remove %1 from %2? The adapter itself stays.", {name, m_location}));
}

void MoreSettings::alignLabels()
{
    // The grid lines up each label with its value on their first text baselines.
    const QList<std::pair<QLabel*, QWidget*>> rows{{m_dnsLabel, m_dns}, {m_searchLabel, m_search},
        {m_mtuLabel, m_mtu}, {m_speedLabel, m_speed}, {m_duplexLabel, m_duplex}};
    for (const auto& [label, value] : rows) {
        int baseline = controlBaseline(value, value->sizeHint().height());
        if (value == m_mtu) {
            // The field stands centred beside its note, which may wrap to be the taller.
            const int noteWidth = m_valueWidth - m_mtu->width() - 8;
            const int noteHeight = m_frameSize->heightForWidth(noteWidth);
            baseline += qMax(0, noteHeight - value->sizeHint().height()) / 2;
        }
        const int top = qMax(0, baseline - label->fontMetrics().ascent());
        if (label->contentsMargins().top() != top)
            label->setContentsMargins(0, top, 0, 0);
    }
}
