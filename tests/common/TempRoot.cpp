/*
 * Sets up and tears down TempRoot. The constructor records both environment variables, copies the
 * fixture into a fresh root and points both variables at the temporary paths. The destructor
 * restores the earlier values, or unsets them.
 */
#include "TempRoot.h"

#include <QDir>
#include <QFile>

TempRoot::TempRoot(const QString& fixture)
{
    m_hadRoot = qEnvironmentVariableIsSet("KESTRUNE_SYSTEM_ROOT");
    m_oldRoot = qgetenv("KESTRUNE_SYSTEM_ROOT");
    m_hadDefaults = qEnvironmentVariableIsSet("KESTRUNE_DEFAULTS");
    m_oldDefaults = qgetenv("KESTRUNE_DEFAULTS");
    QDir().mkpath(path());
    if (!fixture.isEmpty()) {
        const QDir source(QStringLiteral(KESTRUNE_FIXTURES) + QLatin1Char('/') + fixture);
        for (const QString& name : source.entryList(QDir::Files))
            QFile::copy(source.filePath(name), file(name));
    }
    // The variables are set only after the root holds the fixture's files.
    qputenv("KESTRUNE_SYSTEM_ROOT", path().toLocal8Bit());
    qputenv("KESTRUNE_DEFAULTS", defaultsPath().toLocal8Bit());
}

TempRoot::~TempRoot()
{
    if (m_hadRoot)
        qputenv("KESTRUNE_SYSTEM_ROOT", m_oldRoot);
    else
        qunsetenv("KESTRUNE_SYSTEM_ROOT");
    if (m_hadDefaults)
        qputenv("KESTRUNE_DEFAULTS", m_oldDefaults);
    else
        qunsetenv("KESTRUNE_DEFAULTS");
}
