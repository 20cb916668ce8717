/*
 * Draws the app's icons as vector paths, so they scale to any size. A table maps each symbol name
 * to a function that paints into a square in one colour. SymbolEngine wraps one such function as a
 * QIcon engine: it centres the largest square in the requested rectangle and picks the tint, or
 * the primary colour, when it paints. It dims the colour for disabled icons. Symbols::icon looks a
 * name up in the table. forChange maps a planned change's kind to one of those names.
 */
#include "shell/Symbols.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

#include <functional>
#include <map>

namespace
{

using Draw = std::function<void(QPainter&, const QRectF&, const QColor&)>;

QPen strokePen(const QColor& colour, const QRectF& r)
{
    QPen pen(colour, qMax(1.2, r.width() / 11.0));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The tray path starts and ends at 0.32 of the side in from each edge, leaving its top open
// between them for the arrow shaft. The shaft runs from 0.06 to 0.66 of the side below the top.
void trayWithArrow(QPainter& p, const QRectF& r, const QColor& c, bool up)
{
    p.setPen(strokePen(c, r));
    const qreal w = r.width();
    QPainterPath tray;
    tray.moveTo(r.left() + w * 0.32, r.top() + w * 0.42);
    tray.lineTo(r.left() + w * 0.18, r.top() + w * 0.42);
    tray.lineTo(r.left() + w * 0.18, r.bottom() - w * 0.06);
    tray.lineTo(r.right() - w * 0.18, r.bottom() - w * 0.06);
    tray.lineTo(r.right() - w * 0.18, r.top() + w * 0.42);
    tray.lineTo(r.right() - w * 0.32, r.top() + w * 0.42);
    p.drawPath(tray);
    const qreal x = r.center().x();
    const qreal top = r.top() + w * 0.06;
    const qreal bottom = r.top() + w * 0.66;
    p.drawLine(QPointF(x, top), QPointF(x, bottom));
    const qreal tip = up ? top : bottom;
    // With the tip at the top, the head strokes go down from it (+1); with the tip at the bottom,
    // they go up (-1). Each stroke is 0.16 of the side long in both x and y.
    const qreal dir = up ? 1 : -1;
    p.drawLine(QPointF(x, tip), QPointF(x - w * 0.16, tip + dir * w * 0.16));
    p.drawLine(QPointF(x, tip), QPointF(x + w * 0.16, tip + dir * w * 0.16));
}

void arrowClockwise(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(strokePen(c, r));
    const QRectF ring
        = r.adjusted(r.width() * 0.16, r.width() * 0.16, -r.width() * 0.16, -r.width() * 0.16);
    // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. This 290°
    // arc starts at 100° and ends at 30°, leaving a gap of 70° at the upper right.
    p.drawArc(ring, 100 * 16, 290 * 16);
    const qreal a = qDegreesToRadians(100.0);
    // This is the arc's start point at 100°, just left of the top. The y is subtracted because
    // screen y grows downward. The two head strokes go back from there.
    const QPointF end(ring.center().x() + ring.width() / 2 * qCos(a),
        ring.center().y() - ring.height() / 2 * qSin(a));
    const qreal s = r.width() * 0.17;
    p.drawLine(end, end + QPointF(-s, -s * 0.9));
    p.drawLine(end, end + QPointF(-s * 0.9, s));
}

void halfCircle(QPainter& p, const QRectF& r, const QColor& c)
{
    // The outline of the 12 % inset disc is stroked first. The left half is then filled: arcTo
    // sweeps 180° counter-clockwise from 90°, round the left side from top to bottom.
    const QRectF disc
        = r.adjusted(r.width() * 0.12, r.width() * 0.12, -r.width() * 0.12, -r.width() * 0.12);
    p.setPen(strokePen(c, r));
    p.drawEllipse(disc);
    QPainterPath left;
    left.moveTo(disc.center());
    left.arcTo(disc, 90, 180);
    left.closeSubpath();
    p.fillPath(left, c);
}

void sun(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(strokePen(c, r));
    const QPointF centre = r.center();
    const qreal w = r.width();
    p.drawEllipse(centre, w * 0.19, w * 0.19);
    // Eight rays, one every 45°, each reaching from 0.31 to 0.44 of the side out from the centre,
    // outside the circle of radius 0.19.
    for (int i = 0; i < 8; ++i) {
        const qreal a = qDegreesToRadians(45.0 * i);
        const QPointF dir(qCos(a), qSin(a));
        p.drawLine(centre + dir * w * 0.31, centre + dir * w * 0.44);
    }
}

void moon(QPainter& p, const QRectF& r, const QColor& c)
{
    const QRectF disc
        = r.adjusted(r.width() * 0.14, r.width() * 0.14, -r.width() * 0.14, -r.width() * 0.14);
    QPainterPath whole;
    whole.addEllipse(disc);
    QPainterPath bite;
    // The bite is the same disc moved right by 36 % and up by 22 % of its size. Subtracting it
    // leaves a crescent. The crescent is stroked as an outline only, because the engine sets no
    // brush.
    bite.addEllipse(disc.translated(disc.width() * 0.36, -disc.height() * 0.22));
    p.setPen(strokePen(c, r));
    p.drawPath(whole.subtracted(bite));
}

void circleWith(QPainter& p, const QRectF& r, const QColor& c,
    const std::function<void(QPainterPath&, const QRectF&)>& mark)
{
    // The shape is a disc inset 6 %. The mark adds shapes to the cut path, and subtracting them
    // leaves those marks as holes through the filled disc.
    const QRectF disc
        = r.adjusted(r.width() * 0.06, r.width() * 0.06, -r.width() * 0.06, -r.width() * 0.06);
    QPainterPath shape;
    shape.addEllipse(disc);
    QPainterPath cut;
    mark(cut, disc);
    p.fillPath(shape.subtracted(cut), c);
}

void exclamation(QPainterPath& cut, const QRectF& d)
{
    const qreal w = d.width();
    // The bar is 12 % of the disc wide and 40 % tall, starting 20 % below the disc's top. The dot
    // has a radius of 7 %, with its centre 22 % above the bottom.
    cut.addRoundedRect(QRectF(d.center().x() - w * 0.06, d.top() + w * 0.2, w * 0.12, w * 0.4),
        w * 0.05, w * 0.05);
    cut.addEllipse(QPointF(d.center().x(), d.bottom() - w * 0.22), w * 0.07, w * 0.07);
}

void barMark(QPainterPath& cut, const QRectF& d, bool vertical)
{
    const qreal w = d.width();
    // This horizontal bar, 56 % by 12 % and centred, is a minus on its own. With the vertical bar
    // of the same size it becomes a plus.
    cut.addRect(QRectF(d.center().x() - w * 0.28, d.center().y() - w * 0.06, w * 0.56, w * 0.12));
    if (vertical)
        cut.addRect(
            QRectF(d.center().x() - w * 0.06, d.center().y() - w * 0.28, w * 0.12, w * 0.56));
}

void warningTriangle(QPainter& p, const QRectF& r, const QColor& c)
{
    const qreal w = r.width();
    QPainterPath shape;
    // The apex is 8 % below the top and the base 10 % above the bottom, 4 % in from each side. A
    // bar and a dot are cut out of it, as in the exclamation mark.
    shape.moveTo(r.center().x(), r.top() + w * 0.08);
    shape.lineTo(r.right() - w * 0.04, r.bottom() - w * 0.1);
    shape.lineTo(r.left() + w * 0.04, r.bottom() - w * 0.1);
    shape.closeSubpath();
    QPainterPath cut;
    cut.addRoundedRect(QRectF(r.center().x() - w * 0.055, r.top() + w * 0.36, w * 0.11, w * 0.28),
        w * 0.05, w * 0.05);
    cut.addEllipse(QPointF(r.center().x(), r.bottom() - w * 0.24), w * 0.065, w * 0.065);
    p.fillPath(shape.subtracted(cut), c);
}

void plusCircle(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(strokePen(c, r));
    const qreal w = r.width();
    // The circle has a radius of 0.42 of the side; the cross arms reach 0.2 of the side from the
    // centre.
    p.drawEllipse(r.center(), w * 0.42, w * 0.42);
    p.drawLine(r.center() - QPointF(w * 0.2, 0), r.center() + QPointF(w * 0.2, 0));
    p.drawLine(r.center() - QPointF(0, w * 0.2), r.center() + QPointF(0, w * 0.2));
}

void arrowLine(QPainter& p, QPointF from, QPointF to, qreal head)
{
    p.drawLine(from, to);
    // The head is built along x only, so it suits horizontal shafts, which both callers here pass.
    // For a shaft going right, dir is -1 and the two head strokes point back to the left.
    const qreal dir = to.x() > from.x() ? -1 : 1;
    p.drawLine(to, to + QPointF(dir * head, -head));
    p.drawLine(to, to + QPointF(dir * head, head));
}

void swapArrows(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(strokePen(c, r));
    const qreal w = r.width();
    // The upper arrow points right at 0.3 of the side below the top. The lower arrow points left
    // at 0.3 of the side above the bottom.
    arrowLine(p, QPointF(r.left() + w * 0.12, r.top() + w * 0.3),
        QPointF(r.right() - w * 0.12, r.top() + w * 0.3), w * 0.16);
    arrowLine(p, QPointF(r.right() - w * 0.12, r.bottom() - w * 0.3),
        QPointF(r.left() + w * 0.12, r.bottom() - w * 0.3), w * 0.16);
}

void globe(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(strokePen(c, r));
    const qreal w = r.width();
    const QPointF centre = r.center();
    p.drawEllipse(centre, w * 0.42, w * 0.42);
    // A narrow ellipse 0.17 wide stands for a meridian. The equator is drawn at full width, and
    // two parallels at 0.2 of the side above and below it are shortened to 0.36 each way.
    p.drawEllipse(centre, w * 0.17, w * 0.42);
    p.drawLine(centre - QPointF(w * 0.42, 0), centre + QPointF(w * 0.42, 0));
    p.drawLine(centre + QPointF(-w * 0.36, -w * 0.2), centre + QPointF(w * 0.36, -w * 0.2));
    p.drawLine(centre + QPointF(-w * 0.36, w * 0.2), centre + QPointF(w * 0.36, w * 0.2));
}

void power(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(strokePen(c, r));
    const qreal w = r.width();
    // The ring is 0.72 of the side across and sits 0.06 of the side below the centre. Its 250° arc
    // runs clockwise (a negative span) from 125°. The stem runs from 0.08 of the side below the
    // top down to the centre.
    const QRectF ring(r.center().x() - w * 0.36, r.center().y() - w * 0.3, w * 0.72, w * 0.72);
    p.drawArc(ring, 125 * 16, -250 * 16);
    p.drawLine(
        QPointF(r.center().x(), r.top() + w * 0.08), QPointF(r.center().x(), r.center().y()));
}

void trash(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(strokePen(c, r));
    const qreal w = r.width();
    // The lid line is at 0.24 of the side. Three strokes rise from 0.38 and 0.42 of the side in
    // from each edge to 0.1 of the side below the top, making the handle.
    p.drawLine(QPointF(r.left() + w * 0.14, r.top() + w * 0.24),
        QPointF(r.right() - w * 0.14, r.top() + w * 0.24));
    p.drawLine(QPointF(r.left() + w * 0.38, r.top() + w * 0.24),
        QPointF(r.left() + w * 0.42, r.top() + w * 0.1));
    p.drawLine(QPointF(r.left() + w * 0.42, r.top() + w * 0.1),
        QPointF(r.right() - w * 0.42, r.top() + w * 0.1));
    p.drawLine(QPointF(r.right() - w * 0.42, r.top() + w * 0.1),
        QPointF(r.right() - w * 0.38, r.top() + w * 0.24));
    QPainterPath body;
    // The body tapers from 0.22 of the side in at the lid to 0.28 in at the bottom. Two inner
    // lines at 0.42 and 0.58 of the side mark its slats.
    body.moveTo(r.left() + w * 0.22, r.top() + w * 0.24);
    body.lineTo(r.left() + w * 0.28, r.bottom() - w * 0.06);
    body.lineTo(r.right() - w * 0.28, r.bottom() - w * 0.06);
    body.lineTo(r.right() - w * 0.22, r.top() + w * 0.24);
    p.drawPath(body);
    for (qreal x : {0.42, 0.58})
        p.drawLine(QPointF(r.left() + w * x, r.top() + w * 0.4),
            QPointF(r.left() + w * x, r.bottom() - w * 0.2));
}

void textCursor(QPainter& p, const QRectF& r, const QColor& c)
{
    const qreal w = r.width();
    QFont font;
    // The letter is 62 % of the side in pixels but at least 6: a 16-pixel side gives int(9.92) =
    // 9. The I-beam at 0.18 of the side in from the right has serifs 0.1 of the side to each side.
    font.setPixelSize(qMax(6, int(w * 0.62)));
    font.setBold(true);
    QPainterPath letter;
    letter.addText(QPointF(r.left() + w * 0.04, r.top() + w * 0.74), font, QStringLiteral("A"));
    p.fillPath(letter, c);
    p.setPen(strokePen(c, r));
    const qreal x = r.right() - w * 0.18;
    p.drawLine(QPointF(x, r.top() + w * 0.12), QPointF(x, r.bottom() - w * 0.12));
    p.drawLine(QPointF(x - w * 0.1, r.top() + w * 0.12), QPointF(x + w * 0.1, r.top() + w * 0.12));
    p.drawLine(
        QPointF(x - w * 0.1, r.bottom() - w * 0.12), QPointF(x + w * 0.1, r.bottom() - w * 0.12));
}

void plug(QPainter& p, const QRectF& r, const QColor& c)
{
    const qreal w = r.width();
    p.setPen(strokePen(c, r));
    for (qreal x : {0.38, 0.62})
        p.drawLine(QPointF(r.left() + w * x, r.top() + w * 0.06),
            QPointF(r.left() + w * x, r.top() + w * 0.24));
    // The brush is set only to fill the plug's body, then cleared so the cable line below it stays
    // a plain stroke.
    p.setBrush(c);
    p.drawRoundedRect(
        QRectF(r.left() + w * 0.24, r.top() + w * 0.26, w * 0.52, w * 0.34), w * 0.06, w * 0.06);
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(r.center().x(), r.top() + w * 0.6), QPointF(r.center().x(), r.bottom()));
}

void lock(QPainter& p, const QRectF& r, const QColor& c)
{
    const qreal w = r.width();
    p.setPen(strokePen(c, r));
    // The shackle is the upper half (0° to 180°) of a 0.4 by 0.44 ellipse, with its legs continued
    // down to 0.46 of the side. The filled body begins at 0.44 of the side, covering where the
    // legs end.
    p.drawArc(QRectF(r.center().x() - w * 0.2, r.top() + w * 0.06, w * 0.4, w * 0.44), 0, 180 * 16);
    p.drawLine(QPointF(r.center().x() - w * 0.2, r.top() + w * 0.28),
        QPointF(r.center().x() - w * 0.2, r.top() + w * 0.46));
    p.drawLine(QPointF(r.center().x() + w * 0.2, r.top() + w * 0.28),
        QPointF(r.center().x() + w * 0.2, r.top() + w * 0.46));
    QPainterPath body;
    body.addRoundedRect(
        QRectF(r.left() + w * 0.18, r.top() + w * 0.44, w * 0.64, w * 0.5), w * 0.08, w * 0.08);
    p.fillPath(body, c);
}

void arrowRight(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(strokePen(c, r));
    const qreal w = r.width();
    // The head here is 0.28 of the side, larger than the swap arrows' 0.16.
    arrowLine(p, QPointF(r.left() + w * 0.12, r.center().y()),
        QPointF(r.right() - w * 0.12, r.center().y()), w * 0.28);
}

void infoCircle(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(strokePen(c, r));
    const qreal w = r.width();
    p.drawEllipse(r.center(), w * 0.42, w * 0.42);
    // The stem runs from just above the centre to 0.22 of the side below it. The dot above it is
    // filled with the pen off, so it is not enlarged by the stroke.
    p.drawLine(QPointF(r.center().x(), r.center().y() - w * 0.04),
        QPointF(r.center().x(), r.center().y() + w * 0.22));
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(r.center().x(), r.center().y() - w * 0.2), w * 0.06, w * 0.06);
}

