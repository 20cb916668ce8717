#include "main/KestruneMain.h"

#include "platform/EnvironmentPaths.h"
#include "proof/DriveProof.h"
#include "proof/RenderProof.h"
#include "shell/DriveCare.h"
#include "shell/KestruneApp.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>

namespace KestruneMain
{

namespace
{

QStringList rawArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// Runs a proof mode with its own application object on the offscreen platform, which must
// be chosen before that object exists, then ends the process with the mode's status.
// The proof modes' output is their own lines; Qt's notes about the offscreen platform would
// only get in the way of a script reading them.
void quietMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        const QByteArray text = message.toLocal8Bit() + '\n';
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    }
}

template <typename Proof> [[noreturn]] void runProof(const Proof& proof, int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    int status = 1;
    {
        QApplication app(argc, argv);
        app.setApplicationName(QStringLiteral("Kestrune"));
        status = proof.run();
    }
    std::fflush(stdout);
    std::exit(status);
}

// A path the environment names that is not UTF-8 would have the application read and write
// other files than the user's. It does not start, and says why: on standard error, and in a
// window where it would have opened one.
[[noreturn]] void refuseToStart(const QString& problem, Mode mode, int argc, char** argv)
{
    const QByteArray line = "kestrune: " + problem.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    if (mode == Mode::windowed) {
        QApplication app(argc, argv);
        QMessageBox box(
            QMessageBox::Critical, QStringLiteral("Kestrune"), QString(), QMessageBox::Ok);
        box.setTextFormat(Qt::PlainText);
        box.setText(problem);
        box.exec();
    }
    std::exit(1);
}

} // namespace

ModeChoice chooseMode(const QStringList& arguments)
{
    ModeChoice choice;
    choice.care = !arguments.contains(QStringLiteral("--no-care"));
    if (arguments.contains(QStringLiteral("--render")))
        choice.mode = Mode::render;
    else if (arguments.contains(QStringLiteral("--drive-proof")))
        choice.mode = Mode::driveProof;
    return choice;
}

int main(int argc, char** argv)
{
    // Read before Qt sees them: the application object takes some arguments for itself.
    const QStringList arguments = rawArguments(argc, argv);
    const ModeChoice choice = chooseMode(arguments);
    if (choice.care)
        DriveCare::beginForThisApp();
    if (const auto problem = platform::environmentPathsProblem())
        refuseToStart(*problem, choice.mode, argc, argv);
    Views::handOver(views());
    if (const auto render = RenderProof::fromArguments(arguments))
        runProof(*render, argc, argv);
    if (const auto drive = DriveProof::fromArguments(arguments))
        runProof(*drive, argc, argv);
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Kestrune"));
    KestruneApp kestrune;
    return kestrune.exec();
}

} // namespace KestruneMain
