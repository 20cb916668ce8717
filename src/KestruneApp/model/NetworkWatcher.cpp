/*
 * Subscribes to change notifications of the dynamic network store and passes each one to the
 * owner's function on the main run loop. create() builds the watcher first, then the store with
 * its callback, its notification keys and patterns, and the run loop source. Only when every step
 * succeeds does the source join the run loop and the store and source move into the watcher. The
 * callback reaches the owner's function only through a weak reference to m_changed.
 */
#include "model/NetworkWatcher.h"

NetworkWatcher::NetworkWatcher(Changed changed)
    : m_changed(std::make_shared<Changed>(std::move(changed)))
{
}

NetworkWatcher::~NetworkWatcher()
{
    // The source leaves the main run loop first, so that no callback reaches a released
    // watcher.
    if (m_source)
        platform::runLoopRemoveSource(m_source);
    // The shared function goes before the source and the store, so any callback still running can
    // no longer lock the weak reference.
    m_changed.reset();
    m_source.reset();
    m_store.reset();
}

QStringList NetworkWatcher::watchedKeys()
{
    return {QStringLiteral("State:/Network/Interface"), QStringLiteral("Setup:/"),
        QStringLiteral("Setup:/Network/Global/IPv4")};
}

QStringList NetworkWatcher::watchedPatterns()
{
    return {QStringLiteral("State:/Network/Interface/[^/]+/Link"),
        QStringLiteral("State:/Network/Service/[^/]+/IPv4"),
        QStringLiteral("Setup:/Network/Service/.*"), QStringLiteral("Setup:/Network/Interface/.*")};
}

std::unique_ptr<NetworkWatcher> NetworkWatcher::create(Changed changed)
{
    std::unique_ptr<NetworkWatcher> watcher(new NetworkWatcher(std::move(changed)));
    // Only a weak reference goes into the store's callback, so the store never keeps the owner's
    // function alive.
    const std::weak_ptr<Changed> target = watcher->m_changed;
    // One call per notification, whatever keys and however many changed.
    auto callback = [target](const QStringList&) {
        if (const std::shared_ptr<Changed> changed = target.lock(); changed && *changed)
            (*changed)();
    };
    platform::DynamicStoreRef store
        = platform::dynamicStoreCreate(QStringLiteral("Kestrune-watch"), std::move(callback));
    // Each failed step returns null before any source joins the run loop; the half-built watcher
    // is destroyed with no source to remove.
    if (!store)
        return nullptr;
    if (!platform::dynamicStoreSetNotificationKeys(store, watchedKeys(), watchedPatterns()))
        return nullptr;
    platform::RunLoopSourceRef source = platform::dynamicStoreCreateRunLoopSource(store, 0);
    if (!source)
        return nullptr;
    platform::runLoopAddSource(source);
    watcher->m_store = std::move(store);
    watcher->m_source = std::move(source);
    return watcher;
}
