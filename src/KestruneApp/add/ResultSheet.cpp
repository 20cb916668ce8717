#include "add/ResultSheet.h"

#include "shell/LineList.h"
#include "shell/OutsideText.h"
#include "shell/Theme.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

QStringList ResultSheet::lines(const QString& message)
{
    // A message may quote a name of any length: only what a sheet can show is measured.
    return OutsideText::lines(message);
}

double ResultSheet::width(const QStringList& lines)
{
    double candidate = 44;
    if (!lines.isEmpty()) {
        const QFontMetricsF metrics(Theme::font(13));
        double widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, std::ceil(metrics.horizontalAdvance(line)));
        candidate = widest + 40 + 4;
    }
    return std::min(680.0, std::max(360.0, candidate));
}

namespace
{

// The sheet grows with its message, but never past the screen: beyond that the lines scroll
// and "OK" stays in reach.
int tallestMessage(const QWidget* sheet)
{
    const QScreen* screen = sheet->screen() ? sheet->screen() : QGuiApplication::primaryScreen();
    const int available = screen ? screen->availableGeometry().height() : 0;
    return std::max(600, available - 200);
}

} // namespace

ResultSheet::ResultSheet(
    const AppModel::BuildResult& result, std::function<void()> dismiss, QWidget* parent)
    : PanelLayout(int(width(lines(result.message))), headOnly(), parent)
    , m_dismiss(std::move(dismiss))
{
    setTitle(result.succeeded ? QStringLiteral("Done") : QStringLiteral("Couldn't do that"));
    m_header = titleLabel();
    LineList::Style style;
    style.points = 13;
    style.margin = 0;
    style.spacing = 4;
    style.maximumHeight = tallestMessage(this);
    m_lines = new LineList(style, this);
    m_lines->setSentences(lines(result.message));
    addToHead(m_lines);
    m_ok = addConfirmButton(QStringLiteral("OK"));
    connect(m_ok, &QPushButton::clicked, this, [this] { m_dismiss(); });
}

Theme::PanelMetrics ResultSheet::headOnly()
{
    Theme::PanelMetrics metrics = Theme::sheetPanel();
    metrics.headSpacing = 10;
    return metrics;
}

void ResultSheet::keyPressEvent(QKeyEvent* event)
{
    // The exit command: Escape, or Ctrl+. as Command-period is on a Mac.
    const bool exit = event->key() == Qt::Key_Escape
        || (event->key() == Qt::Key_Period && event->modifiers() == Qt::ControlModifier);
    if (!exit) {
        PanelLayout::keyPressEvent(event);
        return;
    }
    event->accept();
    m_dismiss();
}
