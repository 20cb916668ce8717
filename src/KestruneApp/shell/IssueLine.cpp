/*
 * Shows an issue message as an orange icon beside a wrapping plain-text label and, with nothing to
 * say, makes the whole row fully transparent through an opacity effect rather than hiding it, so
 * its room stays in the layout. setIssue() records whether there is a message and the whole text,
 * then calls fit(), which shows a copy with every word too wide for the label's width cut short.
 * fit() runs again on every resize, since the width it cuts to changes.
 */
#include "shell/IssueLine.h"

#include "shell/Symbols.h"
#include "shell/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>

IssueLine::IssueLine(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_icon = new QLabel(this);
    // A fixed size keeps the icon's column the same whether a message shows or not.
    m_icon->setFixedSize(12, 14);
    m_text = new QLabel(this);
    // Plain text: a message is never read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(Theme::font(11));
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    // The label's height follows its wrapped text at the width it is given.
    m_text->setSizePolicy(policy);
    Theme::setTextColour(m_text, Theme::Colour::orange);
    // The lambda captures the icon label, not this, and sets a 12 × 12 pixmap of the orange
    // symbol.
    Theme::follow(m_icon, QStringLiteral("symbol"), [icon = m_icon] {
        icon->setPixmap(
            Symbols::icon(QStringLiteral("exclamationmark.circle.fill"), Theme::Colour::orange)
                .pixmap(12, 12));
    });
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1, Qt::AlignTop);
    // Transparency instead of hide(): a hidden widget would give up its room in the layout.
    m_effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_effect);
    setIssue(std::nullopt);
}

void IssueLine::setIssue(const std::optional<QString>& issue)
{
    m_showing = issue.has_value();
    // A message quotes what the user or a project gave (a DNS server) already on one line,
    // where it was composed: shown as it stands, never escaped a second time.
    m_whole = issue.value_or(QStringLiteral(" "));
    fit();
    m_effect->setOpacity(m_showing ? 1.0 : 0.0);
}

QString IssueLine::text() const
{
    return m_whole;
}

void IssueLine::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fit();
}

void IssueLine::fit()
{
    // Before the label has a width, the message is shown whole; the resize that gives it a width
    // calls fit() again.
    const int room = m_text->contentsRect().width();
    QString shown = m_whole;
    if (room > 0) {
        const QFontMetrics metrics = m_text->fontMetrics();
        // Splits on spaces only, so the label can still wrap between words; elidedText returns a
        // word that fits unchanged.
        QStringList words = m_whole.split(QLatin1Char(' '));
        for (QString& word : words)
            word = metrics.elidedText(word, Qt::ElideRight, room);
        shown = words.join(QLatin1Char(' '));
    }
    // setText runs only on a real change, so an unchanged message leaves the label as it is.
    if (m_text->text() != shown)
        m_text->setText(shown);
}