void shieldWithCheck(QPainter& p, const QRectF& r, const QColor& c)
{
    const qreal w = r.width();
    QPainterPath shield;
    shield.moveTo(r.center().x(), r.top() + w * 0.04);
    shield.lineTo(r.right() - w * 0.12, r.top() + w * 0.18);
    shield.cubicTo(r.right() - w * 0.12, r.top() + w * 0.6, r.center().x() + w * 0.2,
        r.bottom() - w * 0.12, r.center().x(), r.bottom() - w * 0.02);
    shield.cubicTo(r.center().x() - w * 0.2, r.bottom() - w * 0.12, r.left() + w * 0.12,
        r.top() + w * 0.6, r.left() + w * 0.12, r.top() + w * 0.18);
    shield.closeSubpath();
    // The check is turned into an outline 10 % of the side wide and cut out of the filled shield,
    // so it shows as a gap.
    QPainterPathStroker stroker;
    stroker.setWidth(w * 0.1);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    QPainterPath check;
    check.moveTo(r.left() + w * 0.32, r.center().y());
    check.lineTo(r.center().x() - w * 0.04, r.center().y() + w * 0.16);
    check.lineTo(r.right() - w * 0.3, r.center().y() - w * 0.16);
    p.fillPath(shield.subtracted(stroker.createStroke(check)), c);
}

