/*
 * Runs the built kestrune binary in a process of its own with --no-care and --render, then checks
 * its exit status, its report lines on standard output, its standard error and the picture it
 * writes. TempRoot supplies a throwaway system root for each test, and render() starts one process
 * and gathers what it gives back into a ProofRun. modelLines rebuilds in this process the three
 * model lines the report should hold, so they can be compared line by line. snapshot records every
 * entry under the root's folder, and comparing it before and after a run shows whether the run
 * changed anything there.
 */
#include "TempRoot.h"
#include "TestSupport.h"

#include "VLANKit/NetworkAuthorization.h"
#include "VLANKit/VLANStore.h"

#include "model/AppModel.h"
#include "model/ServiceEdit.h"
#include "proof/RenderProof.h"
#include "shell/ContentView.h"

#include "VLANKit/AddressPlan.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{

// status is −1 when the process did not exit normally; lines holds the non-empty standard-output
// lines; errors holds standard error byte for byte.
struct ProofRun {
    int status = -1;
    QStringList lines;
    QByteArray errors;
};

ProofRun render(const QStringList& arguments)
{
    const QString program = QStringLiteral(KESTRUNE_BIN_DIR "/kestrune");
    EXPECT_TRUE(QFileInfo::exists(program)) << "build the kestrune target first";
    QProcess process;
    // --no-care is always put first, so every run here has care off.
    process.start(program, QStringList{QStringLiteral("--no-care")} + arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    ProofRun run;
    // A crash or kill gives −1, which the tests tell apart from the 0, 1 and 2 a normal exit
    // returns.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // SkipEmptyParts drops the empty piece after the final newline, so a five-line report gives
    // five entries.
    run.lines = QString::fromUtf8(process.readAllStandardOutput())
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.errors = process.readAllStandardError();
    return run;
}

// What the report says of the model: the same machine read in this process.
QStringList modelLines()
{
    AppModel model;
    model.setIsPicture(true);
    model.reload(false);
    qsizetype adapters = 0;
    for (const auto& row : model.rows())
        adapters += row->source().kind == RowSource::Kind::adapter ? 1 : 0;
    QString ranking = QStringLiteral("render: ranking line — ") + model.rankingLine().text;
    // The offer is added only when there are risky VLANs, so the expected ranking line follows the
    // same rule.
    if (!model.riskyVLANs().isEmpty())
        ranking += QStringLiteral(" [Apply recommended order… offered]");
    // Lines two to four of the report; the name column width is cut toward zero by qint64, so
    // 216.7 would print as 216.
    return {QStringLiteral("render: location “") + model.selectedLocation() + QStringLiteral("”, ")
            + QString::number(adapters) + QStringLiteral(" adapters, ")
            + QString::number(model.vlanRows().size()) + QStringLiteral(" VLANs, name column ")
            + QString::number(qint64(model.nameColumnWidth())) + QStringLiteral(" pt"),
        QStringLiteral("render: projects folder — ")
            + ContentView::projectsFolder(QStringLiteral(KESTRUNE_BIN_DIR))
                  .value_or(QStringLiteral("none beside the app")),
        ranking};
}

// Every entry under a folder, by path: a file with its bytes, a folder marked as one.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    // Hidden and System entries are included, so no file under the folder escapes the comparison.
    QDirIterator walk(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        QFile file(path);
        // A folder, or a file that cannot be opened, is stored as "<folder>"; the QMap keeps paths
        // in order, so two snapshots compare path by path and byte by byte.
        entries.insert(path,
            walk.fileInfo().isDir() || !file.open(QIODevice::ReadOnly) ? QByteArray("<folder>")
                                                                       : file.readAll());
    }
    return entries;
}

// Each parameter is a surface, an appearance and the expected picture size; an invalid QSize means
// the size is not checked.
class RenderProofRun : public ::testing::TestWithParam<std::tuple<const char*, const char*, QSize>>
{
protected:
    // Made fresh for each test instance, so no run sees another's root or pictures.
    TempRoot root{QStringLiteral("shell/locations")};
    QTemporaryDir out;
};

} // namespace

