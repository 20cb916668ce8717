// Network Locations as a whole (create, switch, rename, delete) with the internet marks that
// follow them, and renaming an adapter from its sheet.

#include "model/AppModel.h"

#include "VLANKit/AdapterNaming.h"
#include "VLANKit/TextRules.h"
#include "VLANKit/VLANStore.h"
#include "model/AppModelSupport.h"
#include "model/InternetMemory.h"
#include "model/ServiceEdit.h"

#include <algorithm>

using AppModelSupport::editsLostNote;
using AppModelSupport::failureOf;
using AppModelSupport::plural;
using TextRules::equalsIgnoringCase;
using TextRules::sameName;
using TextRules::trimmedWhitespaceAndNewlines;

// ---- Adapter renaming ---------------------------------------------------------------------

std::optional<QString> AppModel::adapterNameIssue() const
{
    const QString name = trimmedWhitespaceAndNewlines(m_adapterNewName);
    if (name.contains(QLatin1Char('(')) || name.contains(QLatin1Char(')')))
        return QStringLiteral("Brackets clash with the adapter suffix in VLAN names.");
    // The name offered is the adapter's own, which a file may have given any character.
    if (std::optional<QString> problem = TextRules::nameProblem(name))
        return problem;
    return adapterLabelIssue(name);
}

std::optional<QString> AppModel::adapterLabelIssue(const QString& name) const
{
    const auto adapter = std::find_if(m_adapters.cbegin(), m_adapters.cend(),
        [&](const AdapterRecord& a) { return m_renamingAdapter == a.bsdName; });
    if (name.isEmpty() || adapter == m_adapters.cend())
        return std::nullopt;
    if (std::optional<QString> clash = AdapterNaming::labelClash(*adapter, name, m_adapters))
        return clash;
    return AppModelSupport::relabelProblem(*adapter, name, m_existing, m_adapterLabels);
}

bool AppModel::canRenameAdapter() const
{
    return !trimmedWhitespaceAndNewlines(m_adapterNewName).isEmpty() && !adapterNameIssue();
}

void AppModel::commitAdapterRename()
{
    // A name the sheet refuses (brackets, blank) never reaches the store, whoever calls.
    if (!m_renamingAdapter || !canRenameAdapter())
        return;
    const std::optional<PlannedChange> change = adapterRenameChange();
    setRenamingAdapter(std::nullopt);
    apply({*change});
}

std::optional<PlannedChange> AppModel::adapterRenameChange() const
{
    if (!m_renamingAdapter)
        return std::nullopt;
    const QString bsd = *m_renamingAdapter;
    const QString to = trimmedWhitespaceAndNewlines(m_adapterNewName);
    QString from = bsd;
    for (const AdapterRecord& adapter : std::as_const(m_adapters)) {
        if (adapter.bsdName == bsd) {
            from = adapter.friendlyName();
            break;
        }
    }
    return PlannedChange::RenameAdapter{bsd, from, to};
}

// ---- Creating a Location ------------------------------------------------------------------

void AppModel::beginCreatingLocation()
{
    setNewLocationName(QString());
    setSwitchToNewLocation(false);
    setNewLocationStart(m_selectedLocation.isEmpty() ? LocationStart::adaptersOnly()
                                                     : LocationStart::copy(m_selectedLocation));
    setNewLocationError(std::nullopt);
    m_newLocationStored.reset();
    setCreatingLocation(true);
}

std::optional<QString> AppModel::newLocationIssue() const
{
    const QString name = trimmedWhitespaceAndNewlines(m_newLocationName);
    if (name.isEmpty())
        return std::nullopt;
    if (std::optional<QString> problem = TextRules::nameProblem(name))
        return problem;
    for (const LocationRecord& location : m_locations) {
        // The Location this sheet stored, whose apply failed, is no other Location.
        if (m_newLocationStored && sameName(location.name, *m_newLocationStored))
            continue;
        if (equalsIgnoringCase(location.name, name))
            return QStringLiteral("A Location with that name already exists.");
    }
    return std::nullopt;
}

bool AppModel::canCreateLocation() const
{
    const QString name = trimmedWhitespaceAndNewlines(m_newLocationName);
    // The Location is stored already: creating it again would make a second of that name.
    if (m_newLocationStored && equalsIgnoringCase(name, *m_newLocationStored))
        return false;
    return !name.isEmpty() && !newLocationIssue();
}

