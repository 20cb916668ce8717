#include "shell/RenameLocationSheet.h"

#include "model/AppModel.h"
#include "shell/HintField.h"
#include "shell/IssueLine.h"
#include "shell/OutsideText.h"
#include "shell/Theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RenameLocationSheet::RenameLocationSheet(AppModel& model, QWidget* parent)
    : PanelLayout(460, Theme::sheetPanel(), parent)
    , m_model(model)
{
    setDetail(QStringLiteral("Only the name changes. The services in it, and the Internet ticks "
                             "in the service order, stay as they are."));
    QVBoxLayout* block = addBlock();
    auto* label = new QLabel(this);
    Theme::columnLabel(label, QStringLiteral("Name"));
    auto* field = new HintField(QString(), this);
    field->setFont(Theme::font(13));
    // A name as long as the rule allows is wider than the field: cut short while not edited.
    field->setElidesWhenIdle(true);
    m_field = field;
    syncName(m_field, model.locationNewName());
    m_issue = new IssueLine(this);
    block->addWidget(label);
    block->addWidget(m_field);
    block->addWidget(m_issue);
    m_cancel = addCancelButton();
    m_rename = addConfirmButton(QStringLiteral("Rename"));

    // Return in the field reaches the sheet's frame, which presses "Rename" when it is
    // enabled: the field itself does not submit, so the rename runs once.
    // The field shows the name in its one-line form: an edit hands on the name it stands for.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_model.setLocationNewName(OutsideText::fromOneLine(text));
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_model.setRenamingLocation(false); });
    connect(m_rename, &QPushButton::clicked, this, [this] {
        if (m_model.canRenameLocation())
            m_model.commitLocationRename();
    });
    for (auto signal : {&AppModel::locationNewNameChanged, &AppModel::locationRenameErrorChanged,
             &AppModel::locationBeingRenamedChanged, &AppModel::locationsChanged})
        connect(&model, signal, this, &RenameLocationSheet::refresh);
    refresh();
}

void RenameLocationSheet::refresh()
{
    setTitle(u"Rename “%1”", {m_model.locationBeingRenamed()});
    syncName(m_field, m_model.locationNewName());
    std::optional<QString> issue = m_model.locationRenameIssue();
    if (!issue)
        issue = m_model.locationRenameError();
    m_issue->setIssue(issue);
    m_rename->setEnabled(m_model.canRenameLocation());
}
