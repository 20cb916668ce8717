/*
 * Rebuilds the verdict from AppModel::rankingLine whenever the risky VLANs or the load error
 * change, and through Theme::follow under "badge". refresh sets the text, colour, icon and tooltip
 * together from the line's isRisk. It also keeps that flag in m_isRisk for isRisk(), while text()
 * reads the label back.
 */
#include "current/ServiceOrderBadge.h"

#include "model/AppModel.h"
#include "shell/Symbols.h"
#include "shell/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

ServiceOrderBadge::ServiceOrderBadge(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_icon->setFixedSize(12, 12);
    // Plain text, so the model's line is never read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(Theme::font(11));
    row->addWidget(m_icon);
    row->addWidget(m_text);
    connect(&m_model, &AppModel::riskyVLANsChanged, this, [this] { refresh(); });
    connect(&m_model, &AppModel::loadErrorChanged, this, [this] { refresh(); });
    Theme::follow(this, QStringLiteral("badge"), [this] { refresh(); });
}

QString ServiceOrderBadge::text() const
{
    return m_text->text();
}

void ServiceOrderBadge::refresh()
{
    // While the configuration cannot be read the ranking is not known: no verdict, neither
    // the reassuring one nor a warning about a picture that may be gone.
    setVisible(!m_model.loadError());
    const AppModel::RankingLine line = m_model.rankingLine();
    m_isRisk = line.isRisk;
    const Theme::Colour colour = line.isRisk ? Theme::Colour::orange : Theme::Colour::green;
    m_text->setText(line.text);
    Theme::setTextColour(m_text, colour);
    m_icon->setPixmap(Symbols::icon(line.isRisk ? QStringLiteral("exclamationmark.triangle.fill")
                                                : QStringLiteral("checkmark.shield.fill"),
        colour)
                          .pixmap(12, 12));
    // Each tooltip explains its own verdict: the risk one says how a VLAN ranked above can take
    // the internet, the other why nothing can.
    setToolTip(line.isRisk
            ? QStringLiteral("These VLANs rank above your internet path. If one picks up a router "
                             "from DHCP, macOS gives it the internet and yours stops working.")
            : QStringLiteral("macOS gives the internet to the highest-ranked service that has a "
                             "route. Nothing above your internet path can claim it."));
}
