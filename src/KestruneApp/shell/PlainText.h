#pragma once
// The one plain-text rule: a text that came from outside (a name, a message, a plan line) is
// shown exactly as it stands. Labels never read it as rich text, a button or menu title never
// turns its "&" into a shortcut, and a tool tip never reads it as markup.

#include <QString>

class QAbstractButton;
class QAction;
class QLabel;
class QWidget;

namespace PlainText
{

// A label showing `text` verbatim.
QLabel* label(const QString& text, QWidget* parent = nullptr);
// Sets a label's text verbatim (and its format to plain text).
void setText(QLabel* label, const QString& text);
// Shows a name from outside alone in a label `room` pixels wide (a cell): on one line
// (OutsideText::oneLine), cut with "…" to the room, its whole one-line form as help when cut.
void setName(QLabel* label, const QString& name, int room);

// A title for a button or a menu item: every "&" doubled, so it shows as itself.
QString title(const QString& text);
void setTitle(QAbstractButton* button, const QString& text);
void setTitle(QAction* action, const QString& text);

// A tool tip that shows `text` verbatim, line breaks kept; an empty text gives no tip.
QString toolTip(const QString& text);
void setToolTip(QWidget* widget, const QString& text);

} // namespace PlainText