QString AppModel::newLocationSwitchNote(bool ticked) const
{
    if (!ticked)
        return QStringLiteral("This Mac stays on ")
            + TextRules::quotedInSentence(m_selectedLocation)
            + QStringLiteral(". To work on the new Location, switch to it in the Location menu.");
    return QStringLiteral("This Mac switches to it as soon as it is made.")
        + editsLostNote(dirtyRows().size());
}

QString AppModel::stageNewLocation(
    VLANStore& store, const LocationStart& start, const QString& name)
{
    if (start.isCopy()) {
        const LocationCopy copy = store.duplicateLocation(start.name, name);
        if (!m_isPicture)
            InternetMemory::carry(start.name, name, copy.serviceIDs, m_internetDefaults);
        return QStringLiteral("Created '") + TextRules::quotedInSentence(name)
            + QStringLiteral("' as a copy of '") + TextRules::quotedInSentence(start.name)
            + QStringLiteral("'.");
    }
    store.createLocation(name, true);
    if (!m_isPicture)
        InternetMemory::forget(name, m_internetDefaults);
    return QStringLiteral("Created '") + TextRules::quotedInSentence(name)
        + QStringLiteral("' with a service for each attached adapter.");
}

void AppModel::createLocation()
{
    // Only from the open sheet with a usable name: a second Return after the sheet closed,
    // or a name already taken, never reaches the store.
    if (!m_creatingLocation || !canCreateLocation())
        return;
    const QString name = trimmedWhitespaceAndNewlines(m_newLocationName);
    setNewLocationError(std::nullopt);
    const bool switchNow = m_switchToNewLocation;
    // The marks are written for the new name before the commit; what stood there before is
    // put back if the Location never comes to exist.
    const InternetMemory::Saved before = InternetMemory::saved(name, m_internetDefaults);
    bool staged = false;
    bool stored = false;
    QString message;
    const std::optional<QString> failure = failureOf(
        [&] {
            writeStore(WriteOn::namedLocation, [&](VLANStore& store) {
                message = stageNewLocation(store, m_newLocationStart, name);
                staged = true;
                if (switchNow)
                    store.makeSelectedLocationCurrent();
            });
        },
        &stored);
    if (failure) {
        if (staged && !stored && !m_isPicture)
            InternetMemory::restore(before, m_internetDefaults);
        if (stored)
            m_newLocationStored = name;
        setNewLocationError(*failure);
        return;
    }
    setCreatingLocation(false);
    if (switchNow)
        revertAll();
    reloadAfterSettling(false);
    message += switchNow
        ? QStringLiteral(" This Mac is now using it.")
        : QStringLiteral(" Choose it in the Location menu to switch this Mac to it.");
    publish(true, message);
}

// ---- Switching ----------------------------------------------------------------------------

void AppModel::askToSwitch(const QString& name)
{
    if (sameName(name, m_selectedLocation))
        return;
    const auto found = std::find_if(m_locations.cbegin(), m_locations.cend(),
        [&](const LocationRecord& l) { return sameName(l.name, name); });
    if (found != m_locations.cend())
        setSwitchingTo(found->name);
}

void AppModel::askToSwitch(const QString& name, const QString& setID)
{
    if (setID.isEmpty()) {
        askToSwitch(name);
        return;
    }
    if (setID == m_selectedSetID)
        return;
    const auto found = std::find_if(m_locations.cbegin(), m_locations.cend(),
        [&](const LocationRecord& l) { return l.setID == setID; });
    if (found == m_locations.cend())
        return;
    setSwitchingTo(found->name);
    m_switchingToSetID = setID;
}

QString AppModel::switchDetail() const
{
    return QStringLiteral(
               "Every adapter and VLAN takes the settings it has in that Location, straight away.")
        + editsLostNote(dirtyRows().size());
}

void AppModel::confirmSwitch()
{
    if (!m_switchingTo)
        return;
    const QString target = *m_switchingTo;
    const QString setID = m_switchingToSetID;
    setSwitchingTo(std::nullopt);
    const bool ok = m_switchAction ? m_switchAction(target) : makeActive(target, setID);
    if (ok)
        revertAll();
}

bool AppModel::makeActive(const QString& name, const QString& setID)
{
    const std::optional<QString> failure = failureOf([&] {
        writeStore(WriteOn::namedLocation, [&](VLANStore& store) {
            if (setID.isEmpty() || !store.selectLocationWithID(setID))
                store.selectLocation(name);
            store.makeSelectedLocationCurrent();
        });
    });
    if (failure) {
        publish(false, *failure);
        return false;
    }
    publish(true,
        QStringLiteral("This Mac is now using '") + TextRules::quotedInSentence(name)
            + QStringLiteral("'."));
    reloadAfterSettling(false);
    return true;
}

