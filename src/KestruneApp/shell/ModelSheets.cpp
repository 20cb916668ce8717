/*
 * Describes each model-driven sheet once, in a static table indexed by Kind, and builds its
 * content. Callers watch each sheet's changed signal and compare identity values: an empty value
 * means closed, and a new value means new content. make checks identity before building, then asks
 * the Views registry, or builds the rename sheet directly, for the content that matches the
 * current state.
 */
#include "shell/ModelSheets.h"

#include "model/AppModel.h"
#include "shell/RenameLocationSheet.h"
#include "shell/ViewRegistry.h"

namespace ModelSheets
{

namespace
{

// The form of the new-Location sheet is this wide, in the window and in the proof alike.
constexpr int kNewLocationFormWidth = 440;

// A yes/no sheet has the single identity "open" while it is up. Reopening it therefore never
// counts as new content.
std::optional<QString> flag(bool open)
{
    return open ? std::optional<QString>(QStringLiteral("open")) : std::nullopt;
}

} // namespace

const std::vector<Sheet>& all()
{
    using M = const AppModel&;
    // Built once on first call. The entries must stay in the order of the Kind enum, because
    // sheet() indexes by the enum's value: Kind::renameLocation is 3, the fourth entry.
    static const std::vector<Sheet> sheets{
        {Kind::plan, &AppModel::pendingPlanChanged,
            [](M model) {
                // The plan's id is the identity, so a different pending plan reads as new content.
                return model.pendingPlan() ? std::optional(model.pendingPlan()->id.toString())
                                           : std::nullopt;
            },
            [](AppModel& model) { model.setPendingPlan(std::nullopt); }},
        {Kind::newLocation, &AppModel::creatingLocationChanged,
            [](M model) { return flag(model.creatingLocation()); },
            [](AppModel& model) { model.setCreatingLocation(false); }},
        {Kind::serviceOrder, &AppModel::showingServiceOrderChanged,
            [](M model) { return flag(model.showingServiceOrder()); },
            [](AppModel& model) { model.setShowingServiceOrder(false); }},
        {Kind::renameLocation, &AppModel::renamingLocationChanged,
            [](M model) { return flag(model.renamingLocation()); },
            [](AppModel& model) { model.setRenamingLocation(false); }},
        {Kind::importProfile, &AppModel::pendingImportChanged,
            [](M model) {
                return model.pendingImport() ? std::optional(model.pendingImport()->id())
                                             : std::nullopt;
            },
            [](AppModel& model) { model.dropPendingImport(); }},
        {Kind::renameAdapter, &AppModel::renamingAdapterChanged,
            [](M model) { return model.renamingAdapter(); },
            [](AppModel& model) { model.setRenamingAdapter(std::nullopt); }},
        {Kind::result, &AppModel::resultChanged,
            [](M model) {
                return model.result() ? std::optional(model.result()->id.toString()) : std::nullopt;
            },
            [](AppModel& model) { model.setResult(std::nullopt); }},
    };
    return sheets;
}

const Sheet& sheet(Kind kind)
{
    // This has no bounds check; it relies on the table holding one entry per Kind, in order.
    return all()[size_t(kind)];
}

QWidget* make(Kind kind, AppModel& model, QWidget* parent)
{
    // Returning null for an empty identity also guarantees that pendingPlan, pendingImport,
    // renamingAdapter and result hold a value when they are dereferenced below.
    if (!sheet(kind).identity(model))
        return nullptr;
    const Views::Registry& views = Views::registry();
    switch (kind) {
    case Kind::plan:
        // These callbacks capture the model by reference, so the model must outlive the sheet.
        return views.planSheet(
            model.pendingPlan()->shown, [&model] { model.commitPendingPlan(); },
            [&model] { model.setPendingPlan(std::nullopt); }, parent);
    case Kind::newLocation:
        return views.newLocationSheet(model, kNewLocationFormWidth, parent);
    case Kind::serviceOrder:
        return views.serviceOrderSheet(model, parent);
    case Kind::renameLocation:
        return new RenameLocationSheet(model, parent);
    case Kind::importProfile:
        return views.importProfileSheet(model, *model.pendingImport(), parent);
    case Kind::renameAdapter:
        return views.renameAdapterSheet(model, *model.renamingAdapter(), parent);
    case Kind::result:
        return views.resultSheet(
            *model.result(), [&model] { model.setResult(std::nullopt); }, parent);
    }
    // Reached only for a value that is not one of the enumerators.
    return nullptr;
}

} // namespace ModelSheets
