// The dynamic store: one-shot reads of the running system and watch sessions, fed by a
// watch on the system root that turns any process's writes into the keys that changed.

#include "DynamicStore.h"

#include "PlatformObjects.h"
#include "RegularFile.h"
#include "SetupKeys.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <map>

namespace platform
{

// One session: the root it reads, the callback a monitor calls, and the exact keys and patterns
// that select what the callback hears about.
class DynamicStoreObject
{
public:
    QString name;
    QString root;
    DynamicStoreCallback callback;
    QStringList keys;
    QList<QRegularExpression> patterns;

    // Keeps the changed keys in their given order. A key listed exactly skips the pattern scan,
    // and a pattern counts only when it matches the whole key, because compile anchors it.
    QStringList matching(const QStringList& changed) const
    {
        QStringList hits;
        for (const QString& key : changed) {
            bool hit = keys.contains(key);
            for (qsizetype i = 0; !hit && i < patterns.size(); ++i)
                hit = patterns[i].match(key).hasMatch();
            if (hit)
                hits.append(key);
        }
        return hits;
    }
};

class RunLoopSourceObject
{
public:
    // Held weakly, so a source never keeps its session alive; a monitor skips any source whose
    // session is gone.
    std::weak_ptr<DynamicStoreObject> store;
};

namespace
{

// The running state's keys as the store hands values out, made once per version of its file
// and only when asked for: every reload of the views asks for thousands of them.
std::shared_ptr<const QVariantMap> runningValues(
    const std::shared_ptr<const detail::StateData>& state)
{
    // The cache is tied to the state object itself: once that object is replaced or freed,
    // `madeFrom.lock()` no longer equals `state` and the map is built again. The mutex lets
    // callers on any thread share the cache.
    static QMutex mutex;
    static std::weak_ptr<const detail::StateData> madeFrom;
    static std::shared_ptr<const QVariantMap> made;
    QMutexLocker lock(&mutex);
    if (!made || madeFrom.lock() != state) {
        // Callers hold the map through a shared pointer, so a map already handed out stays valid
        // after a rebuild replaces it.
        made = std::make_shared<const QVariantMap>(state->keys.toVariantMap());
        madeFrom = state;
    }
    return made;
}

// A single invalid pattern rejects the whole list. An empty list compiles to an empty list, which
// is not treated as a failure.
std::optional<QList<QRegularExpression>> compile(const QStringList& patterns)
{
    QList<QRegularExpression> compiled;
    for (const QString& p : patterns) {
        QRegularExpression re(QRegularExpression::anchoredPattern(p));
        if (!re.isValid())
            return std::nullopt;
        compiled.append(re);
    }
    return compiled;
}

// Watches one root for every process's writes and hands the changed keys to the sources
// added for it. Lives on the main thread.
class ChangeMonitor : public QObject
{
public:
    // The keys are read before anything is watched, so the first check has a picture to compare
    // against. The single-shot timer restarts on every directory change, so a burst of writes
    // leads to one check about 5 ms after the last of them.
    explicit ChangeMonitor(const QString& root)
        : QObject(QCoreApplication::instance())
        , m_root(root)
    {
        m_keys = readKeys();
        arm();
        m_timer.setSingleShot(true);
        m_timer.setInterval(5);
        QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_timer,
            [this] { m_timer.start(); });
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { check(); });
    }

    // Dead entries and any earlier entry for the same source are dropped first, so each source is
    // held only once.
    void add(const RunLoopSourceRef& source)
    {
        m_sources.erase(std::remove_if(m_sources.begin(), m_sources.end(),
                            [&](const auto& s) { return s.expired() || s.lock() == source; }),
            m_sources.end());
        m_sources.push_back(source);
    }

    // True when no source is left.
    bool remove(const RunLoopSourceRef& source)
    {
        // The caller deletes the monitor when this returns true.
        m_sources.erase(std::remove_if(m_sources.begin(), m_sources.end(),
                            [&](const auto& s) { return s.expired() || s.lock() == source; }),
            m_sources.end());
        return m_sources.empty();
    }

private:
    // The file identities are taken before the files are read. A write that lands during the read
    // therefore shows up as a different identity on the next check, and the files are read again.
    detail::StoreKeys readKeys()
    {
        m_prefsIdentity
            = detail::fileIdentity(detail::rootFile(m_root, detail::kPreferencesFileName));
        m_stateIdentity = detail::fileIdentity(detail::rootFile(m_root, detail::kStateFileName));
        QString problem;
        detail::StoreKeys keys;
        // On the first read `m_keys` is empty, so a file that fails to load then contributes no
        // keys at all.
        if (const auto prefs = detail::loadCommittedPreferences(m_root, &problem))
            keys = detail::setupKeys(*prefs);
        else
            keys = filtered(m_keys, QStringLiteral("Setup:")); // keep the last good picture
        if (const auto state = detail::loadState(m_root, &problem))
            detail::addStateKeys(*state, keys);
        else
            keys.insert(filtered(m_keys, QStringLiteral("State:")));
        return keys;
    }

