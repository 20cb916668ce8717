/*
 * Builds the New Location form and keeps it a mirror of the model. Each edit of the name field,
 * start picker or switch box calls a model setter, and the model's change signals call refresh,
 * which writes the model's values back into the widgets under signal blockers. The picker's items
 * stand for the entries of m_starts, each carrying its index as item data. fillPicker rebuilds
 * both when the Locations change and must run before refresh, so the selection is looked up in the
 * new list.
 */
#include "add/NewLocationSheet.h"

#include "add/SteadyNote.h"
#include "shell/HintField.h"
#include "shell/IssueLine.h"
#include "shell/OutsideText.h"
#include "shell/PickerChoice.h"
#include "shell/PlainText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{

// Adds a column to the form, with 5 points between a title and its fields.
QVBoxLayout* group(QVBoxLayout* form)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(5);
    form->addLayout(column);
    return column;
}

QLabel* columnTitle(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    Theme::columnLabel(label, text);
    return label;
}

} // namespace

NewLocationSheet::NewLocationSheet(AppModel& model, int formWidth, QWidget* parent)
    : PanelLayout(formWidth + 40, Theme::sheetPanel(), parent)
    , m_model(model)
    , m_formWidth(formWidth)
{
    setTitle(QStringLiteral("New Location"));
    setDetail(QStringLiteral(
        "A Location is a saved set of network settings. Keeping a show's VLANs in their own "
        "Location leaves your everyday setup untouched."));
    makeForm();
    m_cancel = addCancelButton();
    m_create = addConfirmButton(QStringLiteral("Create"));

    // The field shows the name in its one-line form: an edit hands on the name it stands for.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.setNewLocationName(OutsideText::fromOneLine(text));
    });
    connect(m_start, &QComboBox::activated, this, [this](int index) {
        const QVariant start = m_start->itemData(index);
        // The separator carries no item data, so its QVariant is invalid and nothing is set;
        // otherwise the data is an index into m_starts.
        if (start.isValid())
            m_model.setNewLocationStart(m_starts.value(start.value<qsizetype>()));
    });
    connect(m_switch, &QCheckBox::clicked, this,
        [this](bool ticked) { m_model.setSwitchToNewLocation(ticked); });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Ends the creation only while the model is still creating, so a second click does
        // nothing.
        if (m_model.creatingLocation())
            m_model.setCreatingLocation(false);
    });
    connect(m_create, &QPushButton::clicked, this, [this] {
        // The model is asked again at the click rather than relying on the button's enabled state.
        if (m_model.canCreateLocation())
            m_model.createLocation();
    });
    connect(&model, &AppModel::locationsChanged, this, [this] {
        fillPicker();
        refresh();
    });
    for (auto signal : {&AppModel::newLocationNameChanged, &AppModel::newLocationErrorChanged,
             &AppModel::newLocationStartChanged, &AppModel::switchToNewLocationChanged,
             &AppModel::selectedLocationChanged, &AppModel::rowsChanged})
        connect(&model, signal, this, &NewLocationSheet::refresh);
    fillPicker();
    refresh();
}

void NewLocationSheet::makeForm()
{
    QVBoxLayout* form = addBlock();
    form->setSpacing(14);

    QVBoxLayout* name = group(form);
    name->addWidget(columnTitle(QStringLiteral("Name"), this));
    m_name = new HintField(QStringLiteral("Required"), this);
    m_name->setFont(Theme::font(13));
    // A name as long as the rule allows is wider than the field: cut short while not edited.
    m_name->setElidesWhenIdle(true);
    m_message = new IssueLine(this);
    name->addWidget(m_name);
    name->addWidget(m_message);

    QVBoxLayout* start = group(form);
    start->addWidget(columnTitle(QStringLiteral("Starts as"), this));
    m_start = new QComboBox(this);
    // The picker grows with its longest entry but never past the form's width.
    m_start->setMaximumWidth(m_formWidth);
    m_start->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_startDetail = new SteadyNote(this);
    start->addWidget(m_start, 0, Qt::AlignLeft);
    start->addWidget(m_startDetail);

    QVBoxLayout* switching = group(form);
    m_switch = new QCheckBox(QStringLiteral("Switch to it now"), this);
    m_switch->setFont(Theme::font(12));
    PlainText::setToolTip(m_switch,
        QStringLiteral("Make the new Location the one this Mac uses, as soon as it is made"));
    m_switchNote = new SteadyNote(this);
    // As wide as its box and title: a click beside them would be a click on nothing.
    switching->addWidget(m_switch, 0, Qt::AlignLeft);
    switching->addWidget(m_switchNote);
}

