#include "proof/DriveProof.h"

#include "CDriveEnd/DriveEnd.h"
#include "proof/RenderProof.h"
#include "proof/ReportLine.h"
#include "shell/DriveCare.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

QString answer(const std::optional<bool>& value)
{
    if (!value)
        return QStringLiteral("not said");
    return *value ? QStringLiteral("yes") : QStringLiteral("no");
}

} // namespace

std::optional<DriveProof> DriveProof::fromArguments(const QStringList& arguments)
{
    if (!arguments.contains(QStringLiteral("--drive-proof")))
        return std::nullopt;
    DriveProof proof;
    proof.noCare = arguments.contains(QStringLiteral("--no-care"));
    const qsizetype at = arguments.indexOf(QStringLiteral("--work"));
    if (at >= 0 && at + 1 < arguments.size())
        proof.work = QFileInfo(arguments.at(at + 1)).absoluteFilePath();
    return proof;
}

int DriveProof::run() const
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const QString bundle = QCoreApplication::applicationDirPath();
    ReportLine::say(QStringLiteral("drive-proof: running from ") + bundle);
    if (const auto facts = DriveCare::VolumeFacts::read(bundle)) {
        ReportLine::say(QStringLiteral("drive-proof: volume ") + facts->volume
            + QStringLiteral(" — internal ") + answer(facts->isInternal)
            + QStringLiteral(", removable ") + answer(facts->isRemovable)
            + QStringLiteral(", ejectable ") + answer(facts->isEjectable)
            + QStringLiteral(", can be taken away ") + answer(facts->canBeTakenAway()));
    }
    if (noCare) {
        kestrune_end_on_bus_error();
        ReportLine::say(QStringLiteral("drive-proof: no care taken"));
    } else if (const auto& care = DriveCare::current()) {
        ReportLine::say(
            QStringLiteral("drive-proof: closes when pulled ") + answer(care->closesWhenPulled));
    } else {
        ReportLine::say(QStringLiteral("drive-proof: not on a drive that can go"));
    }
    // SIGUSR1 no longer ends the process: its handler only wakes the main loop, and signals
    // that arrive before the loop gets to them make one work step.
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
    QSocketNotifier source(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&source, &QSocketNotifier::activated, [this, &source] {
        char drain[64];
        while (::read(g_signalPipe[0], drain, sizeof drain) > 0) { }
        // The render waits in event loops of its own: signals arriving meanwhile stay in the
        // pipe and wake the source once the step is over, for one further step.
        source.setEnabled(false);
        workStep();
        source.setEnabled(true);
    });
    // The render's own window closing must not end the main loop.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    ReportLine::say(QStringLiteral("drive-proof: ready"));
    QCoreApplication::exec();
    return 0;
}

void DriveProof::workStep() const
{
    if (!work)
        return;
    const QStringList arguments{
        QStringLiteral("Kestrune"), QStringLiteral("--render"), QStringLiteral("current"), *work};
    const auto render = RenderProof::fromArguments(arguments);
    const int status = render ? render->run() : -1;
    ReportLine::say(QStringLiteral("drive-proof: work done, status ") + QString::number(status));
}
