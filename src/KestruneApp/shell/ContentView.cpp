/*
 * Builds the main window's view from a bar, a divider and a stack of two tab pages, and keeps them
 * in step with the model: tab, existing configuration, drafts and name-width signals each trigger
 * a refresh. Each tab page starts as an empty placeholder and is swapped for a registry-made view
 * on its first visit. The first show fits the name column to the screen, starts the model's read
 * and watching, and applies the stored appearance. The static helpers derive the tab title, file
 * names and widths.
 */
#include "shell/ContentView.h"

#include "VLANKit/TextRules.h"
#include "model/AppModel.h"
#include "model/Draft.h"
#include "platform/Machine.h"
#include "platform/UserDefaults.h"
#include "shell/BarControls.h"
#include "shell/ColumnGrid.h"
#include "shell/Frames.h"
#include "shell/LocationRow.h"
#include "shell/RenameLocationSheet.h"
#include "shell/Separators.h"
#include "shell/Symbols.h"
#include "shell/ViewRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

const QString ContentView::appearanceKey = QStringLiteral("Kestrune.appearance");

ContentView::ContentView(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setFont(Theme::font(13));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeBar());
    column->addWidget(makeDivider(this));
    column->addWidget(makeTabArea(), 1);

    // A tab change moves the picker and button visibility in the bar as well as the shown page.
    connect(&model, &AppModel::tabChanged, this, [this] {
        refreshBar();
        refreshTab();
    });
    connect(&model, &AppModel::existingChanged, this, &ContentView::refreshBar);
    // A new drafts list brings new Draft objects, so they are connected before the count in the
    // bar is refreshed.
    connect(&model, &AppModel::draftsChanged, this, [this] {
        watchDrafts();
        refreshBar();
    });
    connect(&model, &AppModel::nameColumnWidthChanged, this, &ContentView::refreshMinimumSize);
    addSheetSlots();
    watchDrafts();
    refreshBar();
    refreshTab();
    refreshMinimumSize();
}

std::optional<QString> ContentView::projectsFolder(const QString& bundlePath)
{
    // cleanPath drops a trailing slash, so path() gives the bundle's parent: "/Apps/Kestrune.app/"
    // leads to "/Apps/Kestrune Projects".
    const QString beside = QFileInfo(QDir::cleanPath(bundlePath)).path();
    const QString folder = beside + QStringLiteral("/Kestrune Projects");
    if (QFileInfo(folder).isDir())
        return folder;
    return std::nullopt;
}

QString ContentView::addTabTitle(qsizetype buildable)
{
    if (buildable == 0)
        return QStringLiteral("Add VLANs");
    return QStringLiteral("Add VLANs · ") + QString::number(buildable);
}

QString ContentView::proposedFileName(const QString& location)
{
    // A Location's name may hold any character; a file name may not hold a path separator
    // or anything that changes how a line is drawn, and must not be "." or "..".
    QString safe;
    // Walking UCS-4 code points keeps a surrogate pair whole rather than testing its halves apart.
    for (const char32_t c : location.toUcs4()) {
        const bool unsafe
            = c == U'/' || c == U'\\' || c == U':' || TextRules::isControlCharacter(c);
        if (unsafe)
            safe.append(QLatin1Char('-'));
        else
            safe.append(QString::fromUcs4(&c, 1));
    }
    // " ../a:b " becomes " ..-a-b ", is trimmed to "..-a-b", loses its leading dots as "-a-b", and
    // is returned as "-a-b.json".
    safe = safe.trimmed();
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    // A name of only spaces or dots ends empty here.
    if (safe.isEmpty())
        safe = QStringLiteral("project");
    return safe + QStringLiteral(".json");
}

Appearance ContentView::storedAppearance()
{
    const QVariant stored = platform::UserDefaults::standard().object(appearanceKey);
    // Any value appearanceFromRawValue does not recognise, a missing one included, reads as
    // system.
    return appearanceFromRawValue(stored.toString()).value_or(Appearance::system);
}

int ContentView::minimumWidthFor(double nameColumnWidth)
{
    // A 100.3-point name column gives max(101 + 1124, 1280) = 1280; a 200-point one gives 1324.
    return qMax(int(std::ceil(nameColumnWidth)) + 1124, 1280);
}

