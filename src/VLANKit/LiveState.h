#pragma once
// The IPv4 address, mask and router each service holds now, from the dynamic store.

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <optional>

struct LiveState {
    struct Address {
        QString address;
        std::optional<QString> subnetMask;
        std::optional<QString> router;

        bool operator==(const Address&) const = default;
    };

    // Service ID → address.
    QMap<QString, Address> ipv4;

    // A fresh read of the dynamic store; an empty state when anything goes wrong.
    static LiveState read();
    // From the store's answer: keys are store keys, values that key's dictionary.
    static LiveState parsing(const QVariantMap& storeValues);

    bool operator==(const LiveState&) const = default;
};
