#pragma once
// Shared pieces of the store's tests: a private system root built from a fixture, writable
// stores, lookups in read results, and a check of a thrown error's message.
//
// The "store/show" fixture: adapters en0 (Ethernet, 1280–9000), en1 (Wi-Fi), en5 (DOCK,
// 1280–1500), en7 (link down), en9 (unplugged, 1280–9000); VLANs vlan0 tag 10 and vlan1
// tag 20 on en5, vlan2 tag 30 on en9, vlan3 tag 40 on en0; Location "Automatic" (current)
// with a service on every adapter, a VPN and the VLANs but vlan3, and "Studio" holding the
// Ethernet service of Automatic and its own service on vlan0.

#include "TestSupport.h"
#include "VLANKit/NetworkAuthorization.h"
#include "VLANKit/VLANError.h"
#include "VLANKit/VLANStore.h"
#include "platform/SystemRoot.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace storetest
{

// A writable store with its authorization; the holder outlives the store.
struct Writable {
    NetworkAuthorization authorization;
    std::unique_ptr<VLANStore> store;

    Writable()
    {
        authorization.acquire();
        store = std::make_unique<VLANStore>(authorization);
    }
    VLANStore* operator->() { return store.get(); }
    VLANStore& operator*() { return *store; }
};

// The description of the VLANError `action` throws; "no error" when it throws none.
inline QString errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const VLANError& error) {
        return error.localizedDescription();
    }
    return QStringLiteral("no error");
}

inline std::optional<VLANError::Kind> kindOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const VLANError& error) {
        return error.kind();
    }
    return std::nullopt;
}

template <typename Record>
std::optional<Record> byServiceID(const QList<Record>& records, const QString& id)
{
    for (const Record& record : records) {
        if (record.serviceID == id)
            return record;
    }
    return std::nullopt;
}

inline std::optional<VLANRecord> byTag(const QList<VLANRecord>& records, qint64 tag)
{
    for (const VLANRecord& record : records) {
        if (record.tag == tag)
            return record;
    }
    return std::nullopt;
}

template <typename Record> QStringList namesOf(const QList<Record>& records)
{
    QStringList names;
    for (const Record& record : records)
        names.append(record.name);
    return names;
}

template <typename Record> QStringList serviceIDsOf(const QList<Record>& records)
{
    QStringList ids;
    for (const Record& record : records)
        ids.append(record.serviceID);
    return ids;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Rewrites the stored preferences of a root before any session reads them.
inline void editPreferences(const TempRoot& root, const std::function<void(QJsonObject&)>& edit)
{
    QJsonObject prefs
        = QJsonDocument::fromJson(fileBytes(root.file(QStringLiteral("preferences.json"))))
              .object();
    edit(prefs);
    QFile file(root.file(QStringLiteral("preferences.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(prefs).toJson());
}

// Applies `edit` to the stored object of every element of `key` whose `idKey` is `id`.
inline void editEach(QJsonObject& prefs, const QString& key, const QString& idKey,
    const QString& id, const std::function<void(QJsonObject&)>& edit)
{
    QJsonArray list = prefs.value(key).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject element = list.at(i).toObject();
        if (element.value(idKey).toString() == id) {
            edit(element);
            list[i] = element;
        }
    }
    prefs.insert(key, list);
}

inline IPConfig manual(const QString& address,
    const QString& mask = QStringLiteral("255.255.255.0"),
    std::optional<QString> router = std::nullopt, QStringList dns = {})
{
    IPConfig ip;
    ip.mode = IPMode::manual;
    ip.address = address;
    ip.subnetMask = mask;
    ip.router = router;
    ip.dns = dns;
    return ip;
}

// Stage (S-V10, vlan0 tag 10) as another tool may set it up: two addresses with their masks,
// a router, and a key of the tool's own.
inline QJsonObject stageTwoAddresses()
{
    return QJsonObject{{"ConfigMethod", "Manual"},
        {"Addresses", QJsonArray{"10.5.5.5", "10.5.6.5"}},
        {"SubnetMasks", QJsonArray{"255.255.255.0", "255.255.255.0"}}, {"Router", "10.5.5.1"},
        {"ToolNote", "set by hand"}};
}

// The IPv4 configuration of a service as preferences.json holds it; null when it has none.
inline QJsonValue storedIPv4(const TempRoot& root, const QString& serviceID)
{
    const QJsonObject prefs
        = QJsonDocument::fromJson(fileBytes(root.file(QStringLiteral("preferences.json"))))
              .object();
    for (const QJsonValue service : prefs.value(QStringLiteral("Services")).toArray()) {
        if (service[QStringLiteral("ServiceID")].toString() == serviceID)
            return testsupport::storedIPv4(service.toObject());
    }
    return QJsonValue();
}

// Writes `configuration` as the IPv4 configuration of a service, before any session reads it.
inline void storeIPv4(
    const TempRoot& root, const QString& serviceID, const QJsonObject& configuration)
{
    editPreferences(root, [&](QJsonObject& prefs) {
        editEach(prefs, QStringLiteral("Services"), QStringLiteral("ServiceID"), serviceID,
            [&](QJsonObject& service) { testsupport::storeIPv4(service, configuration); });
    });
}

// A test on a private copy of the show fixture.
class StoreShow : public ::testing::Test
{
protected:
    TempRoot root{QStringLiteral("store/show")};
    platform::SystemRoot system{root.path()};
};

// A test on the platform's sample machine (no VLANs, one Location).
class StoreSample : public ::testing::Test
{
protected:
    TempRoot root;
    platform::SystemRoot system{root.path()};
    void SetUp() override { ASSERT_FALSE(system.reset().has_value()); }
};

} // namespace storetest
