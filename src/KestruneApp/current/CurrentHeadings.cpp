/*
 * Builds the fixed widgets around a table's rows: an icon-and-title label, a table heading, the
 * row of column titles, and the line shown when there are no VLANs. StatusLabel is used again
 * inside SectionHeading as its load-error line. SectionHeading holds an empty layout that callers
 * fill with offer widgets through notes(). ColumnHeader places its select-all box and titles on a
 * ColumnLine built for the adapter or VLAN table. The box is then driven only through
 * setSelection, which never re-emits the box's own signals.
 */
#include "current/CurrentHeadings.h"

#include "model/ServiceEdit.h"
#include "shell/ColumnGrid.h"
#include "shell/PlainText.h"
#include "shell/StatusDot.h"
#include "shell/Symbols.h"
#include "shell/Theme.h"
#include "shell/Widgets.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

// ---- StatusLabel ---------------------------------------------------------------------------

StatusLabel::StatusLabel(const QString& symbol, int points, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_icon = new QLabel(this);
    // The pixmap is one point larger than the font, so an 11-point label draws a 12×12 icon.
    m_icon->setPixmap(Theme::symbol(symbol, Theme::Colour::orange).pixmap(points + 1, points + 1));
    // sizePolicy() returns a copy, so the flag is set on the copy and written back. With the flag
    // set, setShowIcon(false) leaves the icon's slot in the row and the title does not move.
    QSizePolicy keep = m_icon->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_icon->setSizePolicy(keep);
    m_title = PlainText::label(QString(), this);
    m_title->setFont(Theme::font(points));
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
}

void StatusLabel::setText(const QString& text)
{
    PlainText::setText(m_title, text);
}

QString StatusLabel::text() const
{
    return m_title->text();
}

void StatusLabel::setShowIcon(bool show)
{
    m_icon->setVisible(show);
}

bool StatusLabel::showsIcon() const
{
    // isHidden reads only the icon's own hidden flag. It still reports true when the StatusLabel
    // or one of its parents is not on screen, where isVisible would report false.
    return !m_icon->isHidden();
}

// ---- SectionHeading ------------------------------------------------------------------------

SectionHeading::SectionHeading(const QString& title, bool showsKey, int topInset, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    // Left and right use the grid's inset, top is the caller's, and the bottom is a fixed 8.
    row->setContentsMargins(ColumnGrid::inset, topInset, ColumnGrid::inset, 8);
    row->setSpacing(8);
    m_title = PlainText::label(title, this);
    m_title->setFont(Theme::font(13, QFont::DemiBold));
    m_count = new CapsuleLabel(this, 0.16, 0.10);
    m_count->setFont(Theme::font(11, QFont::Medium));
    m_count->setContentsMargins(6, 1, 6, 1);
    m_count->setAlignment(Qt::AlignCenter);
    // The layout is created without a parent and is adopted by row at addLayout below. It stays
    // empty until callers add offer widgets through notes().
    m_notes = new QHBoxLayout;
    m_notes->setContentsMargins(0, 0, 0, 0);
    m_notes->setSpacing(8);
    row->addWidget(m_title);
    row->addWidget(m_count);
    row->addLayout(m_notes);
    // The stretch pushes the legend and the error line to the right edge.
    row->addStretch(1);
    // Without a key, m_legend stays nullptr and legend() returns null.
    if (showsKey)
        row->addWidget(makeLegend());
    m_error = new StatusLabel(QStringLiteral("exclamationmark.triangle.fill"), 11, this);
    Theme::setTextColour(m_error->title(), Theme::Colour::orange);
    // It stays hidden until setLoadError receives a value.
    m_error->hide();
    row->addWidget(m_error);
    setCount(0);
}

