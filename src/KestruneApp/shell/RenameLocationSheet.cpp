#include "shell/RenameLocationSheet.h"

#include "model/AppModel.h"
#include "shell/Frames.h"
#include "shell/Theme.h"
#include "shell/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

} // namespace

RenameLocationSheet::RenameLocationSheet(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setFixedWidth(460);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QVBoxLayout;
    head->setContentsMargins(20, 20, 20, 20);
    head->setSpacing(4);
    m_title = plainLabel({}, this);
    m_title->setFont(Theme::font(17, QFont::DemiBold));
    m_title->setWordWrap(true);
    QLabel* explanation = plainLabel(
        QStringLiteral("Only the name changes. The services in it, and the Internet ticks in the "
                       "service order, stay as they are."),
        this);
    explanation->setFont(Theme::font(12));
    explanation->setWordWrap(true);
    Theme::setTextColour(explanation, Theme::Colour::secondary);
    head->addWidget(m_title);
    head->addWidget(explanation);
    column->addLayout(head);
    column->addWidget(makeDivider(this));

    auto* block = new QVBoxLayout;
    block->setContentsMargins(20, 20, 20, 20);
    block->setSpacing(5);
    auto* label = new QLabel(this);
    Theme::columnLabel(label, QStringLiteral("Name"));
    m_field = new QLineEdit(this);
    m_field->setFont(Theme::font(13));
    m_field->setText(model.locationNewName());
    m_issue = new IssueLine(this);
    block->addWidget(label);
    block->addWidget(m_field);
    block->addWidget(m_issue);
    column->addLayout(block);
    column->addWidget(makeDivider(this));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 20, 20, 20);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_rename = new QPushButton(QStringLiteral("Rename"), this);
    markCancelButton(m_cancel);
    markDefaultButton(m_rename);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_rename);
    column->addLayout(buttons);

    // Return in the field reaches the sheet's frame, which presses "Rename" when it is
    // enabled: the field itself does not submit, so the rename runs once.
    connect(m_field, &QLineEdit::textEdited, this,
        [this](const QString& text) { m_model.setLocationNewName(text); });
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
    m_title->setText(
        QStringLiteral("Rename “") + m_model.locationBeingRenamed() + QStringLiteral("”"));
    if (m_field->text() != m_model.locationNewName())
        m_field->setText(m_model.locationNewName());
    std::optional<QString> issue = m_model.locationRenameIssue();
    if (!issue)
        issue = m_model.locationRenameError();
    m_issue->setIssue(issue);
    m_rename->setEnabled(m_model.canRenameLocation());
}
