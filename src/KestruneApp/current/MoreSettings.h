#pragma once
// The "More…" popover of a Current-tab row: the DNS servers and search domains of the row's
// service, its hardware settings (MTU, speed, duplex) where there are any to show, and the
// row's one destructive action, deleting a VLAN or taking an adapter's service out of the
// Location, asked about in the popover itself. The fields edit the row in place; nothing is
// written until the row is saved, except the confirmed delete or remove, handed to `remove`.
//
// The row is held by shared pointer, so the popover never acts on a freed object; the owner
// rebuilds or closes it when a reload replaces the row or takes it away. The change handed to
// `remove` is read from the row at the moment of the press. Values set from the row are set
// with signals blocked; only a user's keystroke or choice writes back.

#include "model/ServiceEdit.h"
#include "shell/OutsideText.h"

#include <QWidget>

#include <functional>
#include <optional>

class HintField;
class PanelLayout;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class MoreSettings : public QWidget
{
    Q_OBJECT

public:
    // `close` from "Done"; `remove` with the removal, from the question's confirm button.
    MoreSettings(ServiceEditPtr edit, const QString& location, std::function<void()> close,
        std::function<void(const PlannedChange&)> remove, QWidget* parent = nullptr);

    // ---- Derived from the row, afresh at each call -----------------------------------------
    // The change the destructive button offers: a VLAN row deletes its VLAN (as read, not as
    // typed), an adapter row with a service takes that service out; none otherwise.
    static std::optional<PlannedChange> removal(const ServiceEdit& edit);
    static bool showsHardware(const ServiceEdit& edit);
    static bool hasSpeeds(const ServiceEdit& edit);
    static QString frameSizeNote(const ServiceEdit& edit);
    // The Duplex picker's items: the chosen speed's offered options, the current choice in
    // front when it is not one of them.
    static QList<QStringList> duplexChoices(const ServiceEdit& edit);
    // The line under the hardware rows; the driver's active media in it is quoted, cut with
    // "…" past `most` characters.
    static QString hardwareNote(
        const ServiceEdit& edit, qsizetype most = OutsideText::kMostInSentence);
    // The titles the value column is measured from: each offered speed and its duplex lists,
    // then the row's speed and duplex.
    static QStringList valueTitles(const ServiceEdit& edit);
    // The width of the value column.
    static int valueWidth(const ServiceEdit& edit) { return valueWidth(valueTitles(edit)); }
    // The natural width of a pop-up holding `titles` (empty ones dropped), at least 300.
    static int valueWidth(const QStringList& titles);

    const ServiceEditPtr& edit() const { return m_edit; }
    bool confirmingDelete() const { return m_confirmingDelete; }
    // The delete or remove question shows while this is set and there is a removal.
    void setConfirmingDelete(bool confirming);

    // The controls, for tests.
    QLabel* titleLabel() const;
    HintField* dnsField() const { return m_dns; }
    HintField* searchField() const { return m_search; }
    QLabel* dnsNote() const { return m_dnsNote; }
    HintField* mtuField() const { return m_mtu; }
    QLabel* frameSizeLabel() const { return m_frameSize; }
    QComboBox* speedPicker() const { return m_speed; }
    QComboBox* duplexPicker() const { return m_duplex; }
    QLabel* hardwareNoteLabel() const { return m_hardwareNote; }
    QPushButton* deleteButton() const { return m_delete; }
    QLabel* questionLabel() const { return m_question; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* confirmButton() const { return m_confirm; }
    QPushButton* doneButton() const { return m_done; }

private:
    void makeGrid();
    void makeHardwareRows(int firstRow);
    void makeActionBar();
    void connectUser();
    void userChoseSpeed(int index);
    void userChoseDuplex(int index);
    void confirmRemoval();

    void refresh();
    void refreshWidth();
    void refreshDNS();
    void refreshHardware();
    void refreshSpeedPicker();
    void refreshDuplexPicker();
    void refreshActionBar();
    void alignLabels();

    ServiceEditPtr m_edit;
    QString m_location;
    std::function<void()> m_close;
    std::function<void(const PlannedChange&)> m_remove;
    bool m_confirmingDelete = false;
    int m_valueWidth = 0;
    QStringList m_measuredTitles;

    PanelLayout* m_panel = nullptr;
    QGridLayout* m_grid = nullptr;
    QList<QWidget*> m_valueCells;
    QLabel* m_dnsLabel = nullptr;
    HintField* m_dns = nullptr;
    QLabel* m_searchLabel = nullptr;
    HintField* m_search = nullptr;
    QLabel* m_dnsNote = nullptr;
    QLabel* m_mtuLabel = nullptr;
    QWidget* m_mtuCell = nullptr;
    HintField* m_mtu = nullptr;
    QLabel* m_frameSize = nullptr;
    QLabel* m_speedLabel = nullptr;
    QWidget* m_speedCell = nullptr;
    QComboBox* m_speed = nullptr;
    QLabel* m_duplexLabel = nullptr;
    QWidget* m_duplexCell = nullptr;
    QComboBox* m_duplex = nullptr;
    QLabel* m_hardwareNote = nullptr;
    QPushButton* m_delete = nullptr;
    QLabel* m_question = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_confirm = nullptr;
    QPushButton* m_done = nullptr;
};
