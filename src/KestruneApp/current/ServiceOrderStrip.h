#pragma once
// The last line of the Current tab: "Service order…" opens the service order sheet, the
// ranking verdict, and, while some VLAN outranks the internet path, "Apply recommended
// order…" with its confirmation, which opens above the strip. It only reads the model and
// calls its operations.

#include <QWidget>

class AppModel;
class QPushButton;
class RecommendedOrderButton;
class ServiceOrderBadge;

class ServiceOrderStrip : public QWidget
{
    Q_OBJECT

public:
    explicit ServiceOrderStrip(AppModel& model, QWidget* parent = nullptr);

    QPushButton* openButton() const { return m_open; }
    ServiceOrderBadge* badge() const { return m_badge; }
    RecommendedOrderButton* applyButton() const { return m_apply; }

private:
    bool hasRisk() const;
    void riskChanged();
    void refreshHelp();

    AppModel& m_model;
    QPushButton* m_open;
    ServiceOrderBadge* m_badge;
    RecommendedOrderButton* m_apply;
    bool m_hasRisk = false;
};
