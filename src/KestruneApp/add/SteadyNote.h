#pragma once
// Small print that keeps one height while its text changes among known texts: every known
// text lies in the same place as a hidden layer that keeps its size, and the shown one lies
// on top, so the area is as tall as the tallest of them (the new Location sheet's start
// detail and switch note).

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QGridLayout;
class QLabel;

class SteadyNote : public QWidget
{
    Q_OBJECT

public:
    explicit SteadyNote(QWidget* parent = nullptr);

    // The texts the area makes room for, and the one it shows (given room too when it is not
    // among them).
    void show(const QStringList& texts, const QString& shown);
    QLabel* shownLabel() const;

private:
    QLabel* layer(qsizetype index);

    QGridLayout* m_layers;
    QList<QLabel*> m_labels;
    qsizetype m_shown = -1;
};