TEST_P(RenderProofRun, DrawsTheSurfaceCleanly)
{
    const auto [surface, appearance, size] = GetParam();
    const QString path = out.filePath(
        QStringLiteral("%1-%2.png").arg(QLatin1String(surface), QLatin1String(appearance)));
    // 800×500 is asked for, yet the expected sizes are 1334×620 or 620×900, so what the picture
    // comes out as is set by the surface, not by these options.
    const ProofRun run = render({QStringLiteral("--render"), QLatin1String(surface), path,
        QStringLiteral("--appearance"), QLatin1String(appearance), QStringLiteral("--width"),
        QStringLiteral("800"), QStringLiteral("--height"), QStringLiteral("500")});
    ASSERT_EQ(run.status, 0) << run.lines.join(QLatin1Char('\n')).toStdString();
    // Five lines: the picture line, the three model lines, then the audit line.
    ASSERT_EQ(run.lines.size(), 5) << run.lines.join(QLatin1Char('\n')).toStdString();
    const QString sizeText = QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
    if (size.isValid()) {
        EXPECT_EQ(run.lines[0],
            QStringLiteral("render: ") + QLatin1String(surface) + QLatin1Char(' ') + sizeText
                + QLatin1Char(' ') + QLatin1String(appearance) + QStringLiteral(" → ") + path);
    }
    EXPECT_EQ(run.lines.mid(1, 3), modelLines());
    // The audit line must show at least one text field and zero cut short and zero at the edge,
    // while any number of pop-ups is allowed.
    static const QRegularExpression audit(QStringLiteral(
        "^render: [1-9][0-9]* text fields, [0-9]+ pop-ups, 0 cut short, 0 at the edge$"));
    EXPECT_TRUE(audit.match(run.lines[4]).hasMatch()) << run.lines[4].toStdString();
    // A successful run writes nothing to standard error.
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.toStdString();
    const QImage picture(path);
    ASSERT_FALSE(picture.isNull());
    if (size.isValid()) {
        EXPECT_EQ(picture.size(), size);
    }
}

INSTANTIATE_TEST_SUITE_P(FourSurfaces, RenderProofRun,
    ::testing::Values(std::tuple{"current", "dark", QSize(1334, 620)},
        std::tuple{"current", "light", QSize(1334, 620)},
        std::tuple{"add", "dark", QSize(1334, 620)}, std::tuple{"add", "light", QSize(1334, 620)},
        std::tuple{"rename", "dark", QSize()}, std::tuple{"rename", "light", QSize()},
        std::tuple{"help", "dark", QSize(620, 900)}, std::tuple{"help", "light", QSize(620, 900)}));

TEST(RenderProofRun, FailuresEndWithStatus1AndTheirLine)
{
    TempRoot root(QStringLiteral("shell/locations"));
    QTemporaryDir out;
    const QString png = out.filePath(QStringLiteral("x.png"));
    const struct {
        QStringList arguments;
        QString line;
    } table[] = {
        {{QStringLiteral("--render"), QStringLiteral("current"), png, QStringLiteral("--edit"),
             QStringLiteral("en99")},
            QStringLiteral("render: no row for en99")},
        {{QStringLiteral("--render"), QStringLiteral("import"), png},
            QStringLiteral("render: import needs --project FILE")},
        {{QStringLiteral("--render"), QStringLiteral("help"),
             out.filePath(QStringLiteral("no/such/dir/x.png"))},
            QStringLiteral("render: could not write ")
                + out.filePath(QStringLiteral("no/such/dir/x.png")) + QStringLiteral(" — ")},
        {{QStringLiteral("--render"), QStringLiteral("current"), png, QStringLiteral("--width"),
             QStringLiteral("inf")},
            QStringLiteral("render: the picture cannot be ")},
        {{QStringLiteral("--render"), QStringLiteral("add"), png, QStringLiteral("--height"),
             QStringLiteral("16385")},
            QStringLiteral("render: the picture cannot be ")},
        {{QStringLiteral("--render"), QStringLiteral("add"), png, QStringLiteral("--height"),
             QStringLiteral("nan")},
            QStringLiteral("render: the picture cannot be ")},
    };
    for (const auto& row : table) {
        const ProofRun run = render(row.arguments);
        EXPECT_EQ(run.status, 1) << row.arguments.join(' ').toStdString();
        ASSERT_FALSE(run.lines.isEmpty()) << row.arguments.join(' ').toStdString();
        // Only the start of the last line is compared, since some reasons are followed by more
        // text.
        EXPECT_TRUE(run.lines.last().startsWith(row.line)) << run.lines.last().toStdString();
    }
}

