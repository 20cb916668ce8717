/*
 * Holds the applied appearance and a dark flag as file-level state, maps each theme colour to a
 * light and a dark RGB pair, and builds a whole application palette from those pairs.
 * applyAppearance turns the choice into the dark flag, asking the desktop portal and then the
 * platform palette when the choice is system. It installs the Fusion-based style once, sets the
 * palette and then reruns every registered follower. follow and setTextColour register those
 * followers as children of a widget, keyed by name, so each widget keeps one per key and restyles
 * itself on every change. The rest turns appearance values to and from raw strings and hands out
 * column-header styling and panel measures.
 */
#include "shell/Theme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionSlider>

#include <functional>

namespace
{

// Shared by colour(Colour), isDark and appliedAppearance, and written only by applyAppearance, so
// until it runs colour(c) gives the light values.
Appearance g_applied = Appearance::system;
bool g_dark = false;

struct Pair {
    QRgb light;
    QRgb dark;
};

// Each case returns {light, dark}, and grey is the same in both. The trailing return only covers a
// value outside the enum, giving black in light and white in dark.
Pair pairOf(Theme::Colour colour)
{
    using C = Theme::Colour;
    switch (colour) {
    case C::green:
        return {qRgb(0x28, 0xA7, 0x45), qRgb(0x30, 0xD1, 0x58)};
    case C::yellow:
        return {qRgb(0xE6, 0xB0, 0x00), qRgb(0xFF, 0xD6, 0x0A)};
    case C::red:
        return {qRgb(0xFF, 0x3B, 0x30), qRgb(0xFF, 0x45, 0x3A)};
    case C::grey:
        return {qRgb(0x8E, 0x8E, 0x93), qRgb(0x8E, 0x8E, 0x93)};
    case C::orange:
        return {qRgb(0xE0, 0x7A, 0x00), qRgb(0xFF, 0x9F, 0x0A)};
    case C::accent:
        return {qRgb(0x00, 0x7A, 0xFF), qRgb(0x0A, 0x84, 0xFF)};
    case C::primary:
        return {qRgb(0x1D, 0x1D, 0x1F), qRgb(0xEC, 0xEC, 0xEE)};
    case C::secondary:
        return {qRgb(0x5F, 0x5F, 0x64), qRgb(0xA8, 0xA8, 0xAD)};
    case C::tertiary:
        return {qRgb(0x80, 0x80, 0x85), qRgb(0x84, 0x84, 0x89)};
    case C::separator:
        return {qRgb(0xC8, 0xC8, 0xCC), qRgb(0x48, 0x48, 0x4C)};
    case C::bar:
        return {qRgb(0xF6, 0xF6, 0xF7), qRgb(0x33, 0x33, 0x36)};
    case C::windowBackground:
        return {qRgb(0xEC, 0xEC, 0xEE), qRgb(0x26, 0x26, 0x28)};
    case C::controlBackground:
        return {qRgb(0xFF, 0xFF, 0xFF), qRgb(0x36, 0x36, 0x39)};
    }
    return {qRgb(0, 0, 0), qRgb(0xFF, 0xFF, 0xFF)};
}

// The platform's own palette before ours replaces it: a platform theme that follows a dark
// desktop hands out a dark window colour.
std::optional<bool> platformPaletteIsDark()
{
    // Worked out once, on the first call, and kept for the process, so a later call made after the
    // application palette is replaced still sees the platform's answer. Only dark is reported: a
    // light window colour gives nullopt, the same as having no application object. Lightness runs
    // from 0 to 255, and a window colour below 110 counts as dark.
    static const std::optional<bool> dark = []() -> std::optional<bool> {
        if (!qApp)
            return std::nullopt;
        const QPalette platform = QGuiApplication::palette();
        if (platform.color(QPalette::Window).lightness() < 110)
            return true;
        return std::nullopt;
    }();
    return dark;
}

// Runs a widget's styling again whenever the appearance is applied. Followers are called
// directly: the application's own palette-change events reach widgets only once its event
// loop runs, and the render proof draws without one.
class Follower : public QObject
{
public:
    // Parented to the widget, so it is destroyed with it and its QPointer in the list turns null.
    // The object name is the key follow looks it up by, and apply runs at once so the widget is
    // styled before any change.
    Follower(QWidget* widget, const QString& key, std::function<void()> apply)
        : QObject(widget)
        , m_apply(std::move(apply))
    {
        setObjectName(key);
        QList<QPointer<Follower>>& all = followers();
        // Gone followers are dropped now and then, not on every new one.
        static int made = 0;
        // Every 512th follower made sweeps out entries whose widget is gone. Until then they stay
        // in the list, and applyAppearance skips them.
        if (++made % 512 == 0)
            all.removeIf([](const QPointer<Follower>& f) { return f.isNull(); });
        all.append(this);
        m_apply();
    }
    // Used when follow finds a follower for the same key, so the new styling takes over and runs
    // now instead of a second follower being added.
    void replace(std::function<void()> apply)
    {
        m_apply = std::move(apply);
        m_apply();
    }
    void reapply() { m_apply(); }

