/*
 * Subscribes once to the desktop portal's SettingChanged signal on the session bus. When the
 * appearance group's colour-scheme key changes while the application is set to follow the system
 * appearance, it applies the system appearance again so the theme picks up the desktop's new
 * preference.
 */
#include "shell/DesktopScheme.h"

#include "shell/Theme.h"

#include <QCoreApplication>
#include <QDBusConnection>

void DesktopScheme::listen()
{
    // Function-local static. A second call, or a call made before the application object exists,
    // returns without connecting again.
    static DesktopScheme* listener = nullptr;
    if (listener || !qApp)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // The listener is parented to the application object, so it lives as long as the application
    // and is deleted with it.
    listener = new DesktopScheme(qApp);
    bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"),
        listener, SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void DesktopScheme::settingChanged(const QString& group, const QString& key, const QDBusVariant&)
{
    if (group != QLatin1String("org.freedesktop.appearance")
        || key != QLatin1String("color-scheme"))
        return;
    // A fixed appearance choice ignores the desktop. The new value in the signal is never read;
    // re-applying the system appearance looks the preference up again.
    if (Theme::appliedAppearance() == Appearance::system)
        Theme::applyAppearance(Appearance::system);
}