const std::map<QString, Draw>& drawings()
{
    // Built once, on first use; both icon() and has() read this table. A drawing needing a flag or
    // a mark is wrapped in a lambda so every entry has the same Draw signature.
    static const std::map<QString, Draw> table{
        {QStringLiteral("square.and.arrow.up"),
            [](QPainter& p, const QRectF& r, const QColor& c) { trayWithArrow(p, r, c, true); }},
        {QStringLiteral("square.and.arrow.down"),
            [](QPainter& p, const QRectF& r, const QColor& c) { trayWithArrow(p, r, c, false); }},
        {QStringLiteral("arrow.clockwise"), arrowClockwise},
        {QStringLiteral("circle.lefthalf.filled"), halfCircle},
        {QStringLiteral("sun.max"), sun},
        {QStringLiteral("moon"), moon},
        {QStringLiteral("exclamationmark.circle.fill"),
            [](QPainter& p, const QRectF& r, const QColor& c) {
                circleWith(p, r, c, exclamation);
            }},
        {QStringLiteral("plus.circle.fill"),
            [](QPainter& p, const QRectF& r, const QColor& c) {
                circleWith(
                    p, r, c, [](QPainterPath& cut, const QRectF& d) { barMark(cut, d, true); });
            }},
        {QStringLiteral("exclamationmark.triangle.fill"), warningTriangle},
        {QStringLiteral("plus.circle"), plusCircle},
        {QStringLiteral("arrow.triangle.swap"), swapArrows},
        {QStringLiteral("network"), globe},
        {QStringLiteral("power"), power},
        {QStringLiteral("trash"), trash},
        {QStringLiteral("character.cursor.ibeam"), textCursor},
        {QStringLiteral("cable.connector"), plug},
        {QStringLiteral("lock.fill"), lock},
        {QStringLiteral("arrow.right"), arrowRight},
        {QStringLiteral("info.circle"), infoCircle},
        {QStringLiteral("checkmark.shield.fill"), shieldWithCheck},
        {QStringLiteral("minus.circle.fill"),
            [](QPainter& p, const QRectF& r, const QColor& c) {
                circleWith(
                    p, r, c, [](QPainterPath& cut, const QRectF& d) { barMark(cut, d, false); });
            }},
    };
    return table;
}

