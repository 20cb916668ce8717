/*
 * Builds the adapter-naming sheet and keeps it in step with the model. Typing hands the name to
 * the model, and refresh re-reads the adapter list, the typed name, the issue and whether a rename
 * can go ahead, then redraws every part. The sheet keeps only the BSD name, and everything it
 * shows is read again from the model on each refresh.
 */
#include "add/RenameAdapterSheet.h"

#include "add/SheetMetrics.h"
#include "add/SymbolNote.h"
#include "model/AppModel.h"
#include "shell/CapsuleLabel.h"
#include "shell/HintField.h"
#include "shell/IssueLine.h"
#include "shell/OutsideText.h"
#include "shell/PlainText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace
{

// The gap between "VLANs will read" and the sample. sampleRoom subtracts this same value, so the
// two stay in step.
constexpr int kPreviewSpacing = 6;

} // namespace

RenameAdapterSheet::RenameAdapterSheet(AppModel& model, const QString& bsdName, QWidget* parent)
    : PanelLayout(520, twelvePointButtonSheet(), parent)
    , m_model(model)
    , m_bsdName(bsdName)
{
    m_identity = detailLabel();
    QLabel* why = makeLabel(
        QStringLiteral("Two identical adapters report the same hardware name, so a name of your "
                       "own is the only way to tell the dock from the dongle. Keep it short — "
                       "this name shows in VLAN names, in the picker above, and in System "
                       "Settings' own list."),
        12, QFont::Normal, Theme::Colour::secondary, this);
    addToHead(why, 2);

    QVBoxLayout* group = addBlock();
    group->setSpacing(10);
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(QStringLiteral("DONGLE"));
    m_field->setFont(Theme::font(13));
    m_issue = new IssueLine(this);
    auto* preview = new QHBoxLayout;
    preview->setSpacing(kPreviewSpacing);
    QLabel* reads = m_reads = makeLabel(
        QStringLiteral("VLANs will read"), 11, QFont::Normal, Theme::Colour::secondary, this);
    reads->setWordWrap(false);
    // The app's own words keep their width; the sample beside it is the one cut short.
    reads->setMinimumWidth(reads->sizeHint().width());
    m_sample = new CapsuleLabel(this);
    m_sample->setFont(Theme::font(11, QFont::Medium));
    m_sample->setContentsMargins(7, 2, 7, 2);
    Theme::setTextColour(m_sample, Theme::Colour::primary);
    preview->addWidget(reads);
    preview->addWidget(m_sample);
    preview->addStretch(1);
    group->addWidget(m_field);
    group->addWidget(m_issue);
    group->addLayout(preview);
    // The rename rewrites names on the Current tab: edits typed there that it changes are lost.
    m_editsLost = makeLabel(QString(), 11, QFont::Normal, Theme::Colour::secondary, this);
    m_editsLost->setVisible(false);
    group->addWidget(m_editsLost);

    addLeading(new SymbolNote(QStringLiteral("info.circle"),
        QStringLiteral("Applies in every Location"), 11, Theme::Colour::secondary, this));
    m_cancel = addCancelButton();
    m_rename = addConfirmButton(QStringLiteral("Name adapter"));

    // The field shows the name in its one-line form: an edit hands on the name it stands for.
    connect(m_field, &QLineEdit::textEdited, this,
        [this](const QString& text) { m_model.setAdapterNewName(OutsideText::fromOneLine(text)); });
    // Clears the model's rename state only while one is open, so a click after the model has
    // closed it does nothing.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_model.renamingAdapter())
            m_model.setRenamingAdapter(std::nullopt);
    });
    // The model is asked again at click time, so a click that arrives after the name turned
    // invalid does nothing.
    connect(m_rename, &QPushButton::clicked, this, [this] {
        if (m_model.canRenameAdapter())
            m_model.commitAdapterRename();
    });
    // Any change to the typed name, the adapters or the rows redraws the sheet. The refresh below
    // fills the sheet before any signal arrives.
    for (auto signal :
        {&AppModel::adapterNewNameChanged, &AppModel::adaptersChanged, &AppModel::rowsChanged})
        connect(&model, signal, this, &RenameAdapterSheet::refresh);
    refresh();
}

int RenameAdapterSheet::sampleRoom() const
{
    const QMargins body = metrics().bodyMargins;
    const QMargins capsule = m_sample->contentsMargins();
    // The sample's fixed words, measured in the sample's own font. What is left of the line beyond
    // them is room for the adapter's label.
    const int words
        = m_sample->fontMetrics().horizontalAdvance(QStringLiteral("1010 - Control ()"));
    // For example, at a width of 520 with body margins of 20 on each side, a reads label of 100
    // and capsule margins of 7 and 7, the room is 520 − 40 − 100 − 6 − 14 − words − 2.
    return width() - body.left() - body.right() - m_reads->minimumWidth() - kPreviewSpacing
        - capsule.left() - capsule.right() - words - 2;
}

void RenameAdapterSheet::refresh()
{
    // The adapter is looked up by BSD name on every refresh. The record stays null once the model
    // no longer lists it, and the title, detail and preview each fall back for that case.
    const AdapterRecord* record = nullptr;
    for (const AdapterRecord& adapter : m_model.adapters()) {
        if (adapter.bsdName == m_bsdName) {
            record = &adapter;
            break;
        }
    }
    setTitle(record && record->isNamed() ? QStringLiteral("Rename this adapter")
                                         : QStringLiteral("Name this adapter"));
    // With no record, the part after the dash is empty.
    setDetail(u"%1 — %2", {m_bsdName, record ? record->displayName : QString()});
    syncName(m_field, m_model.adapterNewName());
    const std::optional<QString> issue = m_model.adapterNameIssue();
    m_issue->setIssue(issue);
    m_issue->setVisible(issue.has_value());
    // The quoted label is bounded by sampleRoom, which is worked out from the sheet's width at
    // this moment.
    setQuoting(m_sample, u"1010 - Control (%1)",
        {previewLabel(record, m_bsdName, m_model.adapterNewName())}, sampleRoom());
    m_rename->setEnabled(m_model.canRenameAdapter());
    // The note shows only while a rename can go ahead. Otherwise it is emptied and hidden.
    const QString lost
        = m_model.canRenameAdapter() ? m_model.adapterRenameEditsNote().trimmed() : QString();
    if (m_editsLost->text() != lost)
        m_editsLost->setText(lost);
    m_editsLost->setVisible(!lost.isEmpty());
}
