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
    const qreal dir = up ? 1 : -1;
    p.drawLine(QPointF(x, tip), QPointF(x - w * 0.16, tip + dir * w * 0.16));
    p.drawLine(QPointF(x, tip), QPointF(x + w * 0.16, tip + dir * w * 0.16));
}

void arrowClockwise(QPainter& p, const QRectF& r, const QColor& c)
{
    p.setPen(strokePen(c, r));
    const QRectF ring
        = r.adjusted(r.width() * 0.16, r.width() * 0.16, -r.width() * 0.16, -r.width() * 0.16);
    p.drawArc(ring, 100 * 16, 290 * 16);
    const qreal a = qDegreesToRadians(100.0);
    const QPointF end(ring.center().x() + ring.width() / 2 * qCos(a),
        ring.center().y() - ring.height() / 2 * qSin(a));
    const qreal s = r.width() * 0.17;
    p.drawLine(end, end + QPointF(-s, -s * 0.9));
    p.drawLine(end, end + QPointF(-s * 0.9, s));
}

void halfCircle(QPainter& p, const QRectF& r, const QColor& c)
{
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
    bite.addEllipse(disc.translated(disc.width() * 0.36, -disc.height() * 0.22));
    p.setPen(strokePen(c, r));
    p.drawPath(whole.subtracted(bite));
}

void circleWith(QPainter& p, const QRectF& r, const QColor& c,
    const std::function<void(QPainterPath&, const QRectF&)>& mark)
{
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
    cut.addRoundedRect(QRectF(d.center().x() - w * 0.06, d.top() + w * 0.2, w * 0.12, w * 0.4),
        w * 0.05, w * 0.05);
    cut.addEllipse(QPointF(d.center().x(), d.bottom() - w * 0.22), w * 0.07, w * 0.07);
}

void barMark(QPainterPath& cut, const QRectF& d, bool vertical)
{
    const qreal w = d.width();
    cut.addRect(QRectF(d.center().x() - w * 0.28, d.center().y() - w * 0.06, w * 0.56, w * 0.12));
    if (vertical)
        cut.addRect(
            QRectF(d.center().x() - w * 0.06, d.center().y() - w * 0.28, w * 0.12, w * 0.56));
}

const std::map<QString, Draw>& drawings()
{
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
        QColor c = m_tint ? Theme::colour(*m_tint) : Theme::colour(Theme::Colour::primary);
        if (mode == QIcon::Disabled)
            c.setAlphaF(0.4);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(Qt::NoBrush);
        const qreal side = qMin(rect.width(), rect.height());
        const QRectF square(rect.x() + (rect.width() - side) / 2.0,
            rect.y() + (rect.height() - side) / 2.0, side, side);
        m_draw(*painter, square, c);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }
    QIconEngine* clone() const override { return new SymbolEngine(m_draw, m_tint); }

private:
    Draw m_draw;
    std::optional<Theme::Colour> m_tint;
};

} // namespace

namespace Theme
{

QIcon symbol(const QString& name, std::optional<Colour> tint)
{
    const auto found = drawings().find(name);
    if (found == drawings().end())
        return {};
    return QIcon(new SymbolEngine(found->second, tint));
}

bool hasSymbol(const QString& name)
{
    return drawings().count(name) > 0;
}

} // namespace Theme
