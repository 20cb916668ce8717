#pragma once
// The controls of the main window's bar that the platform has no ready widget for: the
// segmented tab picker, the appearance menu button, and the bar's own background.

#include "shell/Theme.h"

#include <QStringList>
#include <QToolButton>
#include <QWidget>

class QActionGroup;

// A row of segments, one chosen at a time.
class SegmentedControl : public QWidget
{
    Q_OBJECT

public:
    explicit SegmentedControl(const QStringList& titles, QWidget* parent = nullptr);

    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QString title(int index) const { return m_titles.value(index); }
    void setTitle(int index, const QString& title);
    int count() const { return int(m_titles.size()); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void activated(int index); // by the user only

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QList<QRect> segmentRects() const;
    int segmentWidth(int index) const;

    QStringList m_titles;
    int m_current = 0;
};

// "Appearance" with the symbol of the stored choice; a menu of the three choices, no menu
// indicator.
class AppearanceButton : public QToolButton
{
    Q_OBJECT

public:
    explicit AppearanceButton(QWidget* parent = nullptr);

    void setChoice(Appearance appearance);
    Appearance choice() const { return m_choice; }
    static QString symbolName(Appearance appearance);
    static QString title(Appearance appearance);

Q_SIGNALS:
    void chosen(Appearance appearance);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QActionGroup* m_group;
    Appearance m_choice = Appearance::system;
};

// The bar's background: the bar material, a plain fill in the bar colour.
class BarBackground : public QWidget
{
    Q_OBJECT

public:
    explicit BarBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
