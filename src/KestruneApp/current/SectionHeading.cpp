/*
 * Builds the whole heading once in the constructor; after that only the count text and the load
 * error change, through setCount and setLoadError. The legend exists only when showsKey is set, so
 * legend() stays null otherwise. m_notes starts empty for the owner to fill.
 */
#include "current/SectionHeading.h"
#include "current/StatusLabel.h"

#include "model/ServiceEdit.h"
#include "shell/CapsuleLabel.h"
#include "shell/ColumnGrid.h"
#include "shell/PlainText.h"
#include "shell/StatusDot.h"
#include "shell/Symbols.h"
#include "shell/Theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

SectionHeading::SectionHeading(const QString& title, bool showsKey, int topInset, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ColumnGrid::inset, topInset, ColumnGrid::inset, 8);
    row->setSpacing(8);
    m_title = PlainText::label(title, this);
    m_title->setFont(Theme::font(13, QFont::DemiBold));
    m_count = new CapsuleLabel(this, 0.16, 0.10);
    m_count->setFont(Theme::font(11, QFont::Medium));
    m_count->setContentsMargins(6, 1, 6, 1);
    m_count->setAlignment(Qt::AlignCenter);
    // Made without a parent; row->addLayout below takes it in.
    m_notes = new QHBoxLayout;
    m_notes->setContentsMargins(0, 0, 0, 0);
    m_notes->setSpacing(8);
    row->addWidget(m_title);
    row->addWidget(m_count);
    row->addLayout(m_notes);
    row->addStretch(1);
    if (showsKey)
        row->addWidget(makeLegend());
    // The error label starts hidden and appears only through setLoadError.
    m_error = new StatusLabel(QStringLiteral("exclamationmark.triangle.fill"), 11, this);
    Theme::setTextColour(m_error->title(), Theme::Colour::orange);
    m_error->hide();
    row->addWidget(m_error);
    // The badge reads "0" until the owner sets a count.
    setCount(0);
}

QWidget* SectionHeading::makeLegend()
{
    m_legend = new QWidget(this);
    auto* row = new QHBoxLayout(m_legend);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    using L = ServiceEdit::Liveness;
    // One dot and one label per state, in this fixed order, each label taken from
    // ServiceEdit::label.
    for (L state : {L::connected, L::selfAssigned, L::notConnected, L::inactive}) {
        auto* item = new QHBoxLayout;
        item->setSpacing(5);
        item->addWidget(new StatusDot(state, m_legend), 0, Qt::AlignVCenter);
        QLabel* text = PlainText::label(ServiceEdit::label(state), m_legend);
        text->setFont(Theme::font(11));
        Theme::setTextColour(text, Theme::Colour::secondary);
        item->addWidget(text, 0, Qt::AlignVCenter);
        row->addLayout(item);
    }
    return m_legend;
}

void SectionHeading::setCount(qsizetype count)
{
    m_count->setText(QString::number(count));
}

void SectionHeading::setLoadError(
    const std::optional<QString>& error, const std::optional<QString>& help)
{
    // A configuration's fault quotes what the file holds where it is composed: shown as it
    // stands, never escaped a second time.
    m_error->setText(error.value_or(QString()));
    // With no help given, the tooltip is cleared rather than kept from an earlier error.
    PlainText::setToolTip(m_error, help.value_or(QString()));
    // Visibility follows whether an error is given, not its text: an error that is an empty string
    // still shows the label.
    m_error->setVisible(error.has_value());
}
