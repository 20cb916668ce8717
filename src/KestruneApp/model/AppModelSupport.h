#pragma once
// Small helpers shared by the model's operations: turning a failure into the user's message,
// counted words, and typed-name trimming.

#include "VLANKit/Models.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace AppModelSupport
{

// Runs `work`; a VLANError gives its localized description, any other exception its text.
// Nothing escapes, so no exception ever crosses the event loop.
// When `stored` is given it tells whether the failure came after the preferences were stored
// (committed, but not applied to the running system): the change then stands.
std::optional<QString> failureOf(const std::function<void()>& work, bool* stored = nullptr);

// Runs `work` and drops any failure: for a step whose failure the caller has chosen to
// ignore, so that the choice can be read where it is made.
inline void ignoreFailure(const std::function<void()>& work)
{
    failureOf(work);
}

// "s" unless the count is exactly 1.
inline QString plural(qint64 count)
{
    return count == 1 ? QString() : QStringLiteral("s");
}

// "1 row", "2 rows": the count, a space and the word, made plural unless the count is 1.
inline QString counted(qint64 count, const QString& word)
{
    return QString::number(count) + QLatin1Char(' ') + word + plural(count);
}

// The VLANs on an adapter take the label of its new name into theirs as it is renamed: the
// store's refusal when the label would carry one of `vlans` (`adapter`'s, as read) past the
// name rule, composed as the store composes it with `knownLabels`; none otherwise.
std::optional<QString> relabelProblem(const AdapterRecord& adapter, const QString& newName,
    const QList<VLANRecord>& vlans, const QSet<QString>& knownLabels);

// " The edits to k row(s) here that haven't been saved will be lost." for k ≥ 1, else empty.
QString editsLostNote(qint64 editedRows);

} // namespace AppModelSupport
