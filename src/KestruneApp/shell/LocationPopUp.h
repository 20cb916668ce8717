#pragma once
// The Location pop-up: every Location by name, the Mac's current one marked " · active" in
// green, then "New Location…". A pick never moves the pop-up: it goes back at once to the
// Location the window shows, and follows only when the model's shown Location changes.

#include "VLANKit/Models.h"

#include <QComboBox>
#include <QList>

#include <functional>

class LocationPopUp : public QComboBox
{
    Q_OBJECT

public:
    struct Entry {
        QString name;
        QString title;
        bool isActive = false;
        // Tells apart two Locations of one name (another tool can make them).
        QString setID;
        bool operator==(const Entry&) const = default;
    };

    explicit LocationPopUp(QWidget* parent = nullptr);

    static QList<Entry> entries(const QList<LocationRecord>& locations);

    // Brings the menu and the selection in line with the model: the menu is rebuilt only
    // when the entries changed.
    void refresh(const QList<LocationRecord>& locations, const QString& active,
        const QString& activeSetID = {});

    // Called with the picked Location's name and set ID.
    std::function<void(const QString& name, const QString& setID)> choose;
    std::function<void()> newLocation;

    const QList<Entry>& shown() const { return m_shown; }
    // The name of the selected item; empty for none or "New Location…".
    QString selectedName() const;
    // What a user's pick of the item at `index` does.
    void chose(int index);

protected:
    // Over the closed pop-up a wheel step or a key would step to another entry and count as a
    // pick; only a pick from the open menu switches.
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill(const QList<Entry>& entries, const QString& selecting);
    void select(const QString& name, const QString& setID);

    QList<Entry> m_shown;
    QString m_active;
    QString m_activeSetID;
};