    static detail::StoreKeys filtered(const detail::StoreKeys& keys, const QString& prefix)
    {
        detail::StoreKeys out;
        for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
            if (it.key().startsWith(prefix))
                out.insert(it.key(), it.value());
        return out;
    }

    // The root, and the folders its files' links lead to: a write there renames a file in
    // that folder and leaves the root as it was.
    void arm()
    {
        // Each link target is followed on every check, because a link can be repointed. For
        // example, a preferences file that links into another folder adds that folder, while a
        // plain file adds nothing beyond the root.
        QStringList wanted{m_root};
        for (const QString& name : {detail::kPreferencesFileName, detail::kStateFileName}) {
            const QString file = detail::rootFile(m_root, name);
            const QString target = writeTarget(file).path;
            const QString folder = QFileInfo(target).absolutePath();
            if (target != file && !wanted.contains(folder))
                wanted.append(folder);
        }
        const QStringList watched = m_watcher.directories();
        for (const QString& folder : watched)
            if (!wanted.contains(folder))
                m_watcher.removePath(folder);
        for (const QString& folder : std::as_const(wanted))
            if (!watched.contains(folder))
                m_watcher.addPath(folder);
    }

    void check()
    {
        arm();
        const auto prefs
            = detail::fileIdentity(detail::rootFile(m_root, detail::kPreferencesFileName));
        const auto state = detail::fileIdentity(detail::rootFile(m_root, detail::kStateFileName));
        // Identical identities mean neither file was replaced, so nothing is read and no callback
        // runs.
        if (prefs == m_prefsIdentity && state == m_stateIdentity)
            return;
        detail::StoreKeys keys = readKeys();
        // The difference is taken against the old picture before it is replaced, so the next check
        // compares against what was just delivered.
        const QStringList changed = detail::changedKeys(m_keys, keys);
        m_keys = std::move(keys);
        if (changed.isEmpty())
            return;
        // A callback may add or remove sources: deliver to a copy.
        const auto sources = m_sources;
        for (const auto& weak : sources) {
            const RunLoopSourceRef source = weak.lock();
            // A source that an earlier callback in this same delivery removed is skipped, even
            // though the copy still lists it.
            if (!source || !isAdded(source))
                continue;
            // A source whose session has gone, or that was never given a callback, hears nothing.
            const auto store = source->store.lock();
            if (!store || !store->callback)
                continue;
            const QStringList hits = store->matching(changed);
            if (!hits.isEmpty())
                store->callback(hits);
        }
    }

    bool isAdded(const RunLoopSourceRef& source) const
    {
        for (const auto& s : m_sources)
            if (s.lock() == source)
                return true;
        return false;
    }

    QString m_root;
    QFileSystemWatcher m_watcher;
    QTimer m_timer;
    detail::StoreKeys m_keys;
    detail::FileIdentity m_prefsIdentity;
    detail::FileIdentity m_stateIdentity;
    std::vector<std::weak_ptr<RunLoopSourceObject>> m_sources;
};

// The monitors belong to the application object and go with it.
std::map<QString, QPointer<ChangeMonitor>>& monitors()
{
    // The map is keyed by root. A QPointer turns null once its monitor is deleted, which lets
    // runLoopAddSource build a fresh one in its place.
    static std::map<QString, QPointer<ChangeMonitor>> all;
    return all;
}

} // namespace

// No monitor exists yet: watching begins only when a run loop source for this session is added.
DynamicStoreRef dynamicStoreCreate(const QString& name, DynamicStoreCallback callback)
{
    const QString root = detail::readyRoot();
    if (root.isEmpty())
        return nullptr;
    auto store = std::make_shared<DynamicStoreObject>();
    store->name = name;
    store->root = root;
    store->callback = std::move(callback);
    detail::clearError();
    return store;
}

