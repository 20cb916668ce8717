#pragma once
// Helpers shared by the model's tests: a private emulated Mac for one test, the sample machine
// in a temporary system root (en0 Ethernet, en1 Wi-Fi, en5 "DOCK", en7, a VPN; Location
// "Automatic") with its own user defaults file and the helpers the tests write with (VLANs
// made by another writer, the platform's own command-line tool); and row sources as a reload
// builds them (an adapter's service, a VLAN with its service).

#include "TestSupport.h"
#include "VLANKit/NetworkAuthorization.h"
#include "VLANKit/VLANStore.h"
#include "model/AppModel.h"
#include "model/RowSource.h"
#include "platform/SystemRoot.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <functional>

using testsupport::spinUntil;

class ModelRoot
{
public:
    ModelRoot()
        : root(temp.path())
    {
        root.ensureMachine();
    }

    // A writer of its own, as another process would be: `work` stages, then one commit.
    static void write(const std::function<void(VLANStore&)>& work)
    {
        NetworkAuthorization authorization;
        authorization.acquire();
        VLANStore store(authorization);
        work(store);
        store.commit();
    }

    // VLANs `tags` on `parent`, DHCP, each with a service in the current Location.
    static void addVLANs(const QList<qint64>& tags, const QString& parent = QStringLiteral("en5"))
    {
        write([&](VLANStore& store) {
            for (qint64 tag : tags)
                store.createVLAN(tag, QString::number(tag) + QStringLiteral(" - Net"), parent,
                    IPConfig::dhcp(), true);
        });
    }

    // Every text `from` in the root's `file` becomes `to` (only under `key`, when one is
    // given), as another tool might write it: past any rule of the app's own.
    void rewrite(
        const QString& file, const QString& from, const QString& to, const QString& key = {}) const
    {
        const std::function<QJsonValue(const QJsonValue&, bool)> replaced
            = [&](const QJsonValue& value, bool keyed) -> QJsonValue {
            if (value.isString())
                return keyed && value.toString() == from ? QJsonValue(to) : value;
            if (value.isArray()) {
                QJsonArray list = value.toArray();
                for (qsizetype i = 0; i < list.size(); ++i)
                    list[i] = replaced(list[i], keyed);
                return list;
            }
            QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                it.value() = replaced(it.value(), key.isEmpty() || it.key() == key);
            return value.isObject() ? QJsonValue(object) : value;
        };
        QFile json(temp.file(file));
        json.open(QIODevice::ReadOnly);
        const QJsonValue read = QJsonDocument::fromJson(json.readAll()).object();
        json.close();
        json.open(QIODevice::WriteOnly | QIODevice::Truncate);
        json.write(QJsonDocument(replaced(read, key.isEmpty()).toObject()).toJson());
    }