TEST(RenderProofRun, UsageGoesToStandardErrorWithStatus1)
{
    // Both are usage errors: one lacks the output path, the other capitalises the surface name.
    for (const QStringList& arguments :
        {QStringList{QStringLiteral("--render"), QStringLiteral("help")},
            QStringList{
                QStringLiteral("--render"), QStringLiteral("Help"), QStringLiteral("x.png")}}) {
        const ProofRun run = render(arguments);
        EXPECT_EQ(run.status, 1);
        // Usage goes to standard error alone, byte for byte the same as usageText, with nothing on
        // standard output.
        EXPECT_TRUE(run.lines.isEmpty());
        EXPECT_EQ(run.errors, RenderProof::usageText().toUtf8());
    }
}

TEST(RenderProofRun, APathFromTheEnvironmentThatIsNotUTF8StopsTheStart)
{
    TempRoot root(QStringLiteral("shell/locations"));
    QTemporaryDir out;
    const QString png = out.filePath(QStringLiteral("x.png"));
    // The root's parent folder, so entries beside the root are watched as well.
    const QString folder = QFileInfo(root.path()).path();
    const QMap<QString, QByteArray> before = snapshot(folder);
    // A trailing 0xff byte makes the path invalid as UTF-8.
    const QByteArray elsewhere = QFile::encodeName(folder) + "/named-\xff";
    const struct {
        const char* variable;
        QByteArray line;
    } cases[] = {
        {"KESTRUNE_SYSTEM_ROOT",
            "kestrune: KESTRUNE_SYSTEM_ROOT is not valid UTF-8; name the system root with a path "
            "in UTF-8.\n"},
        {"KESTRUNE_DEFAULTS",
            "kestrune: KESTRUNE_DEFAULTS is not valid UTF-8; name the defaults file with a path in "
            "UTF-8.\n"},
    };
    for (const auto& c : cases) {
        const QByteArray old = qgetenv(c.variable);
        // The child inherits this process's environment, so the variable is set only around one
        // run and then put back.
        qputenv(c.variable, elsewhere);
        const ProofRun run = render({QStringLiteral("--render"), QStringLiteral("current"), png});
        qputenv(c.variable, old);
        EXPECT_EQ(run.status, 1) << c.variable;
        EXPECT_TRUE(run.lines.isEmpty()) << c.variable;
        EXPECT_EQ(run.errors, c.line);
        // The start stops before anything is drawn: no picture, and no change under the folder.
        EXPECT_FALSE(QFileInfo::exists(png));
        EXPECT_EQ(snapshot(folder), before) << c.variable;
    }
}

TEST(RenderProofRun, AVeryLongNameKeepsThePictureWithinTheLargestSide)
{
    TempRoot root(QStringLiteral("shell/locations"));
    QString bsd;
    {
        NetworkAuthorization authorization;
        authorization.acquire();
        VLANStore store(authorization);
        bsd = store.createVLAN(
            10, QStringLiteral("10"), QStringLiteral("en5"), IPConfig::dhcp(), true);
        store.commit();
    }
    // Past the store's name rule, as another tool may leave it.
    testsupport::OutsideNames(root.file(QStringLiteral("preferences.json")))
        .renameDevice(bsd, QString(20000, QLatin1Char('W')));
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("long.png"));
    // The picture stands in for the screen: at its default width the name column stops where
    // the picture is full, and the name is cut short.
    ProofRun run = render({QStringLiteral("--render"), QStringLiteral("current"), path,
        QStringLiteral("--appearance"), QStringLiteral("dark")});
    // Any normal status up to 2 is accepted, since only the name column and the picture width are
    // checked here.
    ASSERT_LE(run.status, 2) << run.lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_GE(run.lines.size(), 2);
    // At the default width of 1340 the name column stops at 216 points.
    EXPECT_TRUE(run.lines[1].endsWith(QStringLiteral(", name column 216 pt")))
        << run.lines[1].toStdString();
    EXPECT_EQ(QImage(path).width(), 1340);
    // As wide a picture as can be made still holds it within the largest side.
    run = render({QStringLiteral("--render"), QStringLiteral("current"), path,
        QStringLiteral("--appearance"), QStringLiteral("dark"), QStringLiteral("--width"),
        QStringLiteral("16384")});
    ASSERT_LE(run.status, 2) << run.lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_GE(run.lines.size(), 2);
    // At width 16384 the column grows to 15260 points, and the height stays within 16384.
    EXPECT_TRUE(run.lines[1].endsWith(QStringLiteral(", name column 15260 pt")))
        << run.lines[1].toStdString();
    EXPECT_EQ(QImage(path).width(), 16384);
    EXPECT_LE(QImage(path).height(), 16384);
}

