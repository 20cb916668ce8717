// The hardware rows of the "More…" popover: the MTU with the frame sizes the driver takes,
// the speed and duplex pickers, and the note on what the link runs at now.

#include "current/MoreSettings.h"

#include "shell/HintField.h"
#include "shell/PanelLayout.h"
#include "shell/PickerChoice.h"
#include "shell/PlainText.h"
#include "shell/Theme.h"
#include "shell/WrongOutline.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace
{

// Fixed width of the MTU field, in pixels; the frame-size note beside it takes whatever is left of
// the value column.
constexpr int kMTUWidth = 84;

// AdjustToContents lets the picker's width follow its widest item each time its items change.
QComboBox* makePicker(QWidget* parent)
{
    auto* picker = new QComboBox(parent);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return picker;
}

// A value cell: the control at its natural size at the leading edge.
QWidget* leadingCell(QWidget* control, QWidget* parent)
{
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(control, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return cell;
}

// A field is marked only once the row has been edited and the row's one reported problem names
// that field; a freshly loaded row with a bad MTU shows no outline.
bool problemAt(const ServiceEdit& edit, ServiceEdit::Field field)
{
    if (!edit.isDirty())
        return false;
    const std::optional<ServiceEdit::Problem> problem = edit.problem();
    return problem && problem->field == field;
}

} // namespace

// Needs makeGrid to have set m_grid inside its widget first, since every label and cell here is
// parented to that widget. Takes grid rows firstRow to firstRow + 3: MTU, Speed, Duplex, then the
// unlabelled note in column 1.
void MoreSettings::makeHardwareRows(int firstRow)
{
    QWidget* grid = m_grid->parentWidget();
    const Qt::Alignment top = Qt::AlignLeft | Qt::AlignTop;

    m_mtuLabel = new QLabel(grid);
    Theme::columnLabel(m_mtuLabel, QStringLiteral("MTU"));
    m_mtuCell = new QWidget(grid);
    auto* mtuRow = new QHBoxLayout(m_mtuCell);
    mtuRow->setContentsMargins(0, 0, 0, 0);
    mtuRow->setSpacing(8);
    m_mtu = new HintField(QStringLiteral("Standard"), m_mtuCell);
    m_mtu->setFixedWidth(kMTUWidth);
    m_frameSize = PanelLayout::makeLabel({}, 11, QFont::Normal, Theme::Colour::secondary);
    mtuRow->addWidget(m_mtu, 0, Qt::AlignLeft | Qt::AlignVCenter);
    // The note takes the rest of the column, so it wraps only when it must; without a note
    // the flexible space keeps the field at the leading edge.
    mtuRow->addWidget(m_frameSize, 1, Qt::AlignVCenter);
    mtuRow->addStretch(0);

    m_speedLabel = new QLabel(grid);
    Theme::columnLabel(m_speedLabel, QStringLiteral("Speed"));
    m_speed = makePicker(grid);
    m_speedCell = leadingCell(m_speed, grid);
    m_duplexLabel = new QLabel(grid);
    Theme::columnLabel(m_duplexLabel, QStringLiteral("Duplex"));
    m_duplex = makePicker(grid);
    m_duplexCell = leadingCell(m_duplex, grid);
    m_hardwareNote = PanelLayout::makeLabel({}, 11, QFont::Normal, Theme::Colour::secondary, grid);

    m_grid->addWidget(m_mtuLabel, firstRow, 0, top);
    m_grid->addWidget(m_mtuCell, firstRow, 1, top);
    m_grid->addWidget(m_speedLabel, firstRow + 1, 0, top);
    m_grid->addWidget(m_speedCell, firstRow + 1, 1, top);
    m_grid->addWidget(m_duplexLabel, firstRow + 2, 0, top);
    m_grid->addWidget(m_duplexCell, firstRow + 2, 1, top);
    m_grid->addWidget(m_hardwareNote, firstRow + 3, 1, top);
    m_valueCells += {m_mtuCell, m_speedCell, m_duplexCell, m_hardwareNote};
}

void MoreSettings::refreshHardware()
{
    const ServiceEdit& edit = *m_edit;
    // Speed and Duplex need the hardware rows and something to pick: a row with no serviceID hides
    // all seven widgets, while an attached adapter that offers no speeds and has none set keeps
    // only MTU and the note.
    const bool shows = showsHardware(edit);
    const bool speeds = shows && hasSpeeds(edit);
    for (QWidget* widget : QList<QWidget*>{m_mtuLabel, m_mtuCell, m_hardwareNote})
        widget->setVisible(shows);
    for (QWidget* widget : QList<QWidget*>{m_speedLabel, m_speedCell, m_duplexLabel, m_duplexCell})
        widget->setVisible(speeds);

    syncText(m_mtu, edit.mtu());
    setWrong(m_mtu, problemAt(edit, ServiceEdit::Field::mtu));
    const QString frameSize = frameSizeNote(edit);
    PlainText::setText(m_frameSize, frameSize);
    m_frameSize->setVisible(!frameSize.isEmpty());
    refreshSpeedPicker();
    refreshDuplexPicker();
    // The note is built twice, cut at the sentence limit and at the full limit; the tooltip
    // carries the longer one only when the two differ, that is, when the shown note was cut.
    const QString note = hardwareNote(edit);
    const QString whole = hardwareNote(edit, OutsideText::kMostCharacters);
    PlainText::setText(m_hardwareNote, note);
    PlainText::setToolTip(m_hardwareNote, note == whole ? QString() : whole);
}

void MoreSettings::refreshSpeedPicker()
{
    const ServiceEdit& edit = *m_edit;
    // Automatic carries empty data, so picking it sets the row's speed to the empty string, which
    // the Duplex picker reads as no fixed speed.
    QList<PickerChoice> items{{QStringLiteral("Automatic"), QString()}};
    bool offered = false;
    if (edit.offers()) {
        for (const HardwareCapabilities::Speed& speed : edit.offers()->speeds) {
            items.append({speed.name, speed.name});
            offered = offered || speed.name == edit.speed();
        }
    }
    // A setting the driver does not offer (or hardware that is gone) still shows.
    if (!edit.speed().isEmpty() && !offered)
        items.append({edit.speed(), edit.speed()});
    syncPicker(m_speed, items, edit.speed());
    setWrong(m_speed, problemAt(edit, ServiceEdit::Field::speed));
}

void MoreSettings::refreshDuplexPicker()
{
    const ServiceEdit& edit = *m_edit;
    QList<PickerChoice> items;
    for (const QStringList& choice : duplexChoices(edit)) {
        // An empty duplex list shows as a dash; any other list joins its options with commas, e.g.
        // {"full-duplex", "flow-control"} shows as "full-duplex, flow-control". The item's data is
        // the list itself.
        items.append(
            {choice.isEmpty() ? QStringLiteral("—") : choice.join(QStringLiteral(", ")), choice});
    }
    syncPicker(m_duplex, items, edit.duplex());
    // Duplex can only be chosen with a fixed speed; under Automatic the picker stays disabled.
    m_duplex->setEnabled(!edit.speed().isEmpty());
}

void MoreSettings::userChoseSpeed(int index)
{
    const QString speed = m_speed->itemData(index).toString();
    // Nothing happens when the choice matches the row's current speed; otherwise speedChanged runs
    // only after setSpeed has stored the new one.
    if (speed == m_edit->speed())
        return;
    m_edit->setSpeed(speed);
    m_edit->speedChanged();
}

void MoreSettings::userChoseDuplex(int index)
{
    // The chosen item's data is the whole option list, written to the row as it stands.
    m_edit->setDuplex(m_duplex->itemData(index).toStringList());
}
