#include "add/ImportProfileSheet.h"

#include "VLANKit/MachineIdentity.h"
#include "VLANKit/TextRules.h"
#include "add/SheetMetrics.h"
#include "model/AppModel.h"
#include "shell/IssueLine.h"
#include "shell/LineList.h"
#include "shell/OutsideText.h"
#include "shell/PlainText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{

// A part of the form between the two dividers: 20 points at the sides, `top` above.
QVBoxLayout* part(QWidget* widget, int top, int spacing)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(20, top, 20, 0);
    column->setSpacing(spacing);
    return column;
}

QLabel* text(const QString& value, int points, QWidget* parent)
{
    return PanelLayout::makeLabel(value, points, QFont::Normal, std::nullopt, parent);
}

// Text of the project or of this Mac on one line, escaped, cut short with "…" beyond `room`.
QString oneLine(const QString& value, const QFont& font, int room)
{
    return OutsideText::elided(value, QFontMetrics(font), room);
}

constexpr int kSheetWidth = 620;
constexpr int kSide = 20;
constexpr int kHostWidth = 40;
constexpr int kRosterGap = 8;
// A host and a machine's name quoted in a sentence or on a button take at most this much of
// it, so a long one neither wraps the sentence into a column nor pushes a button off the sheet.
constexpr int kQuotedHostWidth = 120;
constexpr int kQuotedMachineWidth = 280;
// This Mac's name before the host field, on the field's line.
constexpr int kThisMacWidth = 360;

} // namespace

ImportProfileSheet::ImportProfileSheet(AppModel& model, const Profile& profile, QWidget* parent)
    : PanelLayout(kSheetWidth, twelvePointButtonSheet(), parent)
    , m_model(model)
    , m_profile(profile)
{
    // The name takes at most one line of the title, which wraps before it when it is long;
    // the whole name is the title's help text.
    const QMargins head = metrics().headMargins;
    const QString quotes = QStringLiteral("“”");
    const int room = kSheetWidth - head.left() - head.right()
        - QFontMetrics(titleLabel()->font()).horizontalAdvance(quotes) - 2;
    const QString whole = OutsideText::oneLine(profile.name);
    const QString name = oneLine(profile.name, titleLabel()->font(), room);
    // Already on one line: set as it stands, not through setTitle's escaping a second time.
    PlainText::setText(
        titleLabel(), QStringLiteral("Set up this Mac for “") + name + QStringLiteral("”"));
    if (name != whole)
        PlainText::setToolTip(titleLabel(), whole);
    setDetail(QStringLiteral(
        "Every machine on this project shares the same VLANs and differs only by its last "
        "octet. Give this one an octet nobody else has taken."));

    auto* form = new QWidget(this);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!profile.roster().isEmpty())
        column->addWidget(m_roster = makeRoster());
    if (QWidget* question = makeQuestion())
        column->addWidget(question);
    column->addWidget(makeHostRow());
    m_issueBlock = new QWidget(form);
    part(m_issueBlock, 6, 0)->addWidget(m_issue = new IssueLine(m_issueBlock));
    column->addWidget(m_issueBlock);
    m_preview = new LineList(previewStyle(), form);
    m_preview->setSelectionMode(QAbstractItemView::NoSelection);
    column->addWidget(m_preview);
    addBlock(form);

    QLabel* count
        = text(QString::number(profile.entries.size()) + QStringLiteral(" VLANs"), 11, this);
    count->setWordWrap(false);
    Theme::setTextColour(count, Theme::Colour::secondary);
    addLeading(count);
    m_cancel = addCancelButton();
    m_confirm = addConfirmButton(QStringLiteral("Set up this Mac"));
    connect(m_cancel, &QPushButton::clicked, &m_model, &AppModel::dropPendingImport);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (m_model.canConfirmImport())
            m_model.confirmImport();
    });
    // Connected after the field shows the offered host: that value is not filtered.
    connect(&model, &AppModel::importHostOctetChanged, this, &ImportProfileSheet::hostChanged);
    refresh();
}

