// The service order of the shown Location and the services ticked as carrying the internet.

#include "model/AppModel.h"

#include "VLANKit/VLANStore.h"
#include "model/AppModelSupport.h"
#include "model/InternetMemory.h"

#include <algorithm>

using AppModelSupport::failureOf;
using AppModelSupport::ignoreFailure;

// Returns the summary text for the VLANs in m_riskyVLANs, with a flag that is true whenever there
// is at least one; for example, 3 gives "3 VLANs are ranked above your internet connection" and
// true.
AppModel::RankingLine AppModel::rankingLine() const
{
    const qsizetype count = m_riskyVLANs.size();
    if (count == 0)
        return {QStringLiteral("No VLAN is ranked above your internet connection"), false};
    if (count == 1)
        return {QStringLiteral("1 VLAN is ranked above your internet connection"), true};
    return {
        QString::number(count) + QStringLiteral(" VLANs are ranked above your internet connection"),
        true};
}

// Numbers the recommended order from 1 and gives a line a former rank only when the service sits
// at a different place in the current order. For example, a service third now and first in the
// recommendation gives rank 1, was 3.
QList<AppModel::OrderLine> AppModel::recommendedOrderLines() const
{
    QHash<QString, qint64> formerRank;
    // A service ID listed twice keeps the rank of its first place.
    for (qsizetype i = 0; i < m_serviceOrder.size(); ++i)
        if (!formerRank.contains(m_serviceOrder[i].serviceID))
            formerRank.insert(m_serviceOrder[i].serviceID, i + 1);
    QList<OrderLine> lines;
    for (qsizetype i = 0; i < m_recommendedOrder.size(); ++i) {
        const ServiceRecord& service = m_recommendedOrder[i];
        const qint64 rank = i + 1;
        std::optional<qint64> was;
        const auto former = formerRank.constFind(service.serviceID);
        if (former != formerRank.cend() && *former != rank)
            was = *former;
        lines.append({rank, service.name, was});
    }
    return lines;
}

// remove() returns false when the ID was not ticked, so the same call both unticks and ticks.
void AppModel::toggleInternet(const ServiceRecord& service)
{
    QSet<QString> ids = m_internetServiceIDs;
    if (!ids.remove(service.serviceID))
        ids.insert(service.serviceID);
    setInternetServiceIDs(ids);
}

void AppModel::internetTicksChanged(const QSet<QString>& old)
{
    // Nothing is stored during a reload, when no Location is shown, or when the set did not
    // change.
    if (old == m_internetServiceIDs || m_selectedLocation.isEmpty() || m_isReloading)
        return;
    if (m_isPicture) {
        // In picture mode the marks live only in memory and nothing is kept in the defaults.
        m_internetMarks = m_internetMarks.marking(m_internetServiceIDs);
    } else {
        // Another instance shares the stored ticks and may have changed them since this one
        // read them: only the ticks changed here are turned, in the ticks stored now.
        const InternetMarks stored = InternetMemory::marks(
            InternetMemory::stored(m_selectedLocation, m_internetDefaults), m_internetCandidates);
        // For example, old {a,b} and new {b,c} against stored {a,b,d} give {b,c,d}: the d ticked
        // elsewhere survives.
        QSet<QString> ticked = stored.internetServiceIDs();
        for (const QString& id : old)
            if (!m_internetServiceIDs.contains(id))
                ticked.remove(id);
        for (const QString& id : m_internetServiceIDs)
            if (!old.contains(id))
                ticked.insert(id);
        m_internetMarks = stored.marking(ticked);
        InternetMemory::keep(m_internetMarks, m_selectedLocation, m_internetDefaults);
        // The shown ticks take on the merged set, so ticks stored by another instance show here
        // too.
        setInternetServiceIDsQuietly(ticked);
    }
    // The ticks stand whatever the store says; the order's warnings catch up at the next
    // reload, which a Location gone meanwhile brings anyway.
    std::unique_ptr<VLANStore> store;
    // An unreadable store leaves the ticks as set and skips the order refresh.
    if (failureOf([&] { store = readStore(ShownGone::readCurrent); }))
        return;
    ignoreFailure([&] { refreshOrderState(store->services()); });
}

// The offsets index the current order, and destination is a position in that same list. insertAt
// counts the unmoved rows before it, and the moved rows keep their relative order. For example,
// [A,B,C,D] with offsets {0} and destination 3 gives [B,C,A,D].
void AppModel::moveServices(const QList<int>& offsets, int destination)
{
    QList<ServiceRecord> moved;
    QList<ServiceRecord> rest;
    int insertAt = 0;
    for (int i = 0; i < m_serviceOrder.size(); ++i) {
        if (offsets.contains(i)) {
            moved.append(m_serviceOrder[i]);
            continue;
        }
        if (i < destination)
            ++insertAt;
        rest.append(m_serviceOrder[i]);
    }
    for (qsizetype i = 0; i < moved.size(); ++i)
        rest.insert(insertAt + i, moved[i]);
    // The shown order changes before the write; if the write fails, writeOrder reloads the order
    // from the store.
    m_serviceOrder = rest;
    Q_EMIT serviceOrderChanged();

    QStringList ids;
    for (const ServiceRecord& service : std::as_const(m_serviceOrder))
        ids.append(service.serviceID);
    writeOrder(ids);
}

void AppModel::applyRecommendedOrder()
{
    QStringList ids;
    const std::optional<QString> failure = failureOf([&] {
        // A Location gone meanwhile: the order written below is refused for it anyway.
        const std::unique_ptr<VLANStore> store = readStore(ShownGone::readCurrent);
        // The recommendation is read fresh from the store for the current ticks, not taken from
        // m_recommendedOrder.
        for (const ServiceRecord& service : store->recommendedOrder(m_internetServiceIDs))
            ids.append(service.serviceID);
    });
    // Said where the order's other failures are; nothing is written.
    if (failure) {
        reportOrderFailure(*failure);
        return;
    }
    writeOrder(ids);
}

void AppModel::writeOrder(const QStringList& serviceIDs)
{
    const std::optional<QString> failure = failureOf([&] {
        writeStore(
            WriteOn::shownLocation, [&](VLANStore& store) { store.setServiceOrder(serviceIDs); });
    });
    if (failure) {
        reportOrderFailure(*failure);
        // Reloading puts back the stored order in place of the one already shown.
        reload(false);
        return;
    }
    setOrderError(std::nullopt);
    reloadAfterSettling(false);
}

void AppModel::reportOrderFailure(const QString& message)
{
    // The failure shows in the service-order view while it is open, and as a general message
    // otherwise.
    if (m_showingServiceOrder)
        setOrderError(message);
    else
        publish(false, message);
}
