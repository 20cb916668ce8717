#pragma once
// How a VLAN's name carries the label of its adapter: "1010 - Control (DONGLE)".

#include "VLANKit/Models.h"

#include <QSet>
#include <QString>

namespace AdapterNaming
{

// The first word of the name the user gave the adapter's service, else its BSD name.
QString label(const AdapterRecord& adapter);
// The name without one trailing " (label)" for a known label, trimmed.
QString stripped(const QString& name, const QSet<QString>& knownLabels);
// The stripped name with " (label)" appended when the label is not empty.
QString compose(const QString& name, const QString& label, const QSet<QString>& knownLabels);

} // namespace AdapterNaming
