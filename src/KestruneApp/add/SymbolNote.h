#pragma once
// A small note of the sheets: a symbol before a plain text (the plan sheet's password note,
// the adapter sheet's "Applies in every Location"), both in one colour that follows the
// appearance.

#include "shell/Theme.h"

#include <QWidget>

class QLabel;

class SymbolNote : public QWidget
{
    Q_OBJECT

public:
    SymbolNote(const QString& symbol, const QString& text, int points, Theme::Colour colour,
        QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }

private:
    QLabel* m_text;
};
