#pragma once
// The service order sheet: the services of the shown Location in service order, highest
// first, with their Internet ticks, rows that can be dragged to another place (written at
// once), the ranking verdict, the last error of an order write, and "Apply recommended
// order…". It writes nothing itself: every change goes through the model, and the sheet
// redraws from the model's state. It closes by clearing `AppModel::showingServiceOrder`.

#include "current/ServiceOrderListView.h"

#include <QWidget>

class AppModel;
class IssueLine;
class PanelLayout;
class QLabel;
class QPushButton;
class RecommendedOrderButton;
class ServiceOrderBadge;

class ServiceOrderSheet : public QWidget
{
    Q_OBJECT

public:
    explicit ServiceOrderSheet(AppModel& model, QWidget* parent = nullptr);

    static QString explanation(const QString& location);

    const ServiceOrderColumns& columns() const { return m_columns; }
    ServiceOrderListView* list() const { return m_list; }
    ServiceOrderBadge* badge() const { return m_badge; }
    IssueLine* errorLine() const { return m_error; }
    RecommendedOrderButton* applyButton() const { return m_apply; }
    QPushButton* doneButton() const { return m_done; }
    QWidget* header() const { return m_header; }

private:
    QWidget* makeHeader();
    void makeListBlock();
    void refreshOrder();
    void refreshFooter();

    AppModel& m_model;
    ServiceOrderColumns m_columns;
    PanelLayout* m_panel;
    ServiceOrderBadge* m_badge;
    QWidget* m_header = nullptr;
    QList<QLabel*> m_headerLabels;
    ServiceOrderListView* m_list = nullptr;
    IssueLine* m_error = nullptr;
    RecommendedOrderButton* m_apply = nullptr;
    QPushButton* m_done = nullptr;
};