    static QList<QPointer<Follower>>& followers()
    {
        static QList<QPointer<Follower>> all;
        return all;
    }

private:
    std::function<void()> m_apply;
};

// Fusion, but for a scroll bar's handle: Fusion fills it with the button colour, which in the
// light palette is near white on a near-white groove, so a list that scrolls hardly shows that
// it does. The handle is drawn in the text colour mixed into the button colour instead, which
// stands out from the groove in either appearance.
class KestruneStyle : public QProxyStyle
{
public:
    static constexpr QStringView kName = u"kestrune";

    KestruneStyle()
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
        setObjectName(kName.toString());
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
        QPainter* painter, const QWidget* widget) const override
    {
        // Anything other than a scroll bar whose slider is being drawn goes to Fusion unchanged.
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (control != CC_ScrollBar || !bar || !(bar->subControls & SC_ScrollBarSlider)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // Fusion draws the groove and arrows from a copy with the slider bit cleared, so its own
        // handle never shows under the custom one.
        QStyleOptionSlider rest = *bar;
        rest.subControls &= ~SC_ScrollBarSlider;
        QProxyStyle::drawComplexControl(control, &rest, painter, widget);
        // The handle rect comes from the proxied style, so its size and position stay Fusion's. An
        // empty rect paints nothing more.
        const QRect handle = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        if (handle.isEmpty())
            return;
        const bool held
            = (bar->state & State_Sunken) && (bar->activeSubControls & SC_ScrollBarSlider);
        const bool hovered
            = (bar->state & State_MouseOver) && (bar->activeSubControls & SC_ScrollBarSlider);
        // A held handle takes 70% of the text colour, a hovered one 62% and a resting one 55%.
        const qreal share = held ? 0.7 : hovered ? 0.62 : kHandleShare;
        const QColor text = bar->palette.color(QPalette::WindowText);
        const QColor under = bar->palette.color(QPalette::Button);
        // The mix is worked per channel as text times share plus button times the rest. In the
        // light palette at rest, red is 29 × 0.55 + 251 × 0.45 = 128.9, which rounds to 129.
        const auto mix = [share](int a, int b) { return qRound(a * share + b * (1 - share)); };
        const QColor fill(mix(text.red(), under.red()), mix(text.green(), under.green()),
            mix(text.blue(), under.blue()));
        // Inset across the bar only, so the handle still reaches the ends of its travel.
        const QRectF knob = bar->orientation == Qt::Vertical
            ? QRectF(handle).adjusted(kInset, 0.5, -kInset, -0.5)
            : QRectF(handle).adjusted(0.5, kInset, -0.5, -kInset);
        // A radius of half the shorter side rounds the narrow ends fully.
        const qreal radius = std::min(knob.width(), knob.height()) / 2;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(knob, radius, radius);
        painter->restore();
    }

private:
    // How much of the text colour the resting handle takes: 3:1 against the groove at least.
    static constexpr qreal kHandleShare = 0.55;
    // Taken off each side across the bar, leaving the knob 5 points narrower than the handle rect.
    static constexpr qreal kInset = 2.5;
};

} // namespace

