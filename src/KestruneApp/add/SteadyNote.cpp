/*
 * Stacks one label per known text in a single grid cell. Every label keeps its size while hidden,
 * so the widget is as tall as the tallest text, and only the shown label is visible.
 */
#include "add/SteadyNote.h"

#include "shell/PanelLayout.h"
#include "shell/PlainText.h"

#include <QGridLayout>
#include <QLabel>

SteadyNote::SteadyNote(QWidget* parent)
    : QWidget(parent)
    , m_layers(new QGridLayout(this))
{
    m_layers->setContentsMargins(0, 0, 0, 0);
    m_layers->setSpacing(0);
}

QLabel* SteadyNote::layer(qsizetype index)
{
    // Labels are created on demand up to index. Each one goes into cell 0, 0 so that they all
    // overlap.
    while (m_labels.size() <= index) {
        QLabel* label
            = PanelLayout::makeLabel({}, 11, QFont::Normal, Theme::Colour::secondary, this);
        QSizePolicy policy = label->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        label->setSizePolicy(policy);
        m_layers->addWidget(label, 0, 0);
        m_labels.append(label);
    }
    return m_labels[index];
}

void SteadyNote::show(const QStringList& texts, const QString& shown)
{
    QStringList all = texts;
    if (!all.contains(shown))
        all.append(shown);
    for (qsizetype i = 0; i < all.size(); ++i)
        PlainText::setText(layer(i), all[i]); // names in them are quoted where composed
    // Labels left over from a longer earlier call are deleted, so the height follows only the
    // current texts.
    while (m_labels.size() > all.size())
        delete m_labels.takeLast();
    // shown is always in all by now, so m_shown is never −1 after a call. A duplicate text
    // resolves to its first position.
    m_shown = all.indexOf(shown);
    for (qsizetype i = 0; i < all.size(); ++i)
        m_labels[i]->setVisible(i == m_shown);
}

QLabel* SteadyNote::shownLabel() const
{
    return m_shown >= 0 ? m_labels[m_shown] : nullptr;
}
