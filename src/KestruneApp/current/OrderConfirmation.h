#pragma once
// The confirmation shown before the recommended service order is written: every service in
// its proposed place, the ones that move marked with their current place, Cancel and Apply.
// It only shows the lines it is given and calls one of its two actions; it reads no model
// state, writes nothing and never closes itself. The lines are drawn without a widget per
// line and laid out again only when they change.

#include "model/AppModel.h"
#include "shell/LineList.h"

#include <QWidget>

#include <functional>

class PanelLayout;
class QPushButton;

class OrderConfirmation : public QWidget
{
    Q_OBJECT

public:
    OrderConfirmation(const QList<AppModel::OrderLine>& lines, std::function<void()> cancel,
        std::function<void()> confirm, QWidget* parent = nullptr);

    // One list line: the rank, the name, and "was" with the former place when it moved.
    static LineList::Line line(const AppModel::OrderLine& line);

    void setLines(const QList<AppModel::OrderLine>& lines);
    const QList<AppModel::OrderLine>& lines() const { return m_lines; }
    LineList* list() const { return m_list; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }

private:
    PanelLayout* m_panel;
    LineList* m_list;
    QPushButton* m_cancel;
    QPushButton* m_confirm;
    QList<AppModel::OrderLine> m_lines;
};
