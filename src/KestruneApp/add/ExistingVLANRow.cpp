/*
 * Shows one VLAN read-only as a row of labels, lined up with the build rows' columns through
 * ColumnLine, with the DNS servers and a note added after those columns. setVLAN() stores the
 * VLAN, the Location and the name width and refills the cells through showCells() only when one of
 * them changed. Most cells are cut with an ellipsis to their current width and carry the whole
 * text as a tooltip; the DNS cell and the note are shown whole. A VLAN outside the Location hides
 * its settings cells and shows the note instead, fitted to the span of the columns it replaces.
 */
#include "add/ExistingVLANRow.h"

#include "shell/ColumnGrid.h"
#include "shell/OutsideText.h"
#include "shell/PlainText.h"
#include "shell/Separators.h"
#include "shell/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using ColumnGrid::Column;

namespace
{

// Opacity of a VLAN that is off.
constexpr qreal kDimmed = 0.45;
// The note of a VLAN without a service in the Location shown.
constexpr char16_t kNote[] = u"Not in %1. Add it on the Current tab.";

// A text colour of the theme at an opacity, following the appearance.
void tint(QLabel* label, Theme::Colour colour, qreal opacity)
{
    // The palette is built inside the callback given to Theme::follow, so the colour is taken from
    // the theme each time it runs, with the opacity applied on top.
    Theme::follow(label, QStringLiteral("text"), [label, colour, opacity] {
        QColor c = Theme::colour(colour);
        c.setAlphaF(float(opacity));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, c);
        label->setPalette(palette);
    });
}

} // namespace

ExistingVLANRow::ExistingVLANRow(double nameWidth, int inset, QWidget* parent)
    : QWidget(parent)
    , m_nameWidth(nameWidth)
    , m_inset(inset)
{
    setFont(Theme::font(12));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 7, 0, 7);
    m_line = std::make_unique<ColumnLine>(line, ColumnGrid::Table::build, nameWidth);
    // Each cell is a label indented by m_inset.
    m_tag = cell();
    m_name = cell();
    m_mode = cell();
    m_address = cell();
    m_mask = cell();
    m_router = cell();
    m_line->add(Column::device, m_tag);
    m_line->add(Column::name, m_name);
    m_line->add(Column::ipv4, m_mode);
    m_line->add(Column::address, m_address);
    m_line->add(Column::subnetMask, m_mask);
    m_line->add(Column::router, m_router);
    // The DNS servers and the note are shown whole, however wide.
    m_dns = cell();
    // Added outside ColumnLine, so these two take their own widths rather than a column's.
    line->addWidget(m_dns);
    m_note = cell();
    line->addWidget(m_note);
    m_line->addRest(0);
    column->addLayout(line);
    column->addWidget(new RowSeparator(this));
}

ExistingVLANRow::~ExistingVLANRow() = default;

void ExistingVLANRow::showNote()
{
    // The note stands in the columns of the settings it replaces; the Location's name is cut
    // to what they leave beside the note's own words, which stay whole.
    const QFontMetrics metrics = m_note->fontMetrics();
    // The room left for the Location's name, e.g. a span of 500, an inset of 8 and 240 for the
    // note's words with an empty name leave 252 points.
    const int room
        = ColumnGrid::span(Column::ipv4, Column::dns, ColumnGrid::Table::build, m_nameWidth)
        - m_inset - metrics.horizontalAdvance(OutsideText::sentence(kNote, {QString()}));
    const QString shown = OutsideText::sentence(kNote, {m_location}, metrics, room);
    PlainText::setText(m_note, shown);
    const QString whole = OutsideText::sentence(kNote, {m_location}, OutsideText::kMostCharacters);
    // The tooltip shows the whole note only when the shown one was cut.
    PlainText::setToolTip(m_note, shown == whole ? QString() : whole);
    // Keeps the layout from squeezing the note below its text.
    m_note->setMinimumWidth(m_note->sizeHint().width());
}

QLabel* ExistingVLANRow::cell()
{
    auto* label = PlainText::label(QString(), this);
    label->setContentsMargins(m_inset, 0, 0, 0);
    return label;
}

void ExistingVLANRow::setVLAN(
    const AppModel::ExistingVLAN& vlan, const QString& location, double nameWidth)
{
    // m_shown makes the first call fill the cells even when everything equals the defaults.
    if (m_shown && vlan == m_vlan && location == m_location && nameWidth == m_nameWidth)
        return;
    m_shown = true;
    m_vlan = vlan;
    m_location = location;
    m_nameWidth = nameWidth;
    // The column widths are updated before the cells are refilled.
    m_line->setNameWidth(nameWidth);
    showCells();
}

void ExistingVLANRow::setCellText(QLabel* cell, const QString& read, bool whole)
{
    // Every cell shows text read from the Mac.
    const QString text = OutsideText::oneLine(read);
    if (whole) {
        PlainText::setText(cell, text);
        cell->setToolTip(QString());
        // The DNS cell is at least as wide as its column, and wider when its text needs it.
        const int least = cell == m_dns
            ? ColumnGrid::width(Column::dns, ColumnGrid::Table::build, m_nameWidth)
            : 0;
        cell->setMinimumWidth(qMax(least, cell->sizeHint().width()));
        return;
    }
    // One line, cut short with an ellipsis at its end when it does not fit the column.
    const int room = cell->width() - m_inset;
    // A cell narrower than its inset gives a room of 0 rather than a negative width.
    const QString shown = cell->fontMetrics().elidedText(text, Qt::ElideRight, qMax(room, 0));
    PlainText::setText(cell, shown);
    PlainText::setToolTip(cell, shown == text ? QString() : text);
}

void ExistingVLANRow::showCells()
{
    const qreal opacity = m_vlan.isOn ? 1.0 : kDimmed;
    const bool in = m_vlan.inLocation;
    setCellText(m_tag, m_vlan.tag, false);
    setCellText(m_name, m_vlan.name, false);
    tint(m_tag, Theme::Colour::primary, opacity);
    tint(m_name, Theme::Colour::primary, opacity);
    for (QLabel* label : {m_mode, m_address, m_mask, m_router, m_dns})
        label->setVisible(in);
    m_note->setVisible(!in);
    if (!in) {
        showNote();
        // The note is not dimmed, even for a VLAN that is off.
        tint(m_note, Theme::Colour::secondary, 1.0);
        return;
    }
    setCellText(m_mode, m_vlan.mode, false);
    tint(m_mode, Theme::Colour::primary, opacity);
    const Theme::Colour addresses
        = m_vlan.isManual ? Theme::Colour::primary : Theme::Colour::secondary;
    for (auto [label, text] : {std::pair(m_address, m_vlan.address),
             std::pair(m_mask, m_vlan.subnetMask), std::pair(m_router, m_vlan.router)}) {
        setCellText(label, text, false);
        tint(label, addresses, opacity);
    }
    setCellText(m_dns, m_vlan.dns, true);
    tint(m_dns, Theme::Colour::primary, opacity);
}
