/*
 * Turns thrown failures into the user's message, words the warning about unsaved row edits, and
 * checks in advance whether renaming an adapter would give one of its VLANs a name the name rule
 * refuses.
 */
#include "model/AppModelSupport.h"

#include "VLANKit/AdapterNaming.h"
#include "VLANKit/TextRules.h"
#include "VLANKit/VLANError.h"

#include <exception>

namespace AppModelSupport
{

std::optional<QString> failureOf(const std::function<void()>& work, bool* stored)
{
    // Cleared first, so a success or any failure other than a VLANError leaves it false.
    if (stored)
        *stored = false;
    try {
        work();
        return std::nullopt;
    } catch (const VLANError& error) {
        // Only an applyFailed VLANError sets it; other VLANError kinds leave it false.
        if (stored)
            *stored = error.kind() == VLANError::Kind::applyFailed;
        return error.localizedDescription();
    } catch (const std::exception& error) {
        return TextRules::quoted(QString::fromUtf8(error.what()));
    } catch (...) {
        return QStringLiteral("The operation failed.");
    }
}

QString editsLostNote(qint64 editedRows)
{
    // Zero or negative counts give an empty note; 1 gives " The edits to 1 row here…" and 3 gives
    // "… 3 rows here…".
    if (editedRows < 1)
        return {};
    return QStringLiteral(" The edits to ") + QString::number(editedRows) + QStringLiteral(" row")
        + plural(editedRows) + QStringLiteral(" here that haven't been saved will be lost.");
}

std::optional<QString> relabelProblem(const AdapterRecord& adapter, const QString& newName,
    const QList<VLANRecord>& vlans, const QSet<QString>& knownLabels)
{
    const QString label = AdapterNaming::label(adapter, newName);
    // The label given up is still known to the session that renames: it is stripped.
    QSet<QString> known = knownLabels;
    known.insert(AdapterNaming::label(adapter));
    for (const VLANRecord& vlan : vlans) {
        if (vlan.parentBSD != adapter.bsdName)
            continue;
        // A VLAN whose stored name comes out unchanged under the new label is never checked
        // against the name rule.
        const QString stored = AdapterNaming::compose(vlan.name, label, known);
        if (stored == vlan.name)
            continue;
        // The first VLAN refused ends the search; its error names that VLAN's tag and BSD name and
        // the adapter's.
        if (std::optional<QString> problem
            = TextRules::nameProblem(TextRules::trimmedWhitespaceAndNewlines(stored)))
            return VLANError::nameRefused(*problem, vlan.tag, vlan.bsdName, adapter.bsdName)
                .localizedDescription();
    }
    return std::nullopt;
}

} // namespace AppModelSupport
