#pragma once
// The heading of a table in the Current tab's list; the other fixed lines around the rows are
// ColumnHeader, NoVLANsLine and StatusLabel.

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class StatusLabel;

// A table's heading: the title, the count badge, the offers (`notes`), a flexible space, the
// legend when asked for, and the load error while one is set.
class SectionHeading : public QWidget
{
    Q_OBJECT

public:
    SectionHeading(const QString& title, bool showsKey, int topInset, QWidget* parent = nullptr);

    void setCount(qsizetype count);
    // The load error and, as its help, what the platform said of it.
    void setLoadError(const std::optional<QString>& error, const std::optional<QString>& help);
    // Where the heading's offers go, after the count.
    QHBoxLayout* notes() const { return m_notes; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* countLabel() const { return m_count; }
    QWidget* legend() const { return m_legend; }
    StatusLabel* loadErrorLabel() const { return m_error; }

private:
    QWidget* makeLegend();

    QLabel* m_title;
    QLabel* m_count;
    QHBoxLayout* m_notes;
    QWidget* m_legend = nullptr;
    StatusLabel* m_error;
};