TEST(RenderProofRun, EverySurfaceLeavesTheSystemAndTheDefaultsAsTheyWere)
{
    TempRoot root(QStringLiteral("shell/locations"));
    QTemporaryDir out;
    // The address plan in its older form: a model that is not drawing would migrate it.
    platform::UserDefaults(root.defaultsPath())
        .set(AddressPlan::defaultsKey, QByteArray(R"({"prefix":"10.20","host":"7"})"));
    platform::UserDefaults(root.defaultsPath())
        .set(QStringLiteral("Kestrune.appearance"), QStringLiteral("light"));
    const QString project = out.filePath(QStringLiteral("show.json"));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(KESTRUNE_FIXTURES "/VLANKit/show-project.json"), project));
    const QString folder = QFileInfo(root.path()).path();
    const QMap<QString, QByteArray> before = snapshot(folder);
    // Checks that the defaults file is inside the watched folder, so a change to it would show.
    ASSERT_TRUE(before.contains(root.defaultsPath()));

    // One request for each of the ten surfaces, most with options that would change state if
    // anything were applied.
    const QList<QStringList> requests{
        {QStringLiteral("current"), QStringLiteral("--host"), QStringLiteral("23"),
            QStringLiteral("--edit"), QStringLiteral("vlan0"), QStringLiteral("--build-on"),
            QStringLiteral("en5")},
        {QStringLiteral("add"), QStringLiteral("--draft"), QStringLiteral("30,Lights,manual"),
            QStringLiteral("--location"), QStringLiteral("Automatic")},
        {QStringLiteral("new"), QStringLiteral("--name"), QStringLiteral("Show"),
            QStringLiteral("--adapters-only"), QStringLiteral("--switch-now")},
        {QStringLiteral("rename"), QStringLiteral("--name"), QStringLiteral("Other")},
        {QStringLiteral("order")},
        {QStringLiteral("reorder")},
        {QStringLiteral("import"), QStringLiteral("--project"), project, QStringLiteral("--host"),
            QStringLiteral("30")},
        {QStringLiteral("result"), QStringLiteral("--failed")},
        {QStringLiteral("more"), QStringLiteral("--sample-hardware")},
        {QStringLiteral("help"), QStringLiteral("--appearance"), QStringLiteral("light")},
    };
    for (const QStringList& request : requests) {
        const QString png = out.filePath(request.first() + QStringLiteral(".png"));
        const ProofRun run = render(
            QStringList{QStringLiteral("--render"), request.first(), png} + request.mid(1));
        // Any normal exit will do here, failures included; only a crash or kill counts against it.
        EXPECT_NE(run.status, -1) << request.join(' ').toStdString();
        // After every surface the whole folder, defaults included, must match the first snapshot.
        EXPECT_EQ(snapshot(folder), before) << request.join(' ').toStdString() << '\n'
                                            << run.lines.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(RenderProofRun, TheSizeIsReportedTruncatedAndIgnoredWhereItPlaysNoPart)
{
    TempRoot root(QStringLiteral("shell/locations"));
    QTemporaryDir out;
    const QString png = out.filePath(QStringLiteral("x.png"));
    const struct {
        QStringList options;
        QString size;
        QSize pixels;
    } table[] = {
        {{QStringLiteral("current"), png, QStringLiteral("--width"), QStringLiteral("1400.9"),
             QStringLiteral("--height"), QStringLiteral("700.5")},
            QStringLiteral(" 1400×700 "), QSize(1401, 701)},
        {{QStringLiteral("help"), png, QStringLiteral("--width"), QStringLiteral("nan"),
             QStringLiteral("--height"), QStringLiteral("inf")},
            QStringLiteral(" 620×900 "), QSize(620, 900)},
        {{QStringLiteral("help"), png, QStringLiteral("--height"), QStringLiteral("16385")},
            QStringLiteral(" 620×900 "), QSize(620, 900)},
    };
    for (const auto& row : table) {
        const ProofRun run = render(QStringList{QStringLiteral("--render")} + row.options);
        EXPECT_EQ(run.status, 0) << run.lines.join(QLatin1Char('\n')).toStdString();
        ASSERT_FALSE(run.lines.isEmpty());
        EXPECT_TRUE(run.lines.first().contains(row.size)) << run.lines.first().toStdString();
        EXPECT_EQ(QImage(png).size(), row.pixels);
    }
}

TEST(RenderProofRun, ReportLinesNameTheLocationAndTheProjectOnOneLine)
{
    TempRoot root(QStringLiteral("shell/locations"));
    testsupport::OutsideNames(root.file(QStringLiteral("preferences.json")))
        .renameLocation(QStringLiteral("Automatic"), QStringLiteral("Show\u202E\nA"));
    QTemporaryDir out;
    const QString png = out.filePath(QStringLiteral("x.png"));
    ProofRun run = render({QStringLiteral("--render"), QStringLiteral("current"), png});
    ASSERT_LE(run.status, 2) << run.lines.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(run.lines.size(), 5) << run.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(run.lines[1].startsWith(QStringLiteral("render: location “Show\\u{202e}\\x0aA”, ")))
        << run.lines[1].toStdString();

    // A project whose name holds the same: the line that says it opens no sheet is one line.
    const QString project = out.filePath(QStringLiteral("Tour\u202E\n.json"));
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"name\": \"x\", \"entries\": []}");
    file.close();
    // The file holds no entries, so import ends with status 1 and one line saying it opens no
    // sheet.
    run = render({QStringLiteral("--render"), QStringLiteral("import"), png,
        QStringLiteral("--project"), project});
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(run.lines.size(), 1) << run.lines.join(QLatin1Char('\n')).toStdString();
    // The file name in that line is escaped the same way, so the failure stays on one line.
    EXPECT_TRUE(run.lines[0].startsWith(QStringLiteral("render: ")
        + out.filePath(QStringLiteral("Tour\\u{202e}\\x0a.json"))
        + QStringLiteral(" opens no sheet")))
        << run.lines[0].toStdString();
    // The raw character never reaches any line.
    for (const QString& line : run.lines)
        EXPECT_FALSE(line.contains(QChar(0x202E)));
}

