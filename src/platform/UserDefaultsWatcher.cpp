/*
 * Tells a callback when a defaults file's identity changes, whichever process changed it. A Watch
 * holds the path, the callback, a QFileSystemWatcher, a single-shot timer and the last identity
 * seen. Every file or folder signal restarts the 5 ms timer, so a burst of signals ends in one
 * check. That check re-arms the watches and calls back only when the identity differs. The Watch
 * sits behind a unique_ptr, so the lambdas holding a reference to it keep a fixed address.
 */
#include "UserDefaultsWatcher.h"

#include "PlatformFiles.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

namespace platform
{

struct UserDefaultsWatcher::Watch {
    QString path;
    Changed changed;
    QFileSystemWatcher watcher;
    QTimer settle;
    detail::FileIdentity identity;

    // Watches the file and its folder; a folder not made yet is followed through the nearest
    // one that exists, until the first write makes it.
    void arm()
    {
        // Only the difference between what is watched and what is wanted is removed or added, so
        // calling this after every change does not drop and re-add paths.
        const QStringList watched = watcher.files() + watcher.directories();
        QStringList wanted;
        if (QFileInfo::exists(path))
            wanted.append(path);
        QString folder = QFileInfo(path).absolutePath();
        // Climbs until a folder exists, stopping at the root where the parent equals itself. For
        // /a/b/c/defaults.json with only /a present it tries /a/b/c, then /a/b, then /a.
        while (!QFileInfo(folder).isDir()) {
            const QString up = QFileInfo(folder).absolutePath();
            if (up == folder)
                break;
            folder = up;
        }
        if (QFileInfo(folder).isDir())
            wanted.append(folder);
        for (const QString& each : watched)
            if (!wanted.contains(each))
                watcher.removePath(each);
        for (const QString& each : wanted)
            if (!watched.contains(each))
                watcher.addPath(each);
    }

    void check()
    {
        // An atomic rename drops the watch on the file it replaced.
        arm();
        const detail::FileIdentity now = detail::fileIdentity(path);
        // A change to another file in the watched folder leaves the identity as it was and is not
        // reported.
        if (now == identity)
            return;
        identity = now;
        if (changed)
            changed();
    }
};

UserDefaultsWatcher::UserDefaultsWatcher(QString path, Changed changed)
    : m_watch(std::make_unique<Watch>())
{
    Watch& watch = *m_watch;
    watch.path = QFileInfo(path).absoluteFilePath();
    watch.changed = std::move(changed);
    // The file as it is when the watcher is made counts as already seen.
    watch.identity = detail::fileIdentity(watch.path);
    watch.settle.setSingleShot(true);
    watch.settle.setInterval(5);
    // Restarting a running single-shot timer pushes the check back another 5 ms.
    const auto soon = [&watch] { watch.settle.start(); };
    // The timer is the context object, so these connections end when the Watch and its timer are
    // destroyed.
    QObject::connect(&watch.watcher, &QFileSystemWatcher::fileChanged, &watch.settle, soon);
    QObject::connect(&watch.watcher, &QFileSystemWatcher::directoryChanged, &watch.settle, soon);
    QObject::connect(&watch.settle, &QTimer::timeout, &watch.settle, [&watch] { watch.check(); });
    watch.arm();
}

UserDefaultsWatcher::~UserDefaultsWatcher() = default;

const QString& UserDefaultsWatcher::path() const
{
    return m_watch->path;
}

} // namespace platform
