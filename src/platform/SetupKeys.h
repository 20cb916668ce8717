#pragma once
// Private: the dynamic store's view of a system root, as key -> value: the "Setup:" keys of
// the committed preferences (the current set) and the "State:" keys of the running system.

#include "HardwareData.h"
#include "PreferencesData.h"

#include <QHash>
#include <QJsonValue>
#include <QString>

namespace platform::detail
{

using StoreKeys = QHash<QString, QJsonValue>;

StoreKeys setupKeys(const PreferencesData& prefs);
void addStateKeys(const StateData& state, StoreKeys& keys);
// Keys whose values differ between the two (added, removed or changed).
QStringList changedKeys(const StoreKeys& before, const StoreKeys& after);

} // namespace platform::detail
