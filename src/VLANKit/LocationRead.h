#pragma once
// What a reload of the Location shown takes from one store beyond its Locations and its
// adapters without a service (VLANStore::readLocation): each walk over the services is made
// once for all of it.

#include "VLANKit/Models.h"
#include "VLANKit/PlannedChange.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

struct LocationRead {
    QList<VLANRecord> vlans; // as VLANStore::vlans()
    QList<ServiceRecord> services; // as VLANStore::services()
    QList<AdapterRecord> adapters; // as VLANStore::availableAdapters()
    // As VLANStore::hardwareCapabilitiesByService().
    QHash<QString, std::optional<HardwareCapabilities>> offers;
    Plan adapterNameSync; // as VLANStore::planSyncAdapterNames()
    QSet<QString> adapterLabels; // as VLANStore::knownAdapterLabels()
};
