/*
 * A fixed one-row notice for an empty VLAN table: secondary-coloured text and a button, with a
 * trailing stretch that keeps both at the leading edge.
 */
#include "current/NoVLANsLine.h"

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

NoVLANsLine::NoVLANsLine(QWidget* parent)
    : QWidget(parent)
{
    setFont(Theme::font(12));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ColumnGrid::inset, 12, ColumnGrid::inset, 12);
    row->setSpacing(10);
    QLabel* text = PlainText::label(QStringLiteral("No VLANs on this Mac."), this);
    Theme::setTextColour(text, Theme::Colour::secondary);
    m_add = new QPushButton(QStringLiteral("Add VLANs"), this);
    row->addWidget(text);
    row->addWidget(m_add);
    row->addStretch(1);
    // The button's click is passed on as addClicked; what it opens is left to whoever connects to
    // the signal.
    connect(m_add, &QPushButton::clicked, this, &NoVLANsLine::addClicked);
}
