#pragma once
// The sheet in which a VLAN-capable adapter gets a name of its own (its service's name): the
// adapter's BSD and hardware names, the name field, the model's issue with it, and how a VLAN
// name will read. 520 points wide; the issue line appears and goes with the issue. The rename
// itself is the model's.

#include "shell/PanelLayout.h"

#include <QString>

class AppModel;
class IssueLine;
class QLabel;
class QLineEdit;
class QPushButton;
struct AdapterRecord;

class RenameAdapterSheet : public PanelLayout
{
    Q_OBJECT

public:
    RenameAdapterSheet(AppModel& model, const QString& bsdName, QWidget* parent = nullptr);

    // The label VLAN names carry once the adapter (`record`, none when the model no longer
    // lists it) is named `typedName`: the first word (split at spaces only) of the name trimmed
    // of white space and line breaks, or the BSD name when that is empty or the hardware name.
    static QString previewLabel(
        const AdapterRecord* record, const QString& bsdName, const QString& typedName);

    QLabel* identityLabel() const { return m_identity; }
    QLineEdit* nameField() const { return m_field; }
    IssueLine* issueLine() const { return m_issue; }
    QLabel* readsLabel() const { return m_reads; }
    QLabel* sampleLabel() const { return m_sample; }
    // Names the unsaved edits on the Current tab that the rename would change; hidden when none.
    QLabel* editsLostLabel() const { return m_editsLost; }
    QPushButton* renameButton() const { return m_rename; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void refresh();
    // The room the sample's name has beside "VLANs will read" on one line.
    int sampleRoom() const;

    AppModel& m_model;
    QString m_bsdName;
    QLabel* m_identity = nullptr;
    QLineEdit* m_field = nullptr;
    IssueLine* m_issue = nullptr;
    QLabel* m_reads = nullptr;
    QLabel* m_sample = nullptr;
    QLabel* m_editsLost = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_rename = nullptr;
};
