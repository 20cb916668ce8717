/*
 * Keeps its confirming state in a QPointer to the popover, which clears itself when the popover is
 * destroyed, so confirmingRecommended needs no flag of its own. Opening and closing both go
 * through setConfirmingRecommended.
 */
#include "current/RecommendedOrderButton.h"

#include "current/OrderConfirmation.h"
#include "model/AppModel.h"

RecommendedOrderButton::RecommendedOrderButton(AppModel& model, Popover::Side side, QWidget* parent)
    : QPushButton(QStringLiteral("Apply recommended order…"), parent)
    , m_model(model)
    , m_side(side)
{
    connect(this, &QPushButton::clicked, this, [this] { setConfirmingRecommended(true); });
    const auto follow = [this] {
        if (OrderConfirmation* panel = confirmation())
            panel->setLines(m_model.recommendedOrderLines());
    };
    connect(&m_model, &AppModel::recommendedOrderChanged, this, follow);
    connect(&m_model, &AppModel::serviceOrderChanged, this, follow);
}

RecommendedOrderButton::~RecommendedOrderButton()
{
    closePopover(m_popover);
}

OrderConfirmation* RecommendedOrderButton::confirmation() const
{
    return m_popover ? qobject_cast<OrderConfirmation*>(m_popover->content()) : nullptr;
}

void RecommendedOrderButton::setConfirmingRecommended(bool confirming)
{
    // Repeated presses open no second popover, and closing when nothing is open does nothing.
    if (confirming == confirmingRecommended())
        return;
    if (confirming)
        openPopover();
    else
        closePopover(m_popover);
}

void RecommendedOrderButton::openPopover()
{
    auto* panel = new OrderConfirmation(
        m_model.recommendedOrderLines(), [this] { setConfirmingRecommended(false); },
        [this] { confirm(); });
    // Dismissing the popover itself goes the same way as Cancel.
    m_popover = new Popover(
        this, panel, [this] { setConfirmingRecommended(false); }, m_side);
    m_popover->present();
}

void RecommendedOrderButton::confirm()
{
    // The popover is closed before the model is asked to write the order.
    setConfirmingRecommended(false);
    m_model.applyRecommendedOrder();
}
