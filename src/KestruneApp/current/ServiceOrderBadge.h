#pragma once
// The ranking verdict: how many VLANs rank above the internet connection, green with a shield
// when none does, orange with a warning triangle when some do. Shown on the Current tab's
// order strip and in the service order sheet; it only reads the model.

#include <QWidget>

class AppModel;
class QLabel;

class ServiceOrderBadge : public QWidget
{
    Q_OBJECT

public:
    explicit ServiceOrderBadge(AppModel& model, QWidget* parent = nullptr);

    QString text() const;
    bool isRisk() const { return m_isRisk; }

private:
    void refresh();

    AppModel& m_model;
    QLabel* m_icon;
    QLabel* m_text;
    bool m_isRisk = false;
};