QWidget* ContentView::makeBar()
{
    auto* bar = new BarBackground(this);
    m_bar = bar;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(ColumnGrid::inset, 12, ColumnGrid::inset, 12);
    row->setSpacing(12);
    // The second title starts with no count; refreshBar sets the real one.
    m_tabPicker = new SegmentedControl({QStringLiteral("Current"), addTabTitle(0)}, bar);
    m_tabPicker->setToolTip(
        QStringLiteral("Current: what the Location holds now. Add VLANs: VLANs to build into it."));
    m_locationRow = new LocationRow(m_model, bar);
    m_save = new QPushButton(
        Symbols::icon(QStringLiteral("square.and.arrow.up")), QStringLiteral("Save Project…"), bar);
    m_save->setToolTip(QStringLiteral("Save this Mac's VLAN configuration to a file"));
    m_open = new QPushButton(Symbols::icon(QStringLiteral("square.and.arrow.down")),
        QStringLiteral("Open Project…"), bar);
    m_open->setToolTip(QStringLiteral("Fill the build rows from a saved project"));
    m_refresh = new QPushButton(
        Symbols::icon(QStringLiteral("arrow.clockwise")), QStringLiteral("Refresh"), bar);
    // A wider icon box leaves room between the symbol and the title.
    for (QPushButton* button : {m_save, m_open, m_refresh})
        button->setIconSize(QSize(20, 14));
    m_appearance = new AppearanceButton(bar);
    m_appearance->setChoice(storedAppearance());

    row->addWidget(m_tabPicker, 0, Qt::AlignBottom);
    row->addWidget(m_locationRow, 0, Qt::AlignBottom);
    row->addStretch(1);
    for (QWidget* item : {static_cast<QWidget*>(m_save), static_cast<QWidget*>(m_open),
             static_cast<QWidget*>(m_refresh), static_cast<QWidget*>(m_appearance)})
        row->addWidget(item, 0, Qt::AlignBottom);

    // Only user picks reach the model: refreshBar's setCurrentIndex does not emit activated, so
    // the model's tabChanged does not loop back here.
    connect(m_tabPicker, &SegmentedControl::activated, this,
        [this](int index) { m_model.setTab(index == 0 ? AppTab::current : AppTab::add); });
    connect(m_save, &QPushButton::clicked, this, &ContentView::saveProfile);
    connect(m_open, &QPushButton::clicked, this, &ContentView::openProfile);
    connect(m_refresh, &QPushButton::clicked, this, [this] { m_model.reload(false); });
    connect(m_appearance, &AppearanceButton::chosen, this, &ContentView::setAppearance);
    return bar;
}

QWidget* ContentView::makeTabArea()
{
    m_tabs = new QStackedWidget(this);
    // Two placeholders fix the pages at indexes 0 and 1, which refreshTab maps to the two tabs.
    m_tabs->addWidget(new QWidget(m_tabs));
    m_tabs->addWidget(new QWidget(m_tabs));
    return m_tabs;
}

QWidget* ContentView::makeTabView(AppTab tab)
{
    Views::Registry& views = Views::registry();
    // Current uses the registry's currentView factory; any other tab uses addView.
    const auto& make = tab == AppTab::current ? views.currentView : views.addView;
    return make(m_model, m_tabs);
}

// Build rows that are not blank are counted afresh as they are typed: each row of a new list
// is watched once, not on every keystroke.
void ContentView::watchDrafts()
{
    // UniqueConnection keeps drafts still present from an earlier list from being connected twice.
    for (const auto& draft : m_model.drafts())
        connect(draft.get(), &Draft::changed, this, &ContentView::refreshBar, Qt::UniqueConnection);
}

void ContentView::refreshBar()
{
    const bool onCurrent = m_model.tab() == AppTab::current;
    // Set on every refresh, so typing in a build row updates the count.
    m_tabPicker->setTitle(1, addTabTitle(m_model.buildableCount()));
    m_tabPicker->setCurrentIndex(onCurrent ? 0 : 1);
    m_save->setVisible(onCurrent);
    // Save is shown only on the Current tab and enabled only while the existing configuration is
    // not empty.
    m_save->setEnabled(!m_model.existing().isEmpty());
    m_open->setVisible(!onCurrent);
}

void ContentView::refreshTab()
{
    // A tab's view is made when the tab is first shown and kept from then on.
    const int index = m_model.tab() == AppTab::current ? 0 : 1;
    // Inserting at `index` pushes the placeholder to index + 1; removing it restores the two-page
    // order. removeWidget only detaches it, so deleteLater frees it.
    if (!m_made[index]) {
        m_made[index] = true;
        QWidget* empty = m_tabs->widget(index);
        m_tabs->insertWidget(index, makeTabView(index == 0 ? AppTab::current : AppTab::add));
        m_tabs->removeWidget(empty);
        empty->deleteLater();
    }
    m_tabs->setCurrentIndex(index);
}

void ContentView::refreshMinimumSize()
{
    // The minimum height is a fixed 620 points.
    setMinimumSize(minimumWidthFor(m_model.nameColumnWidth()), 620);
}

void ContentView::fitNameColumnToScreen()
{
    // A long name must not make the window wider than the screen it is on: the name column
    // stops where the window at its narrowest, frame included, fills the screen's width.
    const QScreen* shownOn = screen();
    if (!shownOn)
        return;
    // Room is the screen's available width less what the window adds around this view: on a
    // 1920-point screen with no extra chrome or frame, 1920 leaves a name column limit of 796.
    int room = shownOn->availableGeometry().width() - (window()->width() - width());
    if (const QWindow* handle = window()->windowHandle())
        room -= handle->frameMargins().left() + handle->frameMargins().right();
    m_model.setNameColumnLimit(nameColumnLimitFor(room));
}

void ContentView::setAppearance(Appearance appearance)
{
    // The choice is stored before it is applied, so storedAppearance reads it on the next first
    // show.
    platform::UserDefaults::standard().set(appearanceKey, rawValue(appearance));
    m_appearance->setChoice(appearance);
    Theme::applyAppearance(appearance);
}

void ContentView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Everything below runs on the first show only.
    if (m_appeared)
        return;
    m_appeared = true;
    // In picture mode the render proof has read the configuration and chosen the
    // appearance itself.
    if (m_model.isPicture())
        return;
    fitNameColumnToScreen();
    // Re-fits when the window moves to another screen of a different width.
    if (QWindow* handle = window()->windowHandle())
        connect(handle, &QWindow::screenChanged, this, &ContentView::fitNameColumnToScreen);
    m_model.reload(false);
    m_model.startWatching();
    // Applied only after the model has started reading, and skipped in picture mode with the rest.
    Theme::applyAppearance(storedAppearance());
}