class SymbolEngine : public QIconEngine
{
public:
    SymbolEngine(Draw draw, std::optional<Theme::Colour> tint)
        : m_draw(std::move(draw))
        , m_tint(tint)
    {
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // The colour is looked up on each paint, not stored. A disabled icon gets 40 % alpha, and
        // every other mode draws the same colour.
        QColor c = m_tint ? Theme::colour(*m_tint) : Theme::colour(Theme::Colour::primary);
        if (mode == QIcon::Disabled)
            c.setAlphaF(0.4);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(Qt::NoBrush);
        // The drawing takes the largest centred square: a 24 by 16 rectangle gives a 16-point
        // square starting 4 points in from the left.
        const qreal side = qMin(rect.width(), rect.height());
        const QRectF square(rect.x() + (rect.width() - side) / 2.0,
            rect.y() + (rect.height() - side) / 2.0, side, side);
        m_draw(*painter, square, c);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // The pixmap starts transparent, so only the drawn strokes and fills show.
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }
    // The copy shares the same draw function and tint, so a copied icon paints the same.
    QIconEngine* clone() const override { return new SymbolEngine(m_draw, m_tint); }

private:
    Draw m_draw;
    std::optional<Theme::Colour> m_tint;
};

} // namespace

namespace Symbols
{

QIcon icon(const QString& name, std::optional<Theme::Colour> tint)
{
    // An unknown name gives a null icon rather than a fallback; has() answers whether a name is
    // drawable.
    const auto found = drawings().find(name);
    if (found == drawings().end())
        return {};
    return QIcon(new SymbolEngine(found->second, tint));
}

bool has(const QString& name)
{
    return drawings().count(name) > 0;
}

QString forChange(PlannedChange::Kind kind)
{
    using K = PlannedChange::Kind;
    // Several kinds share one symbol, and every name returned is one the drawing table holds.
    switch (kind) {
    case K::createVLAN:
        return QStringLiteral("plus.circle.fill");
    case K::reparent:
        return QStringLiteral("arrow.triangle.swap");
    case K::retag:
    case K::setServiceIP:
    case K::setIPv6:
    case K::setDNS:
        return QStringLiteral("network");
    case K::setEnabled:
    case K::setServiceEnabled:
        return QStringLiteral("power");
    case K::removeVLAN:
    case K::removeService:
        return QStringLiteral("trash");
    case K::rename:
    case K::renameAdapter:
        return QStringLiteral("character.cursor.ibeam");
    case K::addService:
    case K::addAdapterService:
        return QStringLiteral("plus.circle");
    case K::setHardware:
        return QStringLiteral("cable.connector");
    }
    // Only a value outside the listed kinds reaches this; the empty name makes icon() return a
    // null icon.
    return {};
}

} // namespace Symbols
