#pragma once
// A 7-point circle in the system colour of a row's state: green connected, yellow
// self-assigned, red not connected, grey inactive or not in the Location. No border, text or
// help text of its own.

#include "model/ServiceEdit.h"
#include "shell/Theme.h"

#include <QWidget>

class StatusDot : public QWidget
{
    Q_OBJECT

public:
    explicit StatusDot(
        ServiceEdit::Liveness state = ServiceEdit::Liveness::inactive, QWidget* parent = nullptr);

    ServiceEdit::Liveness state() const { return m_state; }
    void setState(ServiceEdit::Liveness state);
    static Theme::Colour colourOf(ServiceEdit::Liveness state);
    QColor colour() const { return Theme::colour(colourOf(m_state)); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ServiceEdit::Liveness m_state;
};
