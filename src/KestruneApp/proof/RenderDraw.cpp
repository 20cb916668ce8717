// The render proof's drawing: a picture-mode model, the surface's view framed in a window
// that is never shown, the PNG, the layout audit and the report lines.

#include "proof/LayoutAudit.h"
#include "proof/RenderProof.h"
#include "proof/ReportLine.h"

#include "model/AppModel.h"
#include "model/Draft.h"
#include "model/PictureStart.h"
#include "model/ServiceEdit.h"
#include "platform/Machine.h"
#include "shell/ContentView.h"
#include "shell/Frames.h"
#include "shell/HelpView.h"
#include "shell/ModelSheets.h"
#include "shell/OutsideText.h"
#include "shell/Pulse.h"
#include "shell/Theme.h"
#include "shell/ViewRegistry.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImageWriter>
#include <QLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{

// Larger pictures are refused: they would take gigabytes to draw.
constexpr double kLargestSide = 16384;

// How long each of the three settling passes lets the event loop run, in milliseconds. The
// picture waits as long as a screen would take to settle; a look at the laid-out widgets needs
// only the deferred work the views start, the longest an item view's relayout after a resize
// (100 ms).
constexpr int kPicturePause = 250;
constexpr int kSettlingPause = 120;

bool usableSide(double points)
{
    return std::isfinite(points) && points <= kLargestSide;
}

// A surface's size within the largest picture; the name column's ceiling keeps the main
// window within it, this keeps any other surface there too.
QSize capped(const QSize& size)
{
    return size.boundedTo(QSize(int(kLargestSide), int(kLargestSide)));
}

QString whole(double value)
{
    return QString::number(qint64(std::trunc(value)));
}

// What a surface gives to draw: the view and its size in points, or a failure already said.
struct Surface {
    QWidget* view = nullptr;
    QSizeF points;
    bool failed = false;
};

// The picture covers a size of fractional points with whole pixels; the report gives the size
// truncated.
QSize pixelsFor(const QSizeF& points)
{
    return capped(QSize(int(std::ceil(points.width())), int(std::ceil(points.height()))));
}

Surface failure(const QString& line)
{
    ReportLine::say(line);
    return {nullptr, {}, true};
}

HardwareCapabilities sampleHardware()
{
    HardwareCapabilities sample;
    sample.mtuRange = ClosedRange{1280, 1504};
    sample.activeMTU = 1500;
    const QList<QStringList> duplexes{{QStringLiteral("full-duplex")},
        {QStringLiteral("full-duplex"), QStringLiteral("flow-control")},
        {QStringLiteral("full-duplex"), QStringLiteral("flow-control"),
            QStringLiteral("energy-efficient-ethernet")}};
    for (const char* name : {"100baseTX", "1000baseT", "2500Base-T"})
        sample.speeds.append({QString::fromLatin1(name), duplexes});
    sample.activeSpeed = QStringLiteral("1000baseT");
    sample.activeDuplex = {QStringLiteral("full-duplex")};
    return sample;
}

QString sampleOutcome()
{
    return QStringLiteral(
        "Turned 1014 - Video Stream (DOCK) off.\nTurned 1018 - RF (DOCK) off.\n"
        "Turned 1021 - Music Dept (DOCK) off.\nTurned 1099 - Internet (DOCK) off.");
}

// A message given on the command line, as the model composes one: each line quoted.
QString quotedLines(const QString& message)
{
    QStringList lines = OutsideText::lines(message);
    for (QString& line : lines)
        line = TextRules::quoted(line);
    return lines.join(QLatin1Char('\n'));
}

ServiceEditPtr rowForDevice(const AppModel& model, const QString& device)
{
    for (const auto& row : model.rows()) {
        if (row->source().device == device)
            return row;
    }
    return nullptr;
}

} // namespace

class RenderDrawing
{
public:
    explicit RenderDrawing(const RenderProof& request)
        : m_request(request)
    {
    }