// The match is case-sensitive, so "Dark" or an empty string gives nullopt. The global-scope call
// is needed because the parameter named rawValue hides the function.
std::optional<Appearance> appearanceFromRawValue(const QString& rawValue)
{
    for (Appearance appearance : allAppearances) {
        if (::rawValue(appearance) == rawValue)
            return appearance;
    }
    return std::nullopt;
}

// These strings are what appearanceFromRawValue matches against. The last return only covers a
// value outside the enum.
QString rawValue(Appearance appearance)
{
    switch (appearance) {
    case Appearance::system:
        return QStringLiteral("system");
    case Appearance::light:
        return QStringLiteral("light");
    case Appearance::dark:
        return QStringLiteral("dark");
    }
    return QStringLiteral("system");
}

namespace Theme
{

QColor colour(Colour colour, bool dark)
{
    const Pair pair = pairOf(colour);
    return QColor::fromRgb(dark ? pair.dark : pair.light);
}

// Reads g_dark at call time, so a follower that calls this from its apply picks up the new
// appearance on reapply.
QColor colour(Colour c)
{
    return colour(c, g_dark);
}

bool isDark()
{
    return g_dark;
}

QPalette palette(bool dark)
{
    const auto c = [dark](Colour colour) { return Theme::colour(colour, dark); };
    QPalette p;
    p.setColor(QPalette::Window, c(Colour::windowBackground));
    p.setColor(QPalette::WindowText, c(Colour::primary));
    p.setColor(QPalette::Base, c(Colour::controlBackground));
    p.setColor(QPalette::AlternateBase, dark ? QColor(0x2A, 0x2A, 0x2D) : QColor(0xF4, 0xF4, 0xF6));
    p.setColor(QPalette::Text, c(Colour::primary));
    p.setColor(QPalette::PlaceholderText, c(Colour::tertiary));
    p.setColor(QPalette::Button, dark ? QColor(0x46, 0x46, 0x4A) : QColor(0xFB, 0xFB, 0xFC));
    p.setColor(QPalette::ButtonText, c(Colour::primary));
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, c(Colour::accent));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, c(Colour::accent));
    p.setColor(QPalette::ToolTipBase, dark ? QColor(0x3A, 0x3A, 0x3C) : QColor(0xFF, 0xFF, 0xF0));
    p.setColor(QPalette::ToolTipText, c(Colour::primary));
    p.setColor(QPalette::Light, dark ? QColor(0x5A, 0x5A, 0x5E) : QColor(0xFF, 0xFF, 0xFF));
    p.setColor(QPalette::Midlight, dark ? QColor(0x4A, 0x4A, 0x4E) : QColor(0xE4, 0xE4, 0xE8));
    p.setColor(QPalette::Mid, dark ? QColor(0x3A, 0x3A, 0x3C) : QColor(0xB8, 0xB8, 0xBC));
    p.setColor(QPalette::Dark, dark ? QColor(0x18, 0x18, 0x1A) : QColor(0x9A, 0x9A, 0x9E));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // Disabled text stays readable, only quieter.
    const QColor disabledText = dark ? QColor(0x78, 0x78, 0x7C) : QColor(0xA2, 0xA2, 0xA6);
    // The setColor calls above filled every colour group; these lines override just the Disabled
    // group.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Base,
        dark ? QColor(0x2E, 0x2E, 0x31) : QColor(0xF4, 0xF4, 0xF5));
    p.setColor(QPalette::Disabled, QPalette::Button,
        dark ? QColor(0x34, 0x34, 0x37) : QColor(0xF0, 0xF0, 0xF2));
    p.setColor(QPalette::Disabled, QPalette::Highlight, c(Colour::grey));
    return p;
}

