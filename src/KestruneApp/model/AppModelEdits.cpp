// Unsaved row edits through a write the user confirmed: which of them the write would change
// or take away (named in its confirmation first), and keeping all the others once it is done.

#include "model/AppModel.h"

#include "VLANKit/VLANError.h"
#include "VLANKit/VLANStore.h"
#include "model/AppModelSupport.h"
#include "model/RowSource.h"
#include "model/ServiceEdit.h"

#include <algorithm>

namespace
{

// Every change of a row (`first` to `last`) is among `lines`: the write saves the row's own
// edits.
bool savedByWrite(QList<PlannedChange>::const_iterator first,
    QList<PlannedChange>::const_iterator last, const QSet<QString>& lines)
{
    return first != last && std::all_of(first, last, [&lines](const auto& change) {
        return lines.contains(change.summary());
    });
}

} // namespace

QHash<QString, RowSource> AppModel::rowSourcesAfter(const QList<PlannedChange>& changes) const
{
    // A reading session stages as a writing one does, and commits nothing.
    std::unique_ptr<VLANStore> store = readStore();
    store->stage(Plan{QStringLiteral("—"), changes});
    return rowSourcesOf(store->readLocation());
}

QString AppModel::lostEditsNote(const QList<PlannedChange>& changes) const
{
    if (changes.isEmpty())
        return {};
    QSet<QString> lines;
    for (const PlannedChange& change : changes)
        lines.insert(change.summary());
    // Every edited row's changes, relabelled in one pass: a row's rename the write relabels
    // (its adapter renamed with it) is still its own.
    const QList<ServiceEditPtr> dirty = dirtyRows();
    QList<PlannedChange> own;
    QList<qsizetype> ends;
    ends.reserve(dirty.size());
    for (const ServiceEditPtr& row : dirty) {
        own.append(row->changes());
        ends.append(own.size());
    }
    relabelRenames(own, changes);
    QList<ServiceEditPtr> others;
    for (qsizetype i = 0, begin = 0; i < dirty.size(); begin = ends[i++]) {
        if (!savedByWrite(own.cbegin() + begin, own.cbegin() + ends[i], lines))
            others.append(dirty[i]);
    }
    // Only then is the write tried out: with no other edited row there is nothing to lose.
    if (others.isEmpty())
        return {};
    QHash<QString, RowSource> after;
    // A write that cannot be staged is refused when it is confirmed, with its own message.
    if (AppModelSupport::failureOf([&] { after = rowSourcesAfter(changes); }))
        return {};
    const qsizetype lost = std::count_if(others.cbegin(), others.cend(), [&](const auto& row) {
        const auto found = after.constFind(row->id());
        return row->editsOverwrittenBy(found == after.cend() ? std::nullopt : std::optional(*found))
            != 0;
    });
    return AppModelSupport::editsLostNote(lost);
}

QString AppModel::adapterRenameEditsNote() const
{
    const std::optional<PlannedChange> change = adapterRenameChange();
    return change ? lostEditsNote({*change}) : QString();
}

void AppModel::writeKeepingEdits(const Plan& plan)
{
    const bool edited = std::any_of(
        m_rows.cbegin(), m_rows.cend(), [](const ServiceEditPtr& row) { return row->isTouched(); });
    QHash<QString, RowSource> after;
    // What the write changed under an edit replaces it (the confirmation said so); the other
    // edits lie over the write's result. A row the write took away goes with the next reload.
    const auto keepEdits = [&] {
        for (const ServiceEditPtr& row : std::as_const(m_rows)) {
            if (!row->isTouched())
                continue;
            const auto found = after.constFind(row->id());
            if (found != after.cend() && ServiceEdit::sameRow(row->source(), *found))
                row->layOver(*found, row->editsOverwrittenBy(*found));
        }
    };
    try {
        writeStore(WriteOn::shownLocation, [&](VLANStore& store) {
            store.stage(plan);
            if (edited)
                after = rowSourcesOf(store.readLocation());
        });
    } catch (const VLANError& error) {
        // Stored, though not applied to the running system: the write stands.
        if (error.kind() == VLANError::Kind::applyFailed)
            keepEdits();
        throw;
    }
    keepEdits();
}