    // Makes the surface, frames it in a root and hands both to `then`, whose status it returns;
    // 1 when the surface cannot be made.
    int run(const std::function<int(QWidget* root, const QSizeF& points)>& then);
    // The picture, the audit and the report of a framed surface.
    int finish(QWidget* root, const QSizeF& points);
    // Shows the root at the surface's size and lets its layouts and deferred work run: three
    // times a layout pass and `pause` of the event loop, then a last layout pass.
    static void settle(QWidget* root, const QSizeF& points, int pause);

private:
    bool setUpModel();
    Surface makeSurface(QWidget* root);
    Surface mainWindow(QWidget* root);
    Surface sheet(QWidget* root, QWidget* view);
    // The sheet the model's state asks for, made the way the main window makes it.
    Surface modelSheet(QWidget* root, ModelSheets::Kind kind);
    Surface moreSurface(QWidget* root);
    void report(const QSizeF& points, const AuditResult& audit);

    const RenderProof& m_request;
    // Held before the model is made, so that its start-up writes nothing.
    PictureStart m_pictureStart;
    AppModel m_model;
};

int RenderProof::draw() const
{
    Pulse::setStill();
    Theme::applyAppearance(dark ? Appearance::dark : Appearance::light);
    RenderDrawing drawing(*this);
    return drawing.run(
        [&drawing](QWidget* root, const QSizeF& points) { return drawing.finish(root, points); });
}

int RenderProof::run() const
{
    return draw();
}

bool RenderProof::layOut(const std::function<void(QWidget* root)>& look) const
{
    Pulse::setStill();
    Theme::applyAppearance(dark ? Appearance::dark : Appearance::light);
    RenderDrawing drawing(*this);
    return drawing.run([&look](QWidget* root, const QSizeF& points) {
        RenderDrawing::settle(root, points, kSettlingPause);
        look(root);
        return 0;
    }) == 0;
}

int RenderDrawing::run(const std::function<int(QWidget* root, const QSizeF& points)>& then)
{
    if (!setUpModel())
        return 1;
    QWidget root;
    root.setAttribute(Qt::WA_DontShowOnScreen);
    root.setAutoFillBackground(true);
    root.setBackgroundRole(QPalette::Window);
    root.setWindowTitle(QStringLiteral("Kestrune"));
    const Surface surface = makeSurface(&root);
    if (surface.failed)
        return 1;
    auto* layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(surface.view, 0, Qt::AlignCenter);
    return then(&root, surface.points);
}

bool RenderDrawing::setUpModel()
{
    if (m_request.location)
        m_model.setPinnedLocation(*m_request.location);
    if (m_request.host) {
        AddressPlan plan = m_model.addressPlan();
        plan.host = *m_request.host;
        m_model.setAddressPlan(plan);
    }
    if (m_request.buildOn)
        m_model.setSelectedAdapter(*m_request.buildOn);
    // The picture stands in for the screen: a long name is cut short rather than widening it.
    m_model.setNameColumnLimit(ContentView::nameColumnLimitFor(std::max(1280.0, m_request.width)));
    m_model.reload(false);
    if (const auto& error = m_model.loadError()) {
        ReportLine::say(QStringLiteral("render: could not read the configuration — ")
            + OutsideText::fromOneLine(*error));
        return false;
    }
    return true;
}

Surface RenderDrawing::makeSurface(QWidget* root)
{
    using S = RenderProof::Surface;
    Views::Registry& views = Views::registry();
    // The sheets and popovers are drawn in the theme font at 13 points.
    if (m_request.surface != S::current && m_request.surface != S::add
        && m_request.surface != S::help)
        root->setFont(Theme::font(13));
    switch (m_request.surface) {
    case S::current:
    case S::add:
        return mainWindow(root);
    case S::rename:
        m_model.beginRenamingLocation();
        if (m_request.newName)
            m_model.setLocationNewName(*m_request.newName);
        return modelSheet(root, ModelSheets::Kind::renameLocation);
    case S::help: {
        auto* help = new HelpView(root);
        help->setFixedSize(620, 900);
        return {help, QSizeF(620, 900), false};
    }
    case S::newLocation:
        m_model.beginCreatingLocation();
        if (m_request.newName)
            m_model.setNewLocationName(*m_request.newName);
        if (m_request.adaptersOnly)
            m_model.setNewLocationStart(AppModel::LocationStart::adaptersOnly());
        if (m_request.switchNow)
            m_model.setSwitchToNewLocation(true);
        return modelSheet(root, ModelSheets::Kind::newLocation);
    case S::order:
        m_model.setOrderError(std::nullopt);
        m_model.setShowingServiceOrder(true);
        return modelSheet(root, ModelSheets::Kind::serviceOrder);
    case S::reorder:
        return sheet(root,
            views.orderConfirmation(
                m_model.recommendedOrderLines(), [] {}, [] {}, root));
    case S::import: {
        if (!m_request.project)
            return failure(QStringLiteral("render: import needs --project FILE"));
        m_model.loadProfile(*m_request.project);
        if (!m_model.pendingImport()) {
            const QString why = m_model.result() ? m_model.result()->message
                                                 : QStringLiteral("it has no addresses to re-host");
            return failure(QStringLiteral("render: ") + *m_request.project
                + QStringLiteral(" opens no sheet — ") + OutsideText::fromOneLine(why));
        }
        return modelSheet(root, ModelSheets::Kind::importProfile);
    }
    case S::result:
        m_model.setResult(AppModel::BuildResult::make(!m_request.failed,
            m_request.message ? quotedLines(*m_request.message) : sampleOutcome()));
        return modelSheet(root, ModelSheets::Kind::result);
    case S::more:
        return moreSurface(root);
    }
    Q_UNREACHABLE();
    return {};
}

