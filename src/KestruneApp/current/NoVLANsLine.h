#pragma once

#include <QWidget>

class QPushButton;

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
