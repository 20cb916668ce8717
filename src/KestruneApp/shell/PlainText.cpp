#include "shell/PlainText.h"

#include "shell/OutsideText.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QTextDocument>

namespace PlainText
{

QLabel* label(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(parent);
    setText(label, text);
    return label;
}

void setText(QLabel* label, const QString& text)
{
    label->setTextFormat(Qt::PlainText);
    if (label->text() != text)
        label->setText(text);
}

QString title(const QString& text)
{
    QString doubled = text;
    doubled.replace(QLatin1Char('&'), QLatin1String("&&"));
    return doubled;
}

void setTitle(QAbstractButton* button, const QString& text)
{
    button->setText(title(text));
}

void setTitle(QAction* action, const QString& text)
{
    action->setText(title(text));
}

void setName(QLabel* label, const QString& name, int room)
{
    const QString whole = OutsideText::oneLine(name);
    const QString shown = label->fontMetrics().elidedText(whole, Qt::ElideRight, room);
    setText(label, shown);
    setToolTip(label, shown == whole ? QString() : whole);
}

QString toolTip(const QString& text)
{
    // Qt guesses whether a tip is rich text. A text it would take for rich text goes in
    // escaped, in a paragraph that keeps its spaces and line breaks, so it shows as it stands.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped()
        + QStringLiteral("</p>");
}

void setToolTip(QWidget* widget, const QString& text)
{
    widget->setToolTip(toolTip(text));
}

} // namespace PlainText
