#include "shell/PanelLayout.h"

#include "shell/Frames.h"
#include "shell/OutsideText.h"
#include "shell/PlainText.h"
#include "shell/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PanelLayout::PanelLayout(int width, const Theme::PanelMetrics& metrics, QWidget* parent)
    : QWidget(parent)
    , m_metrics(metrics)
{
    setFixedWidth(width);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    auto* head = new QVBoxLayout;
    m_head = head;
    head->setContentsMargins(metrics.headMargins);
    head->setSpacing(metrics.headSpacing);
    m_title = makeLabel({}, metrics.titlePoints, metrics.titleWeight, std::nullopt, this);
    m_detail = makeLabel({}, metrics.detailPoints, QFont::Normal, Theme::Colour::secondary, this);
    m_detail->hide();
    head->addWidget(m_title);
    head->addWidget(m_detail);
    m_column->addLayout(head);
    m_column->addWidget(makeDivider(this));

    m_buttons = new QHBoxLayout;
    m_buttons->setContentsMargins(metrics.buttonMargins);
    m_buttons->setSpacing(metrics.buttonSpacing);
    m_buttons->addStretch(1);
    m_column->addLayout(m_buttons);
}

QLabel* PanelLayout::makeLabel(const QString& text, int points, QFont::Weight weight,
    std::optional<Theme::Colour> colour, QWidget* parent)
{
    QLabel* label = PlainText::label(text, parent);
    label->setFont(Theme::font(points, weight));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (colour)
        Theme::setTextColour(label, *colour);
    return label;
}

void PanelLayout::setTitle(const QString& title)
{
    // Titles name what they act on (a VLAN, a Location) as read from outside.
    PlainText::setText(m_title, OutsideText::oneLine(title));
}

void PanelLayout::setDetail(const QString& detail)
{
    PlainText::setText(m_detail, detail);
    m_detail->setVisible(!detail.isEmpty());
}

void PanelLayout::addToHead(QWidget* widget, int extraSpaceAbove)
{
    if (extraSpaceAbove > 0) {
        QMargins margins = widget->contentsMargins();
        margins.setTop(margins.top() + extraSpaceAbove);
        widget->setContentsMargins(margins);
    }
    m_head->addWidget(widget);
}

QVBoxLayout* PanelLayout::addBlock()
{
    auto* block = new QVBoxLayout;
    block->setContentsMargins(m_metrics.bodyMargins);
    block->setSpacing(m_metrics.bodySpacing);
    // Each block goes above the divider that precedes the button row.
    const int at = m_column->count() - 1;
    m_column->insertLayout(at, block);
    m_column->insertWidget(at + 1, makeDivider(this));
    return block;
}

void PanelLayout::addBlock(QWidget* widget)
{
    const int at = m_column->count() - 1;
    m_column->insertWidget(at, widget);
    m_column->insertWidget(at + 1, makeDivider(this));
}

void PanelLayout::addLeading(QWidget* widget)
{
    m_buttons->insertWidget(m_leadingCount++, widget);
}

QPushButton* PanelLayout::addLeadingButton(const QString& title)
{
    QPushButton* button = makeButton(title);
    addLeading(button);
    return button;
}

QPushButton* PanelLayout::addButton(const QString& title)
{
    QPushButton* button = makeButton(title);
    m_buttons->addWidget(button);
    return button;
}

QPushButton* PanelLayout::addCancelButton(const QString& title)
{
    QPushButton* button = addButton(title);
    markCancelButton(button);
    return button;
}

QPushButton* PanelLayout::addConfirmButton(const QString& title, bool destructive)
{
    QPushButton* button = addButton(title);
    markDefaultButton(button, destructive);
    button->setProperty("destructive", destructive);
    return button;
}

std::pair<QPushButton*, QPushButton*> PanelLayout::addCancelAndConfirm(const QString& confirmTitle,
    bool destructive, std::function<void()> cancel, std::function<void()> confirm)
{
    QPushButton* cancelButton = addCancelButton();
    QPushButton* confirmButton = addConfirmButton(confirmTitle, destructive);
    connect(cancelButton, &QPushButton::clicked, this, [cancel = std::move(cancel)] {
        if (cancel)
            cancel();
    });
    connect(confirmButton, &QPushButton::clicked, this, [confirm = std::move(confirm)] {
        if (confirm)
            confirm();
    });
    return {cancelButton, confirmButton};
}

QPushButton* PanelLayout::makeButton(const QString& title)
{
    auto* button = new QPushButton(PlainText::title(title), this);
    button->setAutoDefault(false);
    if (m_metrics.buttonPoints > 0)
        button->setFont(Theme::font(m_metrics.buttonPoints));
    // A long title keeps the same room on each side as a short one gets from the style's
    // minimum width, so it never runs into the button's edge.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
    return button;
}