// ---- Renaming a Location ------------------------------------------------------------------

void AppModel::beginRenamingLocation()
{
    setLocationBeingRenamed(m_selectedLocation);
    setLocationNewName(m_selectedLocation);
    setLocationRenameError(std::nullopt);
    setRenamingLocation(true);
}

std::optional<QString> AppModel::locationRenameIssue() const
{
    const QString name = trimmedWhitespaceAndNewlines(m_locationNewName);
    if (name.isEmpty())
        return std::nullopt;
    // A field showing a long name cut with "…" reads back as that cut and an edit of it; the
    // rule's ceiling refuses it, so the rest of the name is never lost. The name as it stands
    // is only shown, not written.
    if (std::optional<QString> problem = TextRules::nameProblem(name);
        problem && !sameName(name, m_locationBeingRenamed))
        return problem;
    for (const LocationRecord& location : m_locations) {
        if (sameName(location.name, m_locationBeingRenamed))
            continue;
        if (equalsIgnoringCase(location.name, name))
            return QStringLiteral("A Location with that name already exists.");
    }
    return std::nullopt;
}

bool AppModel::canRenameLocation() const
{
    const QString name = trimmedWhitespaceAndNewlines(m_locationNewName);
    return !name.isEmpty() && !sameName(name, m_locationBeingRenamed) && !locationRenameIssue();
}

void AppModel::moveInternetMarks(const QString& from, const QString& to)
{
    // Moving the marks onto the name they already have would remove them.
    if (!sameName(from, to) && !m_isPicture)
        InternetMemory::rename(from, to, m_internetDefaults);
}

void AppModel::commitLocationRename()
{
    const QString from = m_locationBeingRenamed;
    const QString to = trimmedWhitespaceAndNewlines(m_locationNewName);
    setLocationRenameError(std::nullopt);
    bool stored = false;
    const std::optional<QString> failure = failureOf(
        [&] {
            writeStore(
                WriteOn::namedLocation, [&](VLANStore& store) { store.renameLocation(from, to); });
        },
        &stored);
    // A rename that was stored but not applied still renamed the Location: its marks go
    // with it, or they would be left under a name no Location has.
    if (!failure || stored)
        moveInternetMarks(from, to);
    if (failure) {
        // Stored but not applied: the Location now bears the new name, and the sheet goes on
        // renaming it under that name, so the name check does not take it for another.
        if (stored)
            setLocationBeingRenamed(to);
        setLocationRenameError(*failure);
        return;
    }
    setRenamingLocation(false);
    publish(true,
        QStringLiteral("Renamed '") + TextRules::quotedInSentence(from) + QStringLiteral("' to '")
            + TextRules::quotedInSentence(to) + QStringLiteral("'."));
    reloadAfterSettling(false);
}

// ---- Deleting a Location ------------------------------------------------------------------

QList<LocationRecord> AppModel::deletableLocations() const
{
    QList<LocationRecord> list;
    for (const LocationRecord& location : m_locations)
        if (!location.isCurrent)
            list.append(location);
    return list;
}

QString AppModel::deleteDetail(const QString& name, const QString& setID) const
{
    qint64 count = 0;
    for (const LocationRecord& location : m_locations) {
        if (setID.isEmpty() ? sameName(location.name, name) : location.setID == setID) {
            count = location.serviceCount;
            break;
        }
    }
    return QStringLiteral("Its ") + QString::number(count) + QStringLiteral(" service")
        + plural(count)
        + QStringLiteral(
            " go with it. The VLANs themselves stay on the Mac. This can't be undone.");
}

void AppModel::deleteLocation(const QString& name, const QString& setID)
{
    bool stored = false;
    const std::optional<QString> failure = failureOf(
        [&] {
            writeStore(WriteOn::namedLocation,
                [&](VLANStore& store) { store.removeLocation(name, setID); });
        },
        &stored);
    // The marks are kept by name: a namesake that stays keeps them.
    const bool namesakeStays = !setID.isEmpty()
        && std::any_of(m_locations.cbegin(), m_locations.cend(),
            [&](const LocationRecord& l) { return l.setID != setID && sameName(l.name, name); });
    if ((!failure || stored) && !m_isPicture && !namesakeStays)
        InternetMemory::forget(name, m_internetDefaults);
    if (failure) {
        publish(false, *failure);
        return;
    }
    publish(true,
        QStringLiteral("Deleted the Location '") + TextRules::quotedInSentence(name)
            + QStringLiteral("'."));
    reloadAfterSettling(false);
}