void NewLocationSheet::fillPicker()
{
    m_starts = starts(m_model.locations());
    const QSignalBlocker quiet(m_start);
    m_start->clear();
    // Stops before the last start, the adapters-only entry, which goes after the separator. With
    // two Locations m_starts has three starts: items 0 and 1 are copies, item 2 is the separator,
    // and item 3 is adapters only with data 2.
    for (qsizetype i = 0; i + 1 < m_starts.size(); ++i) {
        // A Location's name on one line, cut short; the whole of it in the entry's help.
        const QString shown = pickerEntry(
            u"A copy of %1", {m_starts[i].name}, m_start->fontMetrics(), pickerRoom(m_start));
        const QString whole = OutsideText::sentence(
            u"A copy of %1", {m_starts[i].name}, OutsideText::kMostCharacters);
        m_start->addItem(shown, QVariant::fromValue(i));
        if (shown != whole)
            m_start->setItemData(m_start->count() - 1, PlainText::toolTip(whole), Qt::ToolTipRole);
    }
    m_start->insertSeparator(m_start->count());
    m_start->addItem(QStringLiteral("Adapters only"), QVariant::fromValue(m_starts.size() - 1));
}

void NewLocationSheet::refresh()
{
    syncName(m_name, m_model.newLocationName());
    std::optional<QString> message = m_model.newLocationIssue();
    // The model's issue with the name wins; its last error shows only when there is no issue.
    if (!message)
        message = m_model.newLocationError();
    m_message->setIssue(message);

    const AppModel::LocationStart& start = m_model.newLocationStart();
    int index = -1;
    // Adapters only is the last item. A copy whose name is no longer in m_starts leaves the picker
    // with no selection, -1.
    if (!start.isCopy())
        index = m_start->count() - 1;
    else if (const qsizetype at = m_starts.indexOf(start); at >= 0)
        index = int(at);
    // Set only when it differs, and blocked, so writing the model's value back raises no signal.
    if (m_start->currentIndex() != index) {
        const QSignalBlocker quiet(m_start);
        m_start->setCurrentIndex(index);
    }
    QStringList details;
    // Every start's detail goes to the note together with the one to show, so the note's height
    // need not change with the pick.
    for (const AppModel::LocationStart& each : std::as_const(m_starts))
        details.append(detail(each, m_model.locations()));
    m_startDetail->show(details, detail(start, m_model.locations()));

    if (m_switch->isChecked() != m_model.switchToNewLocation()) {
        const QSignalBlocker quiet(m_switch);
        m_switch->setChecked(m_model.switchToNewLocation());
    }
    // Likewise both switch notes, ticked and not, are passed with the one for the current state.
    m_switchNote->show({m_model.newLocationSwitchNote(true), m_model.newLocationSwitchNote(false)},
        m_model.newLocationSwitchNote(m_model.switchToNewLocation()));
    m_create->setEnabled(m_model.canCreateLocation());
}

QLabel* NewLocationSheet::startDetail() const
{
    return m_startDetail->shownLabel();
}

QLabel* NewLocationSheet::switchNote() const
{
    return m_switchNote->shownLabel();
}
