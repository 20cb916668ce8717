#include "shell/LocationConfirmation.h"

#include "shell/Frames.h"
#include "shell/Theme.h"
#include "shell/Widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LocationConfirmation::LocationConfirmation(const QString& title, const QString& detail,
    const QString& confirmLabel, bool destructive, std::function<void()> cancel,
    std::function<void()> confirm, QWidget* parent)
    : QWidget(parent)
{
    setFixedWidth(400);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* head = new QVBoxLayout;
    head->setContentsMargins(14, 14, 14, 14);
    head->setSpacing(4);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setText(title);
    m_title->setWordWrap(true);
    m_title->setFont(Theme::font(13, QFont::DemiBold));
    m_detail = new QLabel(this);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setText(detail);
    m_detail->setWordWrap(true);
    m_detail->setFont(Theme::font(11));
    Theme::setTextColour(m_detail, Theme::Colour::secondary);
    head->addWidget(m_title);
    head->addWidget(m_detail);
    column->addLayout(head);
    column->addWidget(makeDivider(this));

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(14, 14, 14, 14);
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_confirm = new QPushButton(confirmLabel, this);
    for (QPushButton* button : {m_cancel, m_confirm})
        button->setFont(Theme::font(12));
    markCancelButton(m_cancel);
    markDefaultButton(m_confirm, destructive);
    m_confirm->setProperty("destructive", destructive);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, [cancel = std::move(cancel)] {
        if (cancel)
            cancel();
    });
    connect(m_confirm, &QPushButton::clicked, this, [confirm = std::move(confirm)] {
        if (confirm)
            confirm();
    });
}