QWidget* SectionHeading::makeLegend()
{
    m_legend = new QWidget(this);
    auto* row = new QHBoxLayout(m_legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    using L = ServiceEdit::Liveness;
    // The four states appear in this fixed order, each as a dot followed by the text
    // ServiceEdit::label gives for it.
    for (L state : {L::connected, L::selfAssigned, L::notConnected, L::inactive}) {
        auto* item = new QHBoxLayout;
        item->setSpacing(5);
        item->addWidget(new StatusDot(state, m_legend), 0, Qt::AlignVCenter);
        QLabel* text = PlainText::label(ServiceEdit::label(state), m_legend);
        text->setFont(Theme::font(11));
        Theme::setTextColour(text, Theme::Colour::secondary);
        item->addWidget(text, 0, Qt::AlignVCenter);
        row->addLayout(item);
    }
    return m_legend;
}

void SectionHeading::setCount(qsizetype count)
{
    m_count->setText(QString::number(count));
}

void SectionHeading::setLoadError(const std::optional<QString>& error)
{
    // With nullopt the text is cleared and the line hidden. An engaged empty string still shows
    // the icon with no text.
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

// ---- ColumnHeader --------------------------------------------------------------------------

ColumnHeader::ColumnHeader(const QString& first, bool vlans, QWidget* parent)
    : QWidget(parent)
{
    using C = ColumnGrid::Column;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 5);
    // The ColumnLine is held by unique_ptr rather than a Qt parent, and it adds widgets into row.
    m_line = std::make_unique<ColumnLine>(
        row, vlans ? ColumnGrid::Table::vlans : ColumnGrid::Table::adapters, 210);
    m_selectAll = new QCheckBox(this);
    m_selectAll->setToolTip(
        vlans ? QStringLiteral("Select every VLAN") : QStringLiteral("Select every adapter"));
    // Added first, so the box takes the select column before any title.
    m_line->add(C::select, m_selectAll, Qt::AlignCenter);

    // Makes a styled label, places it in the given column and returns it, so the Name title can be
    // kept in m_name.
    const auto title = [&](C column, const QString& text) {
        auto* label = new QLabel(this);
        Theme::columnLabel(label, text);
        m_line->add(column, label);
        return label;
    };
    title(C::device, first);
    m_name = title(C::name, QStringLiteral("Name"));
    // Only the VLAN table has a Parent column.
    if (vlans)
        title(C::parent, QStringLiteral("Parent"));
    title(C::ipv4, QStringLiteral("IPv4"));
    title(C::address, QStringLiteral("Address"));
    title(C::subnetMask, QStringLiteral("Subnet mask"));
    title(C::router, QStringLiteral("Router"));
    title(C::ipv6, QStringLiteral("IPv6"));
    title(C::on, QStringLiteral("On"));
    m_line->addRest();

    // clicked is emitted only by user interaction, not by setChecked, and it is forwarded signal
    // to signal.
    connect(m_selectAll, &QCheckBox::clicked, this, &ColumnHeader::selectAllClicked);
    // The box starts unchecked and disabled until rows are reported.
    setSelection(false, false);
}

// Defined here, where ColumnLine's definition is visible, so the unique_ptr can delete it.
ColumnHeader::~ColumnHeader() = default;

void ColumnHeader::setNameWidth(double nameWidth)
{
    m_line->setNameWidth(nameWidth);
}

void ColumnHeader::setSelection(bool allSelected, bool hasRows)
{
    // Blocks every signal of the box for this scope, so updating it does not look like a user
    // action.
    const QSignalBlocker quiet(m_selectAll);
    // For example, allSelected true with hasRows false leaves the box unchecked and disabled.
    m_selectAll->setChecked(hasRows && allSelected);
    m_selectAll->setEnabled(hasRows);
}

// ---- NoVLANsLine ---------------------------------------------------------------------------

NoVLANsLine::NoVLANsLine(QWidget* parent)
    : QWidget(parent)
{
    setFont(Theme::font(12));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ColumnGrid::inset, 12, ColumnGrid::inset, 12);
    row->setSpacing(10);
    QLabel* text = PlainText::label(QStringLiteral("No VLANs on this Mac."), this);
    Theme::setTextColour(text, Theme::Colour::secondary);
    m_add = new QPushButton(QStringLiteral("Add VLANs"), this);
    row->addWidget(text);
    row->addWidget(m_add);
    row->addStretch(1);
    // The button's click is forwarded as addClicked.
    connect(m_add, &QPushButton::clicked, this, &NoVLANsLine::addClicked);
}
