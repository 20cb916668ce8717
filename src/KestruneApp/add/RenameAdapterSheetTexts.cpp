// The adapter sheet's name preview, apart from its widgets.

#include "add/RenameAdapterSheet.h"

#include "VLANKit/AdapterNaming.h"

QString RenameAdapterSheet::previewLabel(
    const AdapterRecord* record, const QString& bsdName, const QString& typedName)
{
    // The store labels the VLANs by this same rule when it renames: a name that is only the
    // hardware name again is no name of the adapter's own, and the label falls back to the
    // BSD name. An adapter the model no longer lists has no hardware name to compare with.
    return AdapterNaming::label(
        record ? *record : AdapterRecord{bsdName, {}, {}, false}, typedName);
}
