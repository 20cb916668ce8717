#pragma once
// "Apply recommended order…" with its confirmation popover, as the service order sheet and
// the order strip both offer it. The button owns the view state `confirmingRecommended`:
// pressing it opens the popover; Cancel closes it; Apply closes it and then has the model
// work the order out afresh and write it. While open, the popover follows the model's lines.

#include "shell/Frames.h"

#include <QPointer>
#include <QPushButton>

class AppModel;
class OrderConfirmation;

class RecommendedOrderButton : public QPushButton
{
    Q_OBJECT

public:
    RecommendedOrderButton(AppModel& model, Popover::Side side, QWidget* parent = nullptr);
    // An open popover is closed first: it must not report its closing to a button half gone.
    ~RecommendedOrderButton() override;

    bool confirmingRecommended() const { return m_popover != nullptr; }
    void setConfirmingRecommended(bool confirming);
    Popover* popover() const { return m_popover; }
    OrderConfirmation* confirmation() const;

private:
    void openPopover();
    void confirm();

    AppModel& m_model;
    Popover::Side m_side;
    QPointer<Popover> m_popover;
};