// The state file is read afresh on every call. The preferences are loaded only when some key or
// pattern does not begin with "State:", and a failed preferences load just leaves the setup keys
// empty. For example, a single key "State:/Network/Global/IPv4" with no patterns never reads the
// preferences.
std::optional<QVariantMap> dynamicStoreCopyMultiple(
    const DynamicStoreRef& store, const QStringList& keys, const QStringList& patterns)
{
    const auto compiled = compile(patterns);
    // Both a missing session and one bad pattern give an invalid-argument error.
    if (!store || !compiled) {
        detail::setError(kStatusInvalidArgument);
        return std::nullopt;
    }
    QString problem;
    const auto state = detail::loadState(store->root, &problem);
    if (!state) {
        detail::setError(kStatusFailed, problem);
        return std::nullopt;
    }
    detail::StoreKeys setup;
    const auto wantsSetup = [](const QString& s) { return !s.startsWith(QLatin1String("State:")); };
    if (std::any_of(keys.begin(), keys.end(), wantsSetup)
        || std::any_of(patterns.begin(), patterns.end(), wantsSetup)) {
        if (const auto prefs = detail::loadCommittedPreferences(store->root, &problem))
            setup = detail::setupKeys(*prefs);
    }
    const std::shared_ptr<const QVariantMap> values = runningValues(state);
    const QVariantMap& running = *values;
    QVariantMap result;
    for (const QString& key : keys) {
        // For a key asked for by name, a running value takes precedence over a setup value.
        if (const auto it = running.constFind(key); it != running.constEnd())
            result.insert(key, *it);
        else if (const auto s = setup.constFind(key); s != setup.constEnd())
            result.insert(key, s->toVariant());
    }
    if (!compiled->isEmpty()) {
        const auto matches = [&](const QString& key) {
            return std::any_of(compiled->begin(), compiled->end(),
                [&](const QRegularExpression& re) { return re.match(key).hasMatch(); });
        };
        for (auto it = setup.constBegin(); it != setup.constEnd(); ++it) {
            if (matches(it.key()))
                result.insert(it.key(), it.value().toVariant());
        }
        // Running matches are inserted after setup matches, so where a key exists in both, the
        // running value replaces the setup one.
        for (auto it = running.constBegin(); it != running.constEnd(); ++it) {
            if (matches(it.key()))
                result.insert(it.key(), it.value());
        }
    }
    detail::clearError();
    return result;
}

// Replaces the earlier keys and patterns as a whole. Monitors read them at delivery time, so the
// change applies from the next check onward.
bool dynamicStoreSetNotificationKeys(
    const DynamicStoreRef& store, const QStringList& keys, const QStringList& patterns)
{
    const auto compiled = compile(patterns);
    if (!store || !compiled) {
        detail::setError(kStatusInvalidArgument);
        return false;
    }
    store->keys = keys;
    store->patterns = *compiled;
    detail::clearError();
    return true;
}

// The source holds its session only weakly, so the caller has to keep the session alive for
// notifications to keep arriving.
RunLoopSourceRef dynamicStoreCreateRunLoopSource(const DynamicStoreRef& store, int /*order*/)
{
    if (!store) {
        detail::setError(kStatusInvalidArgument);
        return nullptr;
    }
    auto source = std::make_shared<RunLoopSourceObject>();
    source->store = store;
    return source;
}

// Every source on the same root shares one monitor. Without an application object nothing is
// watched at all.
void runLoopAddSource(const RunLoopSourceRef& source)
{
    const auto store = source ? source->store.lock() : nullptr;
    if (!store || !QCoreApplication::instance())
        return;
    auto& all = monitors();
    QPointer<ChangeMonitor>& monitor = all[store->root];
    if (!monitor)
        monitor = new ChangeMonitor(store->root);
    monitor->add(source);
}

// Every monitor is searched, because the session of the source may already be gone and its root
// can no longer be looked up. An emptied monitor, or an entry whose monitor has died, is removed
// from the map.
void runLoopRemoveSource(const RunLoopSourceRef& source)
{
    if (!source)
        return;
    auto& all = monitors();
    for (auto it = all.begin(); it != all.end();) {
        if (!it->second || it->second->remove(source)) {
            // It may be delivering right now: let it finish first.
            if (it->second)
                it->second->deleteLater();
            it = all.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace platform
