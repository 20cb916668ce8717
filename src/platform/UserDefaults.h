#pragma once
// User defaults: one JSON file of typed values under opaque keys. Values keep their type
// (text, number, flag, list, dictionary, data) across a restart.

#include <QString>
#include <QVariant>

namespace platform
{

class UserDefaults
{
public:
    // The user's defaults: $KESTRUNE_DEFAULTS, else $XDG_CONFIG_HOME/Kestrune/defaults.json.
    static UserDefaults& standard();
    // A store on the given file (tests use their own).
    explicit UserDefaults(QString path);

    // Invalid QVariant when the key is absent.
    QVariant object(const QString& key) const;
    void set(const QString& key, const QVariant& value);
    void remove(const QString& key);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

} // namespace platform
