// kestrune-system: the administration command of the emulated Mac.

#include "platform/SystemRoot.h"
#include "platform/TerminalText.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <map>

namespace
{

using platform::SystemRoot;

// The usage text is printed in two cases: to stdout for `help` or `--help`, and to stderr when
// there are no arguments.
const char* const kUsage
    = "usage: kestrune-system COMMAND\n"
      "  show                          the machine, Locations, VLANs and live state\n"
      "  attach BSD | detach BSD       plug an adapter in or out\n"
      "  link BSD up|down              take an adapter's link up or down\n"
      "  auth allow|deny|cancel|STATUS the answer to the next authorization\n"
      "  fault commit|apply TEXT|none  make every commit (or apply) fail with TEXT\n"
      "  reset                         replace everything by the sample machine\n"
      "The system root is $KESTRUNE_SYSTEM_ROOT, else ~/.local/share/Kestrune/system.\n";

// Messages carry names from the machine's files (adapters, paths, the files' own faults):
// escaped as a whole, the way show escapes each name.
int fail(const QString& message)
{
    // The whole message goes through `terminalText`, so names taken from the machine's files are
    // escaped before they reach the terminal. Every failure exits with status 1.
    QTextStream(stderr) << "kestrune-system: " << platform::terminalText(message) << '\n';
    return 1;
}

// An empty problem means success and gives exit status 0; otherwise the problem is printed and the
// result is 1.
int finish(const std::optional<QString>& problem)
{
    return problem ? fail(*problem) : 0;
}

int show(const SystemRoot& root)
{
    QString problem;
    const std::optional<QString> text = root.showText(&problem);
    if (!text)
        return fail(problem);
    QTextStream(stdout) << *text;
    return 0;
}

// Returns no value when `bsd` names an existing adapter. Otherwise it returns a message: the
// failure to read the adapters, or a sentence listing every adapter name.
std::optional<QString> knownAdapter(const SystemRoot& root, const QString& bsd)
{
    QString problem;
    const auto interfaces = root.interfaces(&problem);
    if (!interfaces)
        return problem;
    for (const auto& f : *interfaces)
        if (f.bsdName == bsd)
            return std::nullopt;
    QStringList names;
    for (const auto& f : *interfaces)
        names << f.bsdName;
    return QStringLiteral("there is no adapter ") + bsd + QStringLiteral(" (adapters: ")
        + names.join(QStringLiteral(", ")) + QStringLiteral(")");
}

int run(const QStringList& args)
{
    const SystemRoot root;
    // No arguments is a usage error (status 2 on stderr); asking for help succeeds (status 0 on
    // stdout).
    if (args.isEmpty() || args[0] == QLatin1String("help") || args[0] == QLatin1String("--help")) {
        std::fputs(kUsage, args.isEmpty() ? stderr : stdout);
        return args.isEmpty() ? 2 : 0;
    }
    const QString command = args[0];
    // `need(n)` requires exactly n arguments after the command, so extra words fall through to the
    // final error.
    const auto need = [&](int count) { return args.size() == count + 1; };
    if (command == QLatin1String("show") && need(0))
        return show(root);
    if (command == QLatin1String("reset") && need(0))
        return finish(root.reset());
    if ((command == QLatin1String("attach") || command == QLatin1String("detach")) && need(1)) {
        // Attach, detach and link first check the adapter name, so an unknown name fails before
        // the system root is changed.
        if (auto problem = knownAdapter(root, args[1]))
            return fail(*problem);
        return finish(root.setAttached(args[1], command == QLatin1String("attach")));
    }
    if (command == QLatin1String("link") && need(2)
        && (args[2] == QLatin1String("up") || args[2] == QLatin1String("down"))) {
        if (auto problem = knownAdapter(root, args[1]))
            return fail(*problem);
        return finish(root.setLinkUp(args[1], args[2] == QLatin1String("up")));
    }
    if (command == QLatin1String("auth") && need(1)) {
        const std::optional<int> status = platform::parseAuthorizationAnswer(args[1]);
        if (!status)
            return fail(
                QStringLiteral("the answer must be allow, deny, cancel or a status number, not ")
                + args[1]);
        return finish(root.setAuthorizationAnswer(*status));
    }
    if (command == QLatin1String("fault") && args.size() >= 3
        && (args[1] == QLatin1String("commit") || args[1] == QLatin1String("apply"))) {
        // Every word after the point is joined with single spaces into the fault text, and the
        // word `none` alone clears the fault instead.
        const QString text = args.mid(2).join(QLatin1Char(' '));
        const auto point = args[1] == QLatin1String("commit") ? platform::FaultPoint::Commit
                                                              : platform::FaultPoint::Apply;
        return finish(root.setFault(
            point, text == QLatin1String("none") ? std::nullopt : std::optional<QString>(text)));
    }
    return fail(QStringLiteral("unknown command or wrong arguments: ") + args.join(QLatin1Char(' '))
        + QStringLiteral(" (try kestrune-system help)"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // `mid(1)` drops the program name, leaving only the command and its arguments.
    return run(app.arguments().mid(1));
}