Surface RenderDrawing::mainWindow(QWidget* root)
{
    // Checked before taking the largest: a size that is not a number would drop out of it.
    if (!usableSide(m_request.width) || !usableSide(m_request.height)) {
        return failure(QStringLiteral("render: the picture cannot be ")
            + QString::number(m_request.width) + QStringLiteral("×")
            + QString::number(m_request.height)
            + QStringLiteral(" — width and height must be finite and at most 16384"));
    }
    const bool add = m_request.surface == RenderProof::Surface::add;
    m_model.setTab(add ? AppTab::add : AppTab::current);
    if (!m_request.drafts.isEmpty()) {
        QList<DraftPtr> rows;
        for (const QString& argument : m_request.drafts) {
            if (auto row = RenderProof::draft(argument, m_model.addressPlan()))
                rows.append(DraftPtr(row.release()));
        }
        m_model.setDrafts(rows);
    }
    if (m_request.edit) {
        const ServiceEditPtr row = rowForDevice(m_model, *m_request.edit);
        if (!row)
            return failure(QStringLiteral("render: no row for ") + *m_request.edit);
        row->setMode(row->mode() == IPMode::manual ? IPMode::dhcp : IPMode::manual);
        row->modeChanged(m_model.addressPlan());
    }
    const double w = std::max({1280.0, m_request.width, m_model.nameColumnWidth() + 1124});
    const double h = std::max(620.0, m_request.height);
    auto* view = new ContentView(m_model, root);
    view->setMinimumSize(0, 0);
    view->setFixedSize(pixelsFor(QSizeF(w, h)));
    return {view, QSizeF(w, h), false};
}

Surface RenderDrawing::sheet(QWidget* root, QWidget* view)
{
    (void)root;
    const QSize size = capped(fittingSize(view));
    view->setFixedSize(size);
    return {view, QSizeF(size), false};
}

Surface RenderDrawing::modelSheet(QWidget* root, ModelSheets::Kind kind)
{
    QWidget* view = ModelSheets::make(kind, m_model, root);
    if (!view)
        return failure(QStringLiteral("render: the model asks for no ")
            + RenderProof::name(m_request.surface) + QStringLiteral(" sheet"));
    return sheet(root, view);
}

Surface RenderDrawing::moreSurface(QWidget* root)
{
    ServiceEditPtr row;
    if (m_request.edit) {
        row = rowForDevice(m_model, *m_request.edit);
        if (!row)
            return failure(QStringLiteral("render: no row for ") + *m_request.edit);
    } else {
        const auto vlans = m_model.vlanRows();
        for (const auto& candidate : vlans) {
            if (!row && candidate->hasMoreSettings())
                row = candidate;
        }
        if (!row && !vlans.isEmpty())
            row = vlans.first();
        for (const auto& candidate : m_model.rows()) {
            if (!row && candidate->source().kind == RowSource::Kind::adapter)
                row = candidate;
        }
        if (!row)
            return failure(QStringLiteral("render: no row to show More… for"));
    }
    if (m_request.sampleHardware) {
        row->setOffers(sampleHardware());
        row->setSpeed(QStringLiteral("1000baseT"));
        row->setDuplex({QStringLiteral("full-duplex"), QStringLiteral("flow-control"),
            QStringLiteral("energy-efficient-ethernet")});
    }
    return sheet(root,
        Views::registry().moreSettings(
            row, m_model.selectedLocation(), [] {}, [](const PlannedChange&) {}, root));
}

