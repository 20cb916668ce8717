#pragma once

#include <QWidget>

#include <optional>

class QGraphicsOpacityEffect;
class QLabel;

// The line under an input that says what is wrong with it: the symbol
// "exclamationmark.circle.fill" and the text, 11 points, orange, wrapping. With nothing to
// say it is fully transparent and keeps its room, so the panel does not change height.
class IssueLine : public QWidget
{
    Q_OBJECT

public:
    explicit IssueLine(QWidget* parent = nullptr);

    void setIssue(const std::optional<QString>& issue);
    bool isShowing() const { return m_showing; }
    QString text() const;

private:
    QLabel* m_icon;
    QLabel* m_text;
    QGraphicsOpacityEffect* m_effect;
    bool m_showing = false;
};
