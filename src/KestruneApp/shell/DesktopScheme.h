#pragma once
// Listens for the desktop's colour-scheme preference changing (the desktop portal's
// "org.freedesktop.appearance color-scheme") and applies "Follow System" again when it does.

#include <QDBusVariant>
#include <QObject>

class DesktopScheme : public QObject
{
    Q_OBJECT

public:
    // Starts listening once per process; does nothing without a session bus.
    static void listen();

private Q_SLOTS:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    using QObject::QObject;
};