// A Location's name in the app's own sentences and the report's lines is cut where they are
// composed: the Add tab's note for a VLAN not in it keeps its words within the window, at the
// name rule's ceiling too, and the report line keeps its counts after a name of any length.
TEST(RenderProofRun, ALocationNameNeverPushesTheWordsAfterItAway)
{
    TempRoot root(QStringLiteral("shell/locations"));
    {
        NetworkAuthorization authorization;
        authorization.acquire();
        VLANStore store(authorization);
        // The VLAN's services are removed next, so the VLAN is not in the location and the Add tab
        // notes that.
        const QString bsd = store.createVLAN(
            1030, QStringLiteral("1030 - Lights"), QStringLiteral("en5"), IPConfig::dhcp(), true);
        for (const ServiceRecord& service : store.services())
            if (service.interfaceBSD == bsd)
                store.removeService(service.serviceID, service.name);
        store.commit();
    }
    QTemporaryDir out;
    const QString png = out.filePath(QStringLiteral("x.png"));
    QString name = QStringLiteral("Automatic");
    // Each length renames from the last name, with 255 and 2000 checking both sides of the rule's
    // limit.
    for (const qsizetype length : {150, 255, 2000}) {
        SCOPED_TRACE(length);
        const QString longer(length, u'W');
        // 2,000 is past the rule, as another tool may leave it.
        testsupport::OutsideNames(root.file(QStringLiteral("preferences.json")))
            .renameLocation(name, longer);
        name = longer;
        const ProofRun run = render({QStringLiteral("--render"), QStringLiteral("add"), png});
        ASSERT_GE(run.lines.size(), 5) << run.lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(run.status, 0) << run.lines.join(QLatin1Char('\n')).toStdString();
        static const QRegularExpression counts(QStringLiteral(
            "^render: location “W+…?”, [0-9]+ adapters, [0-9]+ VLANs, name column [0-9]+ pt$"));
        EXPECT_TRUE(counts.match(run.lines[1]).hasMatch()) << run.lines[1].toStdString();
    }
}
