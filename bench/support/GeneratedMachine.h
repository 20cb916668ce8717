#pragma once
// A large emulated machine for benchmarks: a VLAN trunk on en0 with `vlanCount` VLANs (tags
// 1 to vlanCount), each with a service in three Locations ("Automatic", "Office", "Lab"),
// beside the sample machine's adapters.

#include <QString>

// Replaces whatever `root` holds. Aborts with a message when the machine cannot be written.
void writeGeneratedMachine(const QString& root, int vlanCount = 4094);
