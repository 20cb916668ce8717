#pragma once

#include <QWidget>

// The orange outline that marks an input in the wrong: a rounded rectangle (radius 5.5)
// stroked 1.5 points inside the widget's edge, opaque when `wrong`, invisible otherwise. It
// takes no mouse events.
void setWrong(QWidget* widget, bool wrong);
bool isWrong(const QWidget* widget);
