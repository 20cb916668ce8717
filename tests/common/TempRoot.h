#pragma once
// A private emulated system for one test: a temporary system root and a temporary user
// defaults file, set in the environment for the test's lifetime and removed afterwards.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

class TempRoot
{
public:
    // `fixture`: a folder under tests/fixtures whose files are copied into the root; empty
    // leaves the root empty (the platform then seeds the sample machine).
    explicit TempRoot(const QString& fixture = {});
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    QString path() const { return m_dir.path() + QStringLiteral("/system"); }
    QString defaultsPath() const { return m_dir.path() + QStringLiteral("/defaults.json"); }
    QString file(const QString& name) const { return path() + QLatin1Char('/') + name; }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldRoot;
    QByteArray m_oldDefaults;
    bool m_hadRoot = false;
    bool m_hadDefaults = false;
};
