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
    // The whole message as given (what it quotes is quoted where it is composed); a word too
    // wide for the line is shown cut short.
    QString text() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Shows the message with each word wider than the line cut short with "…": a name of
    // one long word would otherwise run past the panel's edge.
    void fit();

    QString m_whole;
    QLabel* m_icon;
    QLabel* m_text;
    QGraphicsOpacityEffect* m_effect;
    bool m_showing = false;
};
