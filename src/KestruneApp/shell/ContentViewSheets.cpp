// The main window's sheets, each driven by one piece of model state, and its project panels.

#include "shell/ContentView.h"

#include "model/AppModel.h"
#include "platform/Machine.h"
#include "shell/Frames.h"
#include "shell/RenameLocationSheet.h"
#include "shell/ViewRegistry.h"

#include <QFileDialog>
#include <QFileInfo>

namespace
{

std::optional<QString> flag(bool open)
{
    return open ? std::optional<QString>(QStringLiteral("open")) : std::nullopt;
}

} // namespace

void ContentView::addSheetSlots()
{
    AppModel& model = m_model;
    Views::Registry& views = Views::registry();
    const auto add = [this](auto signal, SheetSlot slot) {
        m_sheets.push_back(std::make_unique<SheetSlot>(std::move(slot)));
        SheetSlot* raw = m_sheets.back().get();
        connect(&m_model, signal, this, [this, raw] { syncSheet(*raw); });
    };
    add(&AppModel::pendingPlanChanged,
        {[&model] {
             return model.pendingPlan() ? std::optional(model.pendingPlan()->id.toString())
                                        : std::nullopt;
         },
            views.planSheet ? std::function<QWidget*(QWidget*)>([&model, views](QWidget* parent) {
                return views.planSheet(
                    model.pendingPlan()->plan, [&model] { model.commitPendingPlan(); },
                    [&model] { model.setPendingPlan(std::nullopt); }, parent);
            })
                            : nullptr,
            [&model] { model.setPendingPlan(std::nullopt); }, {}, {}});
    add(&AppModel::creatingLocationChanged,
        {[&model] { return flag(model.creatingLocation()); },
            views.newLocationSheet
                ? std::function<QWidget*(QWidget*)>([&model, views](QWidget* parent) {
                      return views.newLocationSheet(model, 440, parent);
                  })
                : nullptr,
            [&model] { model.setCreatingLocation(false); }, {}, {}});
    add(&AppModel::showingServiceOrderChanged,
        {[&model] { return flag(model.showingServiceOrder()); },
            views.serviceOrderSheet ? std::function<QWidget*(QWidget*)>(
                [&model, views](QWidget* parent) { return views.serviceOrderSheet(model, parent); })
                                    : nullptr,
            [&model] { model.setShowingServiceOrder(false); }, {}, {}});
    add(&AppModel::renamingLocationChanged,
        {[&model] { return flag(model.renamingLocation()); },
            [&model](QWidget* parent) { return new RenameLocationSheet(model, parent); },
            [&model] { model.setRenamingLocation(false); }, {}, {}});
    add(&AppModel::pendingImportChanged,
        {[&model] {
             return model.pendingImport() ? std::optional(model.pendingImport()->id())
                                          : std::nullopt;
         },
            views.importProfileSheet
                ? std::function<QWidget*(QWidget*)>([&model, views](QWidget* parent) {
                      return views.importProfileSheet(model, *model.pendingImport(), parent);
                  })
                : nullptr,
            [&model] { model.setPendingImport(std::nullopt); }, {}, {}});
    add(&AppModel::renamingAdapterChanged,
        {[&model] { return model.renamingAdapter(); },
            views.renameAdapterSheet
                ? std::function<QWidget*(QWidget*)>([&model, views](QWidget* parent) {
                      return views.renameAdapterSheet(model, *model.renamingAdapter(), parent);
                  })
                : nullptr,
            [&model] { model.setRenamingAdapter(std::nullopt); }, {}, {}});
    add(&AppModel::resultChanged,
        {[&model] {
             return model.result() ? std::optional(model.result()->id.toString()) : std::nullopt;
         },
            views.resultSheet ? std::function<QWidget*(QWidget*)>([&model, views](QWidget* parent) {
                return views.resultSheet(
                    *model.result(), [&model] { model.setResult(std::nullopt); }, parent);
            })
                              : nullptr,
            [&model] { model.setResult(std::nullopt); }, {}, {}});
}

void ContentView::syncSheet(SheetSlot& slot)
{
    const std::optional<QString> wanted = slot.identity();
    if (wanted == slot.shown && (slot.sheet || !wanted))
        return;
    if (auto* open = qobject_cast<Sheet*>(slot.sheet)) {
        open->dismissByOwner();
        open->deleteLater();
        slot.sheet = nullptr;
    }
    slot.shown = wanted;
    if (!wanted || !slot.make)
        return;
    auto* sheet = new Sheet(window(), slot.make(nullptr), slot.dismiss);
    slot.sheet = sheet;
    sheet->present();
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