QWidget* ImportProfileSheet::makeRoster()
{
    auto* block = new QWidget(this);
    QVBoxLayout* column = part(block, 14, 4);
    auto* title = new QLabel(block);
    Theme::columnLabel(title, QStringLiteral("Already set up"));
    column->addWidget(title);
    // A show may have a machine for every host octet: past the preview's height the roster
    // scrolls, so the host field and the buttons stay on the screen.
    LineList::Style style;
    style.points = 11;
    style.margin = 0;
    style.spacing = 4;
    style.symbolWidth = kHostWidth;
    style.symbolGap = kRosterGap;
    style.leadAlignment = Qt::AlignLeft;
    style.leadTint = Theme::Colour::primary;
    style.maximumHeight = previewStyle().maximumHeight;
    m_rosterList = new LineList(style, block);
    const QFont font = m_rosterList->font();
    const QFontMetrics metrics(font);
    const int line = kSheetWidth - 2 * kSide - kHostWidth - kRosterGap;
    const MachineIdentity& mac = m_model.thisMac();
    QList<LineList::Line> lines;
    for (const HostAssignment& entry : m_profile.roster()) {
        const bool mine = mac.made(entry);
        const QString marker = mine  ? QStringLiteral("— this Mac")
            : mac.mayHaveMade(entry) ? QStringLiteral("— this Mac, or another with its name")
                                     : QString();
        const int markerRoom
            = marker.isEmpty() ? 0 : metrics.horizontalAdvance(marker) + style.trailGap;
        lines.append({oneLine(entry.machine, font, line - markerRoom - 2), {},
            oneLine(QStringLiteral(".") + entry.host, font, kHostWidth), marker,
            mine ? Theme::Colour::accent : Theme::Colour::secondary});
    }
    m_rosterList->setShownLines(lines); // each already on one line and cut to its room
    column->addWidget(m_rosterList);
    return block;
}

QWidget* ImportProfileSheet::makeQuestion()
{
    if (!m_model.pendingImport())
        return nullptr;
    const Profile::Claim claim = m_model.pendingImport()->claim(m_model.thisMac());
    if (claim.kind() != Profile::Claim::Kind::sameName)
        return nullptr;
    const HostAssignment entry = *claim.assignment();
    auto* block = new QWidget(this);
    QVBoxLayout* column = part(block, 16, 8);
    const QFont font = Theme::font(12);
    const QString machine = oneLine(entry.machine, font, kQuotedMachineWidth);
    const QString host = oneLine(entry.host, font, kQuotedHostWidth);
    column->addWidget(
        text(QStringLiteral("A Mac named ") + machine + QStringLiteral(" already has .") + host
                + QStringLiteral(" in this project. Is that this Mac?"),
            12, block));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    const QString suggested = m_model.importFreeHost();
    m_yes
        = new QPushButton(PlainText::title(QStringLiteral("Yes, this Mac: keep .") + host), block);
    m_no = new QPushButton(
        PlainText::title(QStringLiteral("No, another Mac: take .") + suggested), block);
    for (QPushButton* button : {m_yes, m_no}) {
        button->setFont(font);
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    m_no->setEnabled(!suggested.isEmpty());
    row->addStretch(1);
    column->addLayout(row);
    connect(m_yes, &QPushButton::clicked, this,
        [this, host = entry.host] { m_model.setImportHostOctet(host); });
    connect(m_no, &QPushButton::clicked, this, [this] {
        // Worked out again at the press.
        m_model.setImportHostOctet(m_model.importFreeHost());
    });
    return block;
}

QWidget* ImportProfileSheet::makeHostRow()
{
    auto* block = new QWidget(this);
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(20, 16, 20, 0);
    row->setSpacing(10);
    QLabel* label = text(QStringLiteral("This Mac (")
            + oneLine(m_model.thisMac().name, Theme::font(13), kThisMacWidth)
            + QStringLiteral(") is host"),
        13, block);
    label->setWordWrap(false);
    m_host = new QLineEdit(block);
    m_host->setPlaceholderText(QStringLiteral("N"));
    m_host->setFont(Theme::font(13));
    m_host->setAlignment(Qt::AlignCenter);
    m_host->setFixedWidth(56);
    row->addWidget(label);
    row->addWidget(m_host);
    row->addStretch(1);
    connect(m_host, &QLineEdit::textEdited, this,
        [this](const QString& typed) { m_model.setImportHostOctet(typed); });
    return block;
}

void ImportProfileSheet::hostChanged()
{
    // Every change is filtered, the claim buttons' too; the filtered value comes back here
    // once more and is left as it is.
    const QString filtered = hostDigits(m_model.importHostOctet());
    if (filtered != m_model.importHostOctet()) {
        m_model.setImportHostOctet(filtered);
        return;
    }
    refresh();
}

void ImportProfileSheet::refresh()
{
    const QString& host = m_model.importHostOctet();
    if (m_host->text() != host) {
        const QSignalBlocker quiet(m_host);
        const int cursor = m_host->cursorPosition();
        m_host->setText(host);
        m_host->setCursorPosition(std::min<int>(cursor, int(host.size())));
    }
    const std::optional<QString> issue = m_model.importHostIssue();
    m_issue->setIssue(issue);
    m_issueBlock->setVisible(issue.has_value());
    const bool hostChosen = !TextRules::trimmedSpacesAndTabs(host).isEmpty();
    m_preview->setLines(previewLines(preview(m_profile, host), hostChosen));
    m_confirm->setEnabled(m_model.canConfirmImport());
}