std::optional<bool> desktopPrefersDark()
{
    // The desktop portal's "color-scheme": 1 prefers dark, 2 prefers light, 0 says nothing.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage read
            = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                QStringLiteral("/org/freedesktop/portal/desktop"),
                QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
        read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
        // Blocks for at most 500 ms, so a missing or slow portal holds up the caller that long
        // before the fallback.
        const QDBusMessage reply = bus.call(read, QDBus::Block, 500);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            QVariant value = reply.arguments().constFirst();
            // The portal hands the setting back wrapped in a variant; each wrapping layer is
            // peeled off until a plain value remains.
            while (
                value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
                value = value.value<QDBusVariant>().variant();
            // A value that isn't a number converts to 0 and, like any value other than 1 or 2,
            // counts as no preference.
            const uint scheme = value.toUInt();
            if (scheme == 1)
                return true;
            if (scheme == 2)
                return false;
        }
    }
    // Reached with no bus, no reply, an error or no stated scheme. This fallback only ever reports
    // dark or nothing.
    return platformPaletteIsDark();
}

void applyAppearance(Appearance appearance)
{
    if (!qApp)
        return;
    // Must come before setPalette: the first call caches the palette it sees, and after setPalette
    // that would be this file's own palette.
    platformPaletteIsDark(); // remember the platform's palette before replacing it
    // Compared by object name, so the style is made and installed only once.
    if (QApplication::style()->objectName() != KestruneStyle::kName)
        QApplication::setStyle(new KestruneStyle);
    g_applied = appearance;
    switch (appearance) {
    case Appearance::system:
        // No preference from either source means light.
        g_dark = desktopPrefersDark().value_or(false);
        break;
    case Appearance::light:
        g_dark = false;
        break;
    case Appearance::dark:
        g_dark = true;
        break;
    }
    // Set before the followers run, so any follower that reads the application palette already
    // sees the new one.
    QApplication::setPalette(palette(g_dark));
    // A follower's styling may make or drop followers: work on a copy, skipping the gone.
    const QList<QPointer<Follower>> current = Follower::followers();
    for (const QPointer<Follower>& follower : current) {
        if (follower)
            follower->reapply();
    }
}

Appearance appliedAppearance()
{
    return g_applied;
}

void columnLabel(QLabel* label, const QString& text)
{
    // Plain text format keeps markup-like characters from being read as rich text. The colour goes
    // through setTextColour, so it follows later appearance changes.
    QFont font = Theme::font(10, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setText(text.toUpper());
    setTextColour(label, Colour::secondary);
}

void follow(QWidget* widget, const QString& key, std::function<void()> apply)
{
    // The prefix keeps these names apart from the widget's other children. Only direct children
    // are searched, because that is where Follower places itself.
    const QString name = QStringLiteral("theme-follower-") + key;
    if (auto* follower = widget->findChild<Follower*>(name, Qt::FindDirectChildrenOnly))
        follower->replace(std::move(apply));
    else
        new Follower(widget, name, std::move(apply));
}

void setTextColour(QWidget* widget, Colour colour)
{
    // The key is always "text", so calling this again on one widget replaces the earlier colour
    // instead of stacking a second follower. The widget pointer in the lambda lives as long as the
    // follower holding it, which is that widget's child.
    follow(widget, QStringLiteral("text"), [widget, colour] {
        QPalette palette = widget->palette();
        const QColor c = Theme::colour(colour);
        for (QPalette::ColorRole role :
            {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, c);
        widget->setPalette(palette);
    });
}

PanelMetrics popoverPanel()
{
    // Fields not set here keep the PanelMetrics defaults.
    PanelMetrics metrics;
    metrics.headMargins = QMargins(14, 14, 14, 14);
    metrics.bodyMargins = QMargins(14, 14, 14, 14);
    metrics.buttonMargins = QMargins(14, 14, 14, 14);
    return metrics;
}

PanelMetrics sheetPanel()
{
    PanelMetrics metrics;
    metrics.headMargins = QMargins(20, 20, 20, 20);
    metrics.titlePoints = 17;
    metrics.detailPoints = 12;
    metrics.bodyMargins = QMargins(20, 20, 20, 20);
    metrics.buttonMargins = QMargins(20, 20, 20, 20);
    metrics.buttonPoints = 0;
    return metrics;
}

} // namespace Theme
