#pragma once
// The render proof's layout audit: counts the text fields (labels and line edits that show
// text) and pop-ups of a laid-out view tree, and finds those cut short, those within 4 points
// of the left or right edge of the root, and rows of one list that overlap.

#include <QStringList>

class QWidget;

struct AuditResult {
    int fields = 0;
    int popups = 0;
    QStringList clipped;
    QStringList atEdge;
    // overlappingRows(root).
    QStringList overlapping;
};

AuditResult textControls(QWidget* root);

// The rows of one list under `root` that overlap, each pair said as “first” and “second” by
// what they show: visible widgets side by side in one box layout, the built rows of a keyed
// row list, and the painted rows of an item view, a row that needs more height than the view
// gave it running into the next. The audit's finding and the sweep over every surface.
QStringList overlappingRows(QWidget* root);
