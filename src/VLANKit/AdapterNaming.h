#pragma once
// How a VLAN's name carries the label of its adapter: "1010 - Control (DONGLE)".

#include "VLANKit/Models.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace AdapterNaming
{

// The first word of the name the user gave the adapter's service, else its BSD name.
QString label(const AdapterRecord& adapter);
// The label the adapter carries once its service is named `newName` (trimmed of white space and
// line breaks, as it is stored).
QString label(const AdapterRecord& adapter, const QString& newName);
// The name without one trailing " (label)" for a known label, trimmed.
QString stripped(const QString& name, const QSet<QString>& knownLabels);
// The stripped name with " (label)" appended when the label is not empty.
QString compose(const QString& name, const QString& label, const QSet<QString>& knownLabels);
// Two adapters of one label would end their VLANs' names alike, the very confusion the label
// is there to end: the refusal when `newName` would give `adapter` a label another of
// `adapters` carries (letter case aside); none otherwise. An adapter among `newNames` (new
// names by BSD name, written with this one) is taken with the label of its new name.
std::optional<QString> labelClash(const AdapterRecord& adapter, const QString& newName,
    const QList<AdapterRecord>& adapters, const QHash<QString, QString>& newNames = {});

} // namespace AdapterNaming