void RenderDrawing::settle(QWidget* root, const QSizeF& points, int pause)
{
    root->resize(pixelsFor(points));
    root->show();
    for (int i = 0; i < 3; ++i) {
        if (QLayout* layout = root->layout())
            layout->activate();
        QEventLoop wait;
        QTimer::singleShot(pause, &wait, &QEventLoop::quit);
        wait.exec();
    }
    if (QLayout* layout = root->layout())
        layout->activate();
}

int RenderDrawing::finish(QWidget* root, const QSizeF& points)
{
    settle(root, points, kPicturePause);
    const QSize size = pixelsFor(points);
    const QPixmap bitmap = root->grab(QRect(QPoint(), size));
    if (bitmap.isNull()) {
        ReportLine::say(QStringLiteral("render: could not make a bitmap"));
        return 1;
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!bitmap.toImage().save(&buffer, "PNG") || png.isEmpty()) {
        ReportLine::say(QStringLiteral("render: could not encode the PNG"));
        return 1;
    }
    QFile file(m_request.output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size()
        || !file.flush()) {
        ReportLine::say(QStringLiteral("render: could not write ") + m_request.output
            + QStringLiteral(" — ") + file.errorString());
        return 1;
    }
    file.close();
    const AuditResult audit = textControls(root);
    report(points, audit);
    return audit.clipped.isEmpty() && audit.atEdge.isEmpty() && audit.overlapping.isEmpty() ? 0 : 2;
}

void RenderDrawing::report(const QSizeF& points, const AuditResult& audit)
{
    ReportLine::say(QStringLiteral("render: ") + RenderProof::name(m_request.surface)
        + QLatin1Char(' ') + whole(points.width()) + QStringLiteral("×") + whole(points.height())
        + QLatin1Char(' ') + (m_request.dark ? QStringLiteral("dark") : QStringLiteral("light"))
        + QStringLiteral(" → ") + m_request.output);
    qsizetype adapters = 0;
    for (const auto& row : m_model.rows())
        adapters += row->source().kind == RowSource::Kind::adapter ? 1 : 0;
    // The Location's name is cut where the line is composed, so the counts after it always
    // show; read back from its one-line form, as a finding is, since the line escapes it once.
    const QString location
        = OutsideText::fromOneLine(OutsideText::sentence(u"%1", {m_model.selectedLocation()}));
    ReportLine::say(QStringLiteral("render: location “") + location + QStringLiteral("”, ")
        + QString::number(adapters) + QStringLiteral(" adapters, ")
        + QString::number(m_model.vlanRows().size()) + QStringLiteral(" VLANs, name column ")
        + whole(m_model.nameColumnWidth()) + QStringLiteral(" pt"));
    const auto folder = ContentView::projectsFolder(platform::bundlePath());
    ReportLine::say(QStringLiteral("render: projects folder — ")
        + folder.value_or(QStringLiteral("none beside the app")));
    QString ranking = QStringLiteral("render: ranking line — ") + m_model.rankingLine().text;
    if (!m_model.riskyVLANs().isEmpty())
        ranking += QStringLiteral(" [Apply recommended order… offered]");
    ReportLine::say(ranking);
    ReportLine::say(QStringLiteral("render: ") + QString::number(audit.fields)
        + QStringLiteral(" text fields, ") + QString::number(audit.popups)
        + QStringLiteral(" pop-ups, ") + QString::number(audit.clipped.size())
        + QStringLiteral(" cut short, ") + QString::number(audit.atEdge.size())
        + QStringLiteral(" at the edge"));
    // A finding quotes what a control shows, a name already in its one-line form: read back
    // first, so the report line escapes it once and shows it as the control does.
    for (const QString& finding : audit.clipped)
        ReportLine::say(QStringLiteral("render: CUT SHORT — ") + OutsideText::fromOneLine(finding));
    for (const QString& finding : audit.atEdge)
        ReportLine::say(
            QStringLiteral("render: AT THE EDGE — ") + OutsideText::fromOneLine(finding));
    for (const QString& finding : audit.overlapping)
        ReportLine::say(
            QStringLiteral("render: ROWS OVERLAP — ") + OutsideText::fromOneLine(finding));
}
