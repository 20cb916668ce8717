#pragma once
// The sheets that the model's state asks for, described once for the main window and the
// render proof: for each, the state that opens it (none while it is closed, a new value when
// it is to show new content), the model's signal of that state, the content made for the
// state now, and what dismissing it writes.

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class AppModel;
class QWidget;

namespace ModelSheets
{

// In the order the main window presents them.
enum class Kind {
    plan,
    newLocation,
    serviceOrder,
    renameLocation,
    importProfile,
    renameAdapter,
    result,
};

struct Sheet {
    Kind kind;
    void (AppModel::*changed)();
    std::function<std::optional<QString>(const AppModel& model)> identity;
    std::function<void(AppModel& model)> dismiss;
};

const std::vector<Sheet>& all();
const Sheet& sheet(Kind kind);

// The sheet's content for the model's state now, from the views main handed over: null while
// that state asks for no sheet.
QWidget* make(Kind kind, AppModel& model, QWidget* parent);

} // namespace ModelSheets
