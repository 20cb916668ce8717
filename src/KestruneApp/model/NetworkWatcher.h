#pragma once
// Tells its owner, once per change notification of the dynamic network store, that the
// network may have changed. It neither looks at what changed nor coalesces: debouncing is the
// owner's business. Releasing the watcher ends the subscription.

#include "platform/DynamicStore.h"

#include <QStringList>

#include <functional>
#include <memory>

class NetworkWatcher
{
public:
    using Changed = std::function<void()>;

    // A subscribed watcher, or nothing when any step of the subscription fails (nothing is
    // reported and nothing is left behind). Call on the main thread.
    static std::unique_ptr<NetworkWatcher> create(Changed changed);
    ~NetworkWatcher();
    NetworkWatcher(const NetworkWatcher&) = delete;
    NetworkWatcher& operator=(const NetworkWatcher&) = delete;

    // The keys and the patterns (regular expressions of the dynamic store) watched.
    static QStringList watchedKeys();
    static QStringList watchedPatterns();

private:
    explicit NetworkWatcher(Changed changed);

    // Shared with the store's callback only weakly: a notification already on its way when
    // the watcher goes finds nothing to call.
    std::shared_ptr<Changed> m_changed;
    platform::DynamicStoreRef m_store;
    platform::RunLoopSourceRef m_source;
};
