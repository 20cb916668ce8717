#pragma once
// Tells its owner, on the thread that made it, that the user defaults file may have been
// changed by any process. The folder that holds the file is watched as well as the file, so
// a file replaced by an atomic rename is still followed; changes are taken together and
// only a file that really changed is told. No polling.

#include <QString>

#include <functional>
#include <memory>

namespace platform
{

class UserDefaultsWatcher
{
public:
    using Changed = std::function<void()>;

    UserDefaultsWatcher(QString path, Changed changed);
    ~UserDefaultsWatcher();
    UserDefaultsWatcher(const UserDefaultsWatcher&) = delete;
    UserDefaultsWatcher& operator=(const UserDefaultsWatcher&) = delete;

    const QString& path() const;

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};

} // namespace platform
