#pragma once
// The four manual IPv4 texts a row keeps aside while its mode is not Manual.

#include <QString>

struct IPFields {
    QString address;
    QString subnetMask;
    QString router;
    QString dns;

    bool operator==(const IPFields&) const = default;
};
