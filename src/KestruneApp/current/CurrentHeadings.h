#pragma once
// The fixed lines of the Current tab's list around the rows: a table's heading (title, count
// badge, its offers, the status legend, the load error), its column titles with the
// select-all box, the empty state of the VLAN table, and the label style that keeps an
// icon's room whether the icon shows or not.

#include <QWidget>

#include <memory>
#include <optional>

class ColumnLine;
class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

// An icon and a title side by side, 5 points apart, icon first; a hidden icon keeps its room.
class StatusLabel : public QWidget
{
    Q_OBJECT

public:
    StatusLabel(const QString& symbol, int points, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void setShowIcon(bool show);
    bool showsIcon() const;
    QLabel* icon() const { return m_icon; }
    QLabel* title() const { return m_title; }

private:
    QLabel* m_icon;
    QLabel* m_title;
};

// A table's heading: the title, the count badge, the offers (`notes`), a flexible space, the
// legend when asked for, and the load error while one is set.
class SectionHeading : public QWidget
{
    Q_OBJECT

public:
    SectionHeading(const QString& title, bool showsKey, int topInset, QWidget* parent = nullptr);

    void setCount(qsizetype count);
    void setLoadError(const std::optional<QString>& error);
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

// The column titles of one table, on the column grid, with the select-all box first.
class ColumnHeader : public QWidget
{
    Q_OBJECT

public:
    ColumnHeader(const QString& first, bool vlans, QWidget* parent = nullptr);
    ~ColumnHeader() override;

    void setNameWidth(double nameWidth);
    // On when every row is selected and there is at least one; disabled with no rows.
    void setSelection(bool allSelected, bool hasRows);
    QCheckBox* selectAll() const { return m_selectAll; }
    QLabel* nameTitle() const { return m_name; }

Q_SIGNALS:
    // The user turned the box on or off.
    void selectAllClicked(bool on);

private:
    std::unique_ptr<ColumnLine> m_line;
    QCheckBox* m_selectAll;
    QLabel* m_name;
};

// "No VLANs on this Mac." and the button that goes to the "Add VLANs" tab.
class NoVLANsLine : public QWidget
{
    Q_OBJECT

public:
    explicit NoVLANsLine(QWidget* parent = nullptr);
    QPushButton* addButton() const { return m_add; }

Q_SIGNALS:
    void addClicked();

private:
    QPushButton* m_add;
};
