#pragma once
// The offers in the Current tab's headings. The Adapters heading offers "Add adapter…" for an
// attached adapter without a service in the Location; the VLANs heading offers, each only
// while it applies: re-parenting the VLANs whose adapter is absent, giving the VLANs without a
// service one, and bringing VLAN names in line with their adapters. They show the model's
// values and say what was chosen; the tab opens the confirmation panels.

#include "VLANKit/Models.h"

#include <QWidget>

class AppModel;
class QMenu;
class QPushButton;
class StatusLabel;

// The room between an offer button's title and each side of its bezel.
constexpr int offerButtonPadding = 10;

class AdapterOffers : public QWidget
{
    Q_OBJECT

public:
    explicit AdapterOffers(QWidget* parent = nullptr);

    void refresh(const AppModel& model);
    QPushButton* menuButton() const { return m_button; }
    QMenu* menu() const { return m_menu; }

Q_SIGNALS:
    void adapterChosen(const AdapterRecord& adapter);

private:
    QPushButton* m_button;
    QMenu* m_menu;
    QList<AdapterRecord> m_shown;
    QStringList m_titles;
};

class VLANOffers : public QWidget
{
    Q_OBJECT

public:
    explicit VLANOffers(QWidget* parent = nullptr);

    // VLANs whose parent adapter is absent (the model's orphans).
    static qsizetype orphans(const AppModel& model);
    // The first attached adapter, where orphans go; none when no adapter is attached.
    static std::optional<AdapterRecord> reparentTarget(const AppModel& model);
    // VLAN rows without a service in the Location.
    static qsizetype missing(const AppModel& model);

    void refresh(const AppModel& model);
    StatusLabel* orphanWarning() const { return m_orphans; }
    QPushButton* reparentButton() const { return m_reparent; }
    StatusLabel* missingWarning() const { return m_missing; }
    QPushButton* addAllButton() const { return m_addAll; }
    QPushButton* nameSyncButton() const { return m_nameSync; }

Q_SIGNALS:
    void reparentClicked();
    void addAllClicked();
    void nameSyncClicked();

private:
    StatusLabel* m_orphans;
    QPushButton* m_reparent;
    StatusLabel* m_missing;
    QPushButton* m_addAll;
    QPushButton* m_nameSync;
};

// A warning line: the symbol "exclamationmark.triangle.fill" and the text, 11 points, orange.
StatusLabel* makeWarning(QWidget* parent);
