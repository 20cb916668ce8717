/*
 * Builds sample RowSource values and hardware offers for the model tests: an attached, enabled
 * adapter on DHCP, a VLAN whose RowSource copies its VLANRecord field by field, and a gigabit
 * offer set. The defaults line up across helpers, so the VLAN's default parent en5 is the default
 * adapter's device, and tests can mix the two.
 */
#pragma once
// Row sources as a reload builds them: an adapter's service and a VLAN with its service.

#include "model/RowSource.h"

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
    // A VLAN given std::nullopt for its service comes out switched off as well as service-less,
    // which is the shape several tests use for a VLAN outside the Location.
    record.serviceEnabled = serviceID.has_value();
    record.ip = manualConfig(QStringLiteral("192.168.10.5"), QStringLiteral("255.255.255.0"));
    record.ipv6 = IPv6Mode::automatic;
    RowSource source;
    source.kind = RowSource::Kind::vlan;
    // A VLAN row's id is its BSD name, while an adapter row's id is its service ID.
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

inline HardwareCapabilities gigabitOffers()
{
    HardwareCapabilities offers;
    // Each speed maps to the duplex option sets it accepts: 1000baseT takes plain full-duplex or
    // full-duplex with flow-control, and 100baseTX takes only half-duplex. MTUs run from 1280 to
    // 9000.
    offers.mtuRange = ClosedRange{1280, 9000};
    offers.speeds = {
        {QStringLiteral("1000baseT"),
            {{QStringLiteral("full-duplex")},
                {QStringLiteral("full-duplex"), QStringLiteral("flow-control")}}},
        {QStringLiteral("100baseTX"), {{QStringLiteral("half-duplex")}}},
    };
    return offers;
}
