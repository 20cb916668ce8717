// The other process of the platform tests that need two: started by them, it does one thing
// and ends with 0 when that worked.
//   defaults-writer PREFIX COUNT  sets PREFIX0 … PREFIX{COUNT-1} one at a time in the defaults
//   commit                        renames the current set and commits it

#include "PlatformTestSupport.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

#include <cstdio>

namespace
{

int writeDefaults(const QString& prefix, int count)
{
    platform::UserDefaults defaults(qEnvironmentVariable("KESTRUNE_DEFAULTS"));
    for (int i = 0; i < count; ++i)
        defaults.set(prefix + QString::number(i), i);
    return 0;
}

int commitElsewhere()
{
    using namespace platformtest;
    const auto prefs = writableSession();
    if (!prefs)
        return 1;
    const bool named = platform::networkSetSetName(
        platform::networkSetCopyCurrent(prefs), QStringLiteral("Moved"));
    return named && commitAndApply(prefs) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() == 3 && arguments[0] == QStringLiteral("defaults-writer"))
        return writeDefaults(arguments[1], arguments[2].toInt());
    if (arguments == QStringList{QStringLiteral("commit")})
        return commitElsewhere();
    std::fputs("usage: kestrune-platform-helper defaults-writer PREFIX COUNT | commit\n", stderr);
    return 2;
}
