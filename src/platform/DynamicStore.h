#pragma once
// The emulated dynamic store of the Mac (the "State:" side): one-shot reads of the running
// system and watch sessions whose callbacks report the keys another process changed.

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace platform
{

class DynamicStoreObject;
class RunLoopSourceObject;
using DynamicStoreRef = std::shared_ptr<DynamicStoreObject>;
using RunLoopSourceRef = std::shared_ptr<RunLoopSourceObject>;
// Called on the main thread with the keys that changed (matched against the session's keys
// and patterns), once per notification.
using DynamicStoreCallback = std::function<void(const QStringList& changedKeys)>;

DynamicStoreRef dynamicStoreCreate(const QString& name, DynamicStoreCallback callback = {});
// Values of the given keys and of every key matching one of the regular-expression patterns
// (whole-key match), keyed by key. Absent when the store cannot be read.
std::optional<QVariantMap> dynamicStoreCopyMultiple(
    const DynamicStoreRef& store, const QStringList& keys, const QStringList& patterns);
bool dynamicStoreSetNotificationKeys(
    const DynamicStoreRef& store, const QStringList& keys, const QStringList& patterns);
RunLoopSourceRef dynamicStoreCreateRunLoopSource(const DynamicStoreRef& store, int order = 0);
// Starts and stops delivery of the store's notifications on the main thread.
void runLoopAddSource(const RunLoopSourceRef& source);
void runLoopRemoveSource(const RunLoopSourceRef& source);

} // namespace platform
