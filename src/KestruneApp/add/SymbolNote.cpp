/*
 * Lays out a square icon label beside a text label, both sized from the given point size and drawn
 * in the given colour.
 */
#include "add/SymbolNote.h"

#include "shell/PlainText.h"
#include "shell/Symbols.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

SymbolNote::SymbolNote(
    const QString& symbol, const QString& text, int points, Theme::Colour colour, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel(this);
    const QFont font = Theme::font(points);
    // The icon's box is one text line tall so the symbol sits level with the text. The pixmap
    // inside it is points + 1 square, for example 12 for 11-point text.
    const int side = QFontMetrics(font).height();
    icon->setFixedSize(side, side);
    Theme::follow(icon, QStringLiteral("symbol"), [icon, symbol, colour, points] {
        icon->setPixmap(Symbols::icon(symbol, colour).pixmap(points + 1, points + 1));
    });
    icon->setAlignment(Qt::AlignCenter);
    m_text = PlainText::label(text, this);
    m_text->setFont(font);
    Theme::setTextColour(m_text, colour);
    row->addWidget(icon);
    row->addWidget(m_text);
}
