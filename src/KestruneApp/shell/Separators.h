#pragma once
// The lines that part rows, headers and blocks.

#include <QWidget>

// A line 1 point high in the primary text colour at 22 % (between rows) or 38 % (under column
// headers) opacity.
class RowSeparator : public QWidget
{
    Q_OBJECT

public:
    explicit RowSeparator(QWidget* parent = nullptr);
    static QColor tint();

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual qreal opacity() const { return 0.22; }
};

class HeaderSeparator : public RowSeparator
{
    Q_OBJECT

public:
    explicit HeaderSeparator(QWidget* parent = nullptr)
        : RowSeparator(parent)
    {
    }

protected:
    qreal opacity() const override { return 0.38; }
};

// A plain horizontal divider, the platform's kind.
QWidget* makeDivider(QWidget* parent = nullptr);
