#pragma once
// The stored address plan read without writing anything back, for a model that only draws
// pictures; AddressPlan::load also writes a plan stored in the older form back in the newer.

#include "VLANKit/AddressPlan.h"

namespace platform
{
class UserDefaults;
}

// The stored plan, migrated in memory only; the defaults when nothing usable is stored.
AddressPlan readStoredAddressPlan(const platform::UserDefaults& defaults);
