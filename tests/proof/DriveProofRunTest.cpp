// The drive proof run as a person runs it: the built binary in a process of its own, sent
// SIGUSR1 while it waits, its lines read as they come.

#include "TempRoot.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace
{

// Printed once the proof waits for signals; waitFor blocks on it before any signal is sent, and
// served() takes every line after it.
const QString kReady = QStringLiteral("drive-proof: ready");

// The last line of each step: status 0 when the work was written and 1 when it could not be, as
// the tests below expect.
QString workDone(int status)
{
    return QStringLiteral("drive-proof: work done, status ") + QString::number(status);
}

// One drive proof process; killed when the test is over, since it never ends by itself.
class DriveProofProcess
{
public:
    // --drive-proof always goes first; EXPECT rather than ASSERT lets a failed start reach a
    // waitFor that then returns false.
    explicit DriveProofProcess(const QStringList& arguments)
    {
        const QString program = QStringLiteral(KESTRUNE_BIN_DIR "/kestrune");
        EXPECT_TRUE(QFileInfo::exists(program)) << "build the kestrune target first";
        m_process.start(program, QStringList{QStringLiteral("--drive-proof")} + arguments);
        EXPECT_TRUE(m_process.waitForStarted(30000));
    }
    ~DriveProofProcess()
    {
        // The proof never ends by itself, so it is killed, then waited for up to 30 s so it does
        // not outlive the test.
        m_process.kill();
        m_process.waitForFinished(30000);
    }

    // SIGUSR1 is what asks the waiting proof for a step.
    void signal() { ::kill(pid_t(m_process.processId()), SIGUSR1); }
    bool running() const { return m_process.state() == QProcess::Running; }

    // Reads lines until `count` of them equal to `line` have come, or the time is up.
    bool waitFor(const QString& line, qsizetype count = 1, int milliseconds = 90000)
    {
        // Counts every line read so far, so lines taken before the call count too:
        // waitFor(workDone(0), 2) returns at once if both are already in.
        while (lines.count(line) < count) {
            // False on timeout and also once the process has ended, so a proof that dies makes the
            // wait fail rather than hang.
            if (!m_process.waitForReadyRead(milliseconds))
                return false;
            take();
        }
        return true;
    }
    // Reads what comes within the given time.
    void settle(int milliseconds)
    {
        // Returns only after a whole quiet period, so it catches late lines that would show an
        // extra step.
        while (m_process.waitForReadyRead(milliseconds))
            take();
    }
    QString text() const { return lines.join(QLatin1Char('\n')); }

    QStringList lines;

private:
    void take()
    {
        // Whole lines move into lines; bytes after the last newline stay in m_partial until a
        // later read ends them, so a line split across two reads comes out whole.
        m_partial += m_process.readAllStandardOutput();
        qsizetype end = 0;
        while ((end = m_partial.indexOf('\n')) >= 0) {
            lines.append(QString::fromUtf8(m_partial.left(end)));
            m_partial.remove(0, end + 1);
        }
    }

    QProcess m_process;
    QByteArray m_partial;
};

// The lines after "ready".
QStringList served(const DriveProofProcess& proof)
{
    // indexOf gives −1 when ready never came, and mid(0) then returns every line.
    return proof.lines.mid(proof.lines.indexOf(kReady) + 1);
}

} // namespace

TEST(DriveProofRun, SignalsDuringARenderGiveOneFurtherStepAndTheProofServesOn)
{
    TempRoot root(QStringLiteral("shell/locations"));
    QTemporaryDir out;
    const QString work = out.filePath(QStringLiteral("work.png"));
    DriveProofProcess proof({QStringLiteral("--no-care"), QStringLiteral("--work"), work});
    ASSERT_TRUE(proof.waitFor(kReady)) << proof.text().toStdString();
    EXPECT_EQ(proof.lines.first(),
        QStringLiteral("drive-proof: running from ") + QStringLiteral(KESTRUNE_BIN_DIR));
    // Relies on ready being the last line read so far; the line before it says whether care is
    // taken.
    EXPECT_EQ(proof.lines.at(proof.lines.size() - 2), QStringLiteral("drive-proof: no care taken"));

    proof.signal();
    // A render waits three quarters of a second at least: these two come while it runs.
    QThread::msleep(300);
    proof.signal();
    proof.signal();
    // Three signals, yet exactly two done lines: the first starts a render, and the two sent 300
    // ms later fold into a single further step.
    ASSERT_TRUE(proof.waitFor(workDone(0), 2)) << proof.text().toStdString();
    proof.settle(2000);
    EXPECT_TRUE(proof.running());

    const QStringList lines = served(proof);
    // 12 lines: two steps of six, the second repeating the first line for line and ending with its
    // done line.
    ASSERT_EQ(lines.size(), 12) << proof.text().toStdString();
    const QStringList first = lines.mid(0, 6);
    EXPECT_EQ(lines.mid(6), first);
    EXPECT_TRUE(first[0].startsWith(QStringLiteral("render: current ")));
    EXPECT_TRUE(first[0].endsWith(QStringLiteral(" dark → ") + work)) << first[0].toStdString();
    EXPECT_EQ(first[5], workDone(0));
    EXPECT_TRUE(QFileInfo(work).size() > 0);
}

TEST(DriveProofRun, AFailingRenderGivesStatus1AndTheNextSignalStillWorks)
{
    TempRoot root(QStringLiteral("shell/locations"));
    QTemporaryDir out;
    QFile file(out.filePath(QStringLiteral("a-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The work path lies under a plain file, so no folder can hold it and each write fails.
    const QString work = file.fileName() + QStringLiteral("/work.png");
    DriveProofProcess proof({QStringLiteral("--no-care"), QStringLiteral("--work"), work});
    ASSERT_TRUE(proof.waitFor(kReady)) << proof.text().toStdString();
    for (qsizetype step = 1; step <= 2; ++step) {
        proof.signal();
        // step also serves as the count, so the second pass waits for a second status-1 line,
        // showing the proof still answers after a failure.
        ASSERT_TRUE(proof.waitFor(workDone(1), step)) << proof.text().toStdString();
        const QString failure = proof.lines.at(proof.lines.size() - 2);
        EXPECT_TRUE(failure.startsWith(
            QStringLiteral("render: could not write ") + work + QStringLiteral(" — ")))
            << failure.toStdString();
    }
    proof.settle(1000);
    EXPECT_TRUE(proof.running());
    // 4: two failing steps, each a failure line then its done line.
    EXPECT_EQ(served(proof).size(), 4) << proof.text().toStdString();
}

TEST(DriveProofRun, WithCareOnTheStartUpVolumeNothingCanGoAndWithoutWorkSignalsDoNothing)
{
    TempRoot root(QStringLiteral("shell/locations"));
    DriveProofProcess proof({});
    ASSERT_TRUE(proof.waitFor(kReady)) << proof.text().toStdString();
    // Room for at least the care line before ready, which the next check reads at size − 2.
    ASSERT_GE(proof.lines.size(), 3);
    EXPECT_EQ(proof.lines.at(proof.lines.size() - 2),
        QStringLiteral("drive-proof: not on a drive that can go"));
    proof.signal();
    proof.settle(1500);
    EXPECT_TRUE(proof.running());
    // Without --work a signal gives no step, so nothing follows ready.
    EXPECT_TRUE(served(proof).isEmpty()) << proof.text().toStdString();
}
