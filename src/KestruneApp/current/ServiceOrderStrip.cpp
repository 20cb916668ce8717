/*
 * Builds the strip's one row (the open button, the verdict badge, a stretch, then the
 * recommended-order button) and keeps it in step with the model. Whether the apply button shows
 * follows hasRisk(), and that value is cached in m_hasRisk so riskChanged() acts only when it
 * really flips. The open button's tooltip names the selected Location and is rewritten whenever
 * that Location changes. Opening the sheet clears any earlier order error before raising the flag.
 */
#include "current/ServiceOrderStrip.h"

#include "current/RecommendedOrderButton.h"
#include "current/ServiceOrderBadge.h"
#include "model/AppModel.h"
#include "shell/ColumnGrid.h"
#include "shell/Frames.h"
#include "shell/OutsideText.h"
#include "shell/PlainText.h"
#include "shell/Theme.h"

#include <QHBoxLayout>
#include <QPushButton>

ServiceOrderStrip::ServiceOrderStrip(AppModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_open(new QPushButton(QStringLiteral("Service order…"), this))
    , m_badge(new ServiceOrderBadge(model, this))
    , m_apply(new RecommendedOrderButton(model, Popover::Side::above, this))
{
    setFont(Theme::font(12));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(ColumnGrid::inset, 8, ColumnGrid::inset, 8);
    row->setSpacing(10);
    row->addWidget(m_open);
    row->addWidget(m_badge);
    row->addStretch(1);
    row->addWidget(m_apply);
    m_apply->setToolTip(QStringLiteral("Internet first, then the adapters, then the closed VLANs"));

    connect(m_open, &QPushButton::clicked, this, [this] {
        // The sheet opens without the error of an earlier write.
        m_model.setOrderError(std::nullopt);
        m_model.setShowingServiceOrder(true);
    });
    // The cache is seeded before the signals are connected, so the first riskChanged() compares
    // against the state at construction rather than against the false default.
    m_hasRisk = hasRisk();
    m_apply->setVisible(m_hasRisk);
    connect(&m_model, &AppModel::riskyVLANsChanged, this, [this] { riskChanged(); });
    connect(&m_model, &AppModel::loadErrorChanged, this, [this] { riskChanged(); });
    refreshHelp();
    connect(&m_model, &AppModel::selectedLocationChanged, this, [this] { refreshHelp(); });
}

// The offer stands with the verdict it answers: not while the configuration cannot be read.
bool ServiceOrderStrip::hasRisk() const
{
    return !m_model.riskyVLANs().isEmpty() && !m_model.loadError();
}

void ServiceOrderStrip::riskChanged()
{
    const bool hasRisk = this->hasRisk();
    // Both signals can fire without the verdict changing; returning here leaves an open
    // confirmation untouched.
    if (hasRisk == m_hasRisk)
        return;
    m_hasRisk = hasRisk;
    // The popover closes with the last VLAN that outranked the internet path.
    if (!hasRisk)
        m_apply->setConfirmingRecommended(false);
    m_apply->setVisible(hasRisk);
}

void ServiceOrderStrip::refreshHelp()
{
    PlainText::setToolTip(m_open,
        OutsideText::sentence(u"See which service ranks above which in %1, and change it",
            {m_model.selectedLocation()}));
}
