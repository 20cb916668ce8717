#pragma once

#include <QWidget>

#include <memory>

class ColumnLine;
class QCheckBox;
class QLabel;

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
