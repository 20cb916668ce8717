#pragma once
// The import sheet's preview: one row per Manual address of the project, its name in a cell
// 190 points wide (cut short with an ellipsis, the whole name its help text), the address before,
// and once a host is chosen the old address struck through, an arrow and the new one. Drawn by one
// view, only the rows in sight, so a project of thousands of entries opens at once; as tall as its
// rows up to 220 points, scrolling beyond.

#include "add/ImportProfileSheet.h"

#include <QAbstractScrollArea>

class ImportPreviewList : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kMargin = 20;
    static constexpr int kSpacing = 4;
    static constexpr int kNameWidth = 190;
    static constexpr int kGap = 8;
    static constexpr int kMaximumHeight = 220;

    explicit ImportPreviewList(QWidget* parent = nullptr);

    // Changes nothing when the lines and the flag are the same.
    void setLines(const QList<ImportProfileSheet::PreviewLine>& lines, bool hostChosen);
    const QList<ImportProfileSheet::PreviewLine>& lines() const { return m_lines; }
    bool hostChosen() const { return m_hostChosen; }

    // The height of every row with the margins, not capped.
    int contentHeight() const;
    int rowHeight() const;
    // The name as drawn in its cell.
    QString shownName(qsizetype row) const;
    // The help text at a point of the viewport: the whole name over a name cut short.
    QString helpAt(const QPoint& point) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateScrollRange();
    void paintRow(QPainter& painter, qsizetype row, int top) const;

    QList<ImportProfileSheet::PreviewLine> m_lines;
    bool m_hostChosen = false;
};
