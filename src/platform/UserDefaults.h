#pragma once
// User defaults: one JSON file of typed values under opaque keys. Values keep their type
// (text, number, flag, list, dictionary, data) across a restart. Two processes changing
// different keys at once both keep their changes.

#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace platform
{

class UserDefaults
{
public:
    // The user's defaults: $KESTRUNE_DEFAULTS, else $XDG_CONFIG_HOME/Kestrune/defaults.json
    // (EnvironmentPaths.h); nothing is written there while that path is not UTF-8.
    static UserDefaults& standard();
    // A store on the given file (tests use their own).
    explicit UserDefaults(QString path);

    // Invalid QVariant when the key is absent.
    QVariant object(const QString& key) const;
    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    const QString& path() const { return m_path; }

private:
    // Applies `edit` to the file's current contents under its lock; writes when it says so.
    void change(const std::function<bool(QJsonObject&)>& edit);

    QString m_path;
    bool m_tidied = false; // leftovers of a killed writer removed on the first change
    // Why the environment's defaults file is not written: a path that is not UTF-8 would
    // put the defaults in another file.
    std::optional<QString> m_refusal;
};

} // namespace platform
