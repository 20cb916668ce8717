// The main window's sheets, each driven by one piece of model state, and its project panels.

#include "shell/ContentView.h"

#include "model/AppModel.h"
#include "platform/Machine.h"
#include "shell/Frames.h"

#include <QFileDialog>
#include <QFileInfo>

void ContentView::addSheetSlots()
{
    for (const ModelSheets::Sheet& sheetInfo : ModelSheets::all()) {
        m_sheets.push_back(std::make_unique<SheetSlot>(SheetSlot{&sheetInfo, {}, {}}));
        SheetSlot* raw = m_sheets.back().get();
        connect(&m_model, sheetInfo.changed, this, [this, raw] { syncSheet(*raw); });
    }
}

void ContentView::syncSheet(SheetSlot& slot)
{
    const std::optional<QString> wanted = slot.sheetInfo->identity(m_model);
    if (wanted == slot.shown && (slot.sheet || !wanted))
        return;
    if (auto* open = qobject_cast<Sheet*>(slot.sheet)) {
        open->dismissByOwner();
        open->deleteLater();
        slot.sheet = nullptr;
    }
    slot.shown = wanted;
    QWidget* content = ModelSheets::make(slot.sheetInfo->kind, m_model, nullptr);
    if (!content)
        return;
    auto* sheet = new Sheet(window(), content, [this, &slot] { slot.sheetInfo->dismiss(m_model); });
    slot.sheet = sheet;
    sheet->present();
}

Sheet* ContentView::openSheet(ModelSheets::Kind kind) const
{
    return openSheet(int(kind));
}

Sheet* ContentView::openSheet(int index) const
{
    if (index < 0 || index >= int(m_sheets.size()))
        return nullptr;
    return qobject_cast<Sheet*>(m_sheets[size_t(index)]->sheet);
}

namespace
{

// The panels start in "Kestrune Projects" beside the application when it is there, and
// show JSON files only.
void prepare(QFileDialog& panel, const QString& prompt)
{
    panel.setNameFilter(QStringLiteral("JSON files (*.json)"));
    panel.setDefaultSuffix(QStringLiteral("json"));
    panel.setLabelText(QFileDialog::Accept, prompt);
    panel.setWindowModality(Qt::WindowModal);
    if (const auto folder = ContentView::projectsFolder(platform::bundlePath()))
        panel.setDirectory(*folder);
}

// The save panel gives the name typed the ".json" extension before it accepts it, so that
// its question about replacing a file asks about the file that is really written.
class SavePanel : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (!files.isEmpty() && !QFileInfo(files.constFirst()).isDir()) {
            const QString named = ContentView::projectFilePath(files.constFirst());
            if (named != files.constFirst())
                selectFile(named);
        }
        QFileDialog::accept();
    }
};

} // namespace

QString ContentView::projectFilePath(const QString& chosen)
{
    if (QFileInfo(chosen).suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0)
        return chosen;
    return chosen + QStringLiteral(".json");
}

void ContentView::saveProfile()
{
    SavePanel panel(window(), QStringLiteral("Save Project"));
    panel.setAcceptMode(QFileDialog::AcceptSave);
    prepare(panel, QStringLiteral("Save Project"));
    panel.selectFile(proposedFileName(m_model.selectedLocation()));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    // A panel of the platform's own does not go through accept() above.
    m_model.saveProfile(projectFilePath(panel.selectedFiles().constFirst()));
}

void ContentView::openProfile()
{
    QFileDialog panel(window(), QStringLiteral("Open Project"));
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    panel.setFileMode(QFileDialog::ExistingFile);
    prepare(panel, QStringLiteral("Open Project"));
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return;
    m_model.loadProfile(panel.selectedFiles().constFirst());
}
