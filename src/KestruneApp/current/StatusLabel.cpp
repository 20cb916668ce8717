/*
 * Lays out an orange symbol icon and a plain-text title in one margin-free row, both centred
 * vertically, and forwards text and visibility calls to those two labels. The icon keeps its room
 * while hidden, so setShowIcon never moves the title sideways.
 */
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

StatusLabel::StatusLabel(const QString& symbol, int points, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_icon = new QLabel(this);
    // The pixmap is one more than the font's point size each way: 12 points gives a 13 by 13 icon.
    m_icon->setPixmap(Symbols::icon(symbol, Theme::Colour::orange).pixmap(points + 1, points + 1));
    QSizePolicy keep = m_icon->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_icon->setSizePolicy(keep);
    m_title = PlainText::label(QString(), this);
    m_title->setFont(Theme::font(points));
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_title, 0, Qt::AlignVCenter);
}

void StatusLabel::setText(const QString& text)
{
    PlainText::setText(m_title, text);
}

QString StatusLabel::text() const
{
    return m_title->text();
}

void StatusLabel::setShowIcon(bool show)
{
    m_icon->setVisible(show);
}

bool StatusLabel::showsIcon() const
{
    // isHidden gives what setShowIcon last set, even before the row itself has been shown;
    // isVisible would say false until then.
    return !m_icon->isHidden();
}
