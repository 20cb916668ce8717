/*
 * Builds the help page as a scroll area over one vertical column: a header of three labels, then
 * one titled block per entry of helpSections(), in which each text becomes a bullet and a
 * rich-text label made by helpTextHtml with the system fixed-width family for code spans.
 * HelpWindow keeps a single top-level HelpView behind a guarded pointer: show() creates it on the
 * first call and later only brings it forward, and window() hands that pointer back, null before
 * the first show or once the widget is destroyed.
 */
#include "shell/HelpView.h"

#include "shell/HelpText.h"
#include "shell/PanelLayout.h"
#include "shell/Theme.h"

#include "platform/Machine.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace
{

// Follows the middle dot at the end of versionLine().
const QString kMaker = QStringLiteral("the Kestrune makers");

} // namespace

HelpView::HelpView(QWidget* parent)
    : QScrollArea(parent)
{
    setMinimumSize(560, 520);
    // The column takes the viewport's width, so the labels wrap to the window rather than widening
    // the page.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The vertical bar is always shown, so the column's width, and with it the wrapping, does not
    // change as the bar would come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("helpColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(22);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->addWidget(header());
    for (const HelpSection& s : helpSections())
        layout->addWidget(section(s.title, s.texts));
    // Keeps the sections packed at the top when the window is taller than the help.
    layout->addStretch(1);
    setWidget(column);
}

QString HelpView::version()
{
    // A bundle with no short version shows the dash in the header.
    return platform::bundleShortVersion().value_or(QStringLiteral("—"));
}

QString HelpView::versionLine()
{
    return QStringLiteral("Version ") + version() + QStringLiteral(" · ") + kMaker;
}

QWidget* HelpView::header()
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(
        PanelLayout::makeLabel(QStringLiteral("Kestrune"), 26, QFont::Bold, std::nullopt, box));
    layout->addWidget(PanelLayout::makeLabel(QStringLiteral("Bulk VLAN management for macOS"), 13,
        QFont::Normal, Theme::Colour::secondary, box));
    layout->addWidget(
        PanelLayout::makeLabel(versionLine(), 11, QFont::Normal, Theme::Colour::tertiary, box));
    return box;
}

QWidget* HelpView::section(const QString& title, const QStringList& texts)
{
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(PanelLayout::makeLabel(title, 15, QFont::DemiBold, std::nullopt, box));
    // Looked up once per section and handed to every text of it.
    const QString code = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    for (const QString& text : texts) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel* bullet = PanelLayout::makeLabel(
            QStringLiteral("•"), 12, QFont::Normal, Theme::Colour::secondary, box);
        // The bullet stays one glyph wide beside its text.
        bullet->setWordWrap(false);
        // Our own fixed texts: the only rich text in the application.
        QLabel* body = PanelLayout::makeLabel({}, 12, QFont::Normal, std::nullopt, box);
        body->setTextFormat(Qt::RichText);
        body->setText(helpTextHtml(text, code));
        // Wide as the row allows, and only as tall as its wrapped text needs at that width.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
        policy.setHeightForWidth(true);
        body->setSizePolicy(policy);
        // Top-aligned, the bullet sits beside the first line of a text that wraps.
        row->addWidget(bullet, 0, Qt::AlignTop);
        row->addWidget(body, 1, Qt::AlignTop);
        layout->addLayout(row);
    }
    return box;
}

namespace
{
QPointer<QWidget> g_helpWindow;
} // namespace

void HelpWindow::show()
{
    if (!g_helpWindow) {
        // No parent: the help view is a window of its own.
        auto* window = new HelpView;
        // Closing only hides the window, so the next show() brings back the same one with its size
        // and scroll position.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setWindowTitle(QStringLiteral("Kestrune Help"));
        window->resize(620, 620);
        g_helpWindow = window;
    }
    g_helpWindow->show();
    g_helpWindow->raise();
    g_helpWindow->activateWindow();
}

QWidget* HelpWindow::window()
{
    // Converts the guarded pointer, null if no window was ever made or it has been destroyed.
    return g_helpWindow;
}
