#pragma once

#include <QWidget>

class QLabel;

// An icon and a title side by side, 5 points apart, icon first; a hidden icon keeps its room.
class StatusLabel : public QWidget
{
    Q_OBJECT

public:
    StatusLabel(const QString& symbol, int points, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void setShowIcon(bool show);
    bool showsIcon() const;
    QLabel* icon() const { return m_icon; }
    QLabel* title() const { return m_title; }

private:
    QLabel* m_icon;
    QLabel* m_title;
};
