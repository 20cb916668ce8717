#pragma once
// One VLAN already on this Mac, read-only, in the Add VLANs tab's "Already on this Mac" list:
// tag and name, then its IPv4 settings in the Location shown, or a note that it is not in
// that Location. Cells line up under the build rows' columns; a VLAN that is off is dimmed.
// The widget is reused: setVLAN() points it at another VLAN.

#include "model/AppModel.h"

#include <QWidget>

#include <memory>

class ColumnLine;
class QLabel;

class ExistingVLANRow : public QWidget
{
    Q_OBJECT

public:
    explicit ExistingVLANRow(double nameWidth, int inset, QWidget* parent = nullptr);
    ~ExistingVLANRow() override;

    void setVLAN(const AppModel::ExistingVLAN& vlan, const QString& location, double nameWidth);
    const AppModel::ExistingVLAN& vlan() const { return m_vlan; }

    QLabel* tagCell() const { return m_tag; }
    QLabel* nameCell() const { return m_name; }
    QLabel* modeCell() const { return m_mode; }
    QLabel* addressCell() const { return m_address; }
    QLabel* maskCell() const { return m_mask; }
    QLabel* routerCell() const { return m_router; }
    QLabel* dnsCell() const { return m_dns; }
    QLabel* noteLabel() const { return m_note; }

private:
    QLabel* cell();
    void showCells();
    // The note of a VLAN without a service in the Location shown, the Location's name quoted
    // where it is composed and cut to the room the columns of the settings leave it.
    void showNote();
    void setCellText(QLabel* cell, const QString& text, bool whole);

    std::unique_ptr<ColumnLine> m_line;
    QLabel* m_tag;
    QLabel* m_name;
    QLabel* m_mode;
    QLabel* m_address;
    QLabel* m_mask;
    QLabel* m_router;
    QLabel* m_dns;
    QLabel* m_note;
    AppModel::ExistingVLAN m_vlan;
    QString m_location;
    double m_nameWidth = 0;
    int m_inset = 0;
    bool m_shown = false;
};
