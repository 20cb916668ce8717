#pragma once
// The sheet that reports the outcome of one operation: "Done" or "Couldn't do that" over the
// message, line by line, and "OK". Its width follows its widest line, from 360 to 680
// points. It changes nothing itself: "OK" and Escape call `dismiss`.

#include "model/AppModel.h"
#include "shell/PanelLayout.h"

#include <QStringList>

#include <functional>

class LineList;
class QLabel;
class QPushButton;

class ResultSheet : public PanelLayout
{
    Q_OBJECT

public:
    ResultSheet(const AppModel::BuildResult& result, std::function<void()> dismiss,
        QWidget* parent = nullptr);

    // The message split at every line feed, empty pieces kept: k line feeds give k + 1 lines,
    // bounded as OutsideText::lines bounds them.
    static QStringList lines(const QString& message);
    // The widest line in the theme face at 13 points, rounded up, + 44, held between 360
    // and 680; 44 (so 360) with no lines.
    static double width(const QStringList& lines);

    QLabel* headerLabel() const { return m_header; }
    LineList* messageList() const { return m_lines; }
    QPushButton* okButton() const { return m_ok; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The sheet's measures, with 10 points between the header and the message.
    static Theme::PanelMetrics headOnly();

    std::function<void()> m_dismiss;
    QLabel* m_header = nullptr;
    LineList* m_lines = nullptr;
    QPushButton* m_ok = nullptr;
};
