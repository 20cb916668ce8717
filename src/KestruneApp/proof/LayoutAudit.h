#pragma once
// The render proof's layout audit: counts the text fields (labels and line edits that show
// text) and pop-ups of a laid-out view tree, and finds those cut short and those within 4
// points of the left or right edge of the root.

#include <QStringList>

class QWidget;

struct AuditResult {
    int fields = 0;
    int popups = 0;
    QStringList clipped;
    QStringList atEdge;
};

AuditResult textControls(QWidget* root);