    QByteArray preferences() const
    {
        QFile file(temp.file(QStringLiteral("preferences.json")));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // The IPv4 configuration of every service on `device` (an adapter's or a VLAN's BSD name)
    // as another tool may write it: any keys, several addresses. With the next generation, so
    // that a session opened before cannot commit over it.
    void setIPv4(const QString& device, const QJsonObject& configuration) const
    {
        const QString path = temp.file(QStringLiteral("preferences.json"));
        QJsonObject prefs = QJsonDocument::fromJson(testsupport::readFile(path)).object();
        QJsonArray services = prefs.value(QStringLiteral("Services")).toArray();
        for (QJsonValueRef element : services) {
            QJsonObject service = element.toObject();
            if (deviceOf(service) == device)
                testsupport::storeIPv4(service, configuration);
            element = service;
        }
        prefs.insert(QStringLiteral("Services"), services);
        prefs.insert(QStringLiteral("Generation"),
            prefs.value(QStringLiteral("Generation")).toInteger() + 1);
        testsupport::writeFile(path, QJsonDocument(prefs).toJson());
    }

    // The IPv4 configuration of the first service on `device` as preferences.json holds it;
    // null when it has none.
    QJsonValue storedIPv4(const QString& device) const
    {
        const QJsonObject prefs = QJsonDocument::fromJson(preferences()).object();
        for (const QJsonValue service : prefs.value(QStringLiteral("Services")).toArray()) {
            if (deviceOf(service.toObject()) == device)
                return testsupport::storedIPv4(service.toObject());
        }
        return QJsonValue();
    }

    static QString deviceOf(const QJsonObject& service)
    {
        return service[QStringLiteral("Interface")][QStringLiteral("DeviceName")].toString();
    }

    // A VLAN on `parent` (DHCP, with a service) named `name` as another tool may leave it, past
    // the store's name rule and without its adapter's label; its BSD name.
    QString addVLANNamed(
        qint64 tag, const QString& name, const QString& parent = QStringLiteral("en5")) const
    {
        QString bsd;
        write([&](VLANStore& store) {
            bsd = store.createVLAN(tag, QString::number(tag), parent, IPConfig::dhcp(), true);
        });
        outsideNames().renameDevice(bsd, name);
        return bsd;
    }

    // Names as another tool may leave them, past the store's name rule.
    testsupport::OutsideNames outsideNames() const
    {
        return testsupport::OutsideNames(temp.file(QStringLiteral("preferences.json")));
    }

    platform::UserDefaults defaults() const { return platform::UserDefaults(temp.defaultsPath()); }

    // The platform's administration command, run as a separate process.
    int tool(const QStringList& arguments) const
    {
        QProcess process;
        process.start(QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-system"), arguments);
        if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
            return -1; // not built, or it did not end: build the kestrune-system target
        return process.exitCode();
    }

    TempRoot temp;
    platform::SystemRoot root;
};

inline IPConfig dhcpConfig(QStringList dns = {})
{
    return IPConfig{IPMode::dhcp, std::nullopt, std::nullopt, std::nullopt, std::move(dns)};
}

inline IPConfig manualConfig(const QString& address, const QString& mask,
    std::optional<QString> router = std::nullopt, QStringList dns = {})
{
    return IPConfig{IPMode::manual, address, mask, std::move(router), std::move(dns)};
}

inline RowSource adapterSource(const QString& serviceID = QStringLiteral("SVC-EN5"),
    const QString& device = QStringLiteral("en5"), const QString& name = QStringLiteral("DOCK"))
{
    RowSource source;
    source.kind = RowSource::Kind::adapter;
    source.id = serviceID;
    source.serviceID = serviceID;
    source.device = device;
    source.name = name;
    source.attached = true;
    source.ip = dhcpConfig();
    source.ipv6 = IPv6Mode::automatic;
    source.enabled = true;
    return source;
}

inline RowSource vlanSource(qint64 tag = 1010, const QString& bsdName = QStringLiteral("vlan0"),
    std::optional<QString> serviceID = QStringLiteral("SVC-1010"),
    const QString& parent = QStringLiteral("en5"))
{
    VLANRecord record;
    record.tag = tag;
    record.bsdName = bsdName;
    record.name = QString::number(tag) + QStringLiteral(" - Control (DOCK)");
    record.parentBSD = parent;
    record.live = true;
    record.serviceID = serviceID;
    record.serviceEnabled = serviceID.has_value();
    record.ip = manualConfig(QStringLiteral("192.168.10.5"), QStringLiteral("255.255.255.0"));
    record.ipv6 = IPv6Mode::automatic;
    RowSource source;
    source.kind = RowSource::Kind::vlan;
    source.id = bsdName;
    source.serviceID = serviceID;
    source.device = bsdName;
    source.tag = tag;
    source.name = record.name;
    source.parent = parent;
    source.attached = record.live;
    source.ip = record.ip;
    source.ipv6 = record.ipv6;
    source.enabled = record.serviceEnabled;
    source.vlan = record;
    return source;
}

// The address the service named `name` holds right now, as the model last read it; empty
// when it holds none (the sample machine's Ethernet holds a DHCP lease, stored nowhere).
inline QString liveAddressOf(const AppModel& model, const QString& name)
{
    for (const ServiceRecord& service : model.serviceOrder())
        if (service.name == name)
            return model.live().ipv4.value(service.serviceID).address;
    return {};
}

inline HardwareCapabilities gigabitOffers()
{
    HardwareCapabilities offers;
    offers.mtuRange = ClosedRange{1280, 9000};
    offers.speeds = {
        {QStringLiteral("1000baseT"),
            {{QStringLiteral("full-duplex")},
                {QStringLiteral("full-duplex"), QStringLiteral("flow-control")}}},
        {QStringLiteral("100baseTX"), {{QStringLiteral("half-duplex")}}},
    };
    return offers;
}

// Counts the model's row reloads from its making on, so that a test can wait for the reload a
// write brings (the settle reload) without missing one that comes at once.
class RowReloads
{
public:
    explicit RowReloads(AppModel& model)
        : m_connection(QObject::connect(&model, &AppModel::rowsChanged, [this] { ++m_count; }))
    {
    }
    ~RowReloads() { QObject::disconnect(m_connection); }
    RowReloads(const RowReloads&) = delete;
    RowReloads& operator=(const RowReloads&) = delete;

    bool wait(int ms = 3000)
    {
        return spinUntil([this] { return m_count > 0; }, ms);
    }

private:
    int m_count = 0;
    QMetaObject::Connection m_connection;
};
