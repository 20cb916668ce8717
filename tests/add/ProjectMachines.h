#pragma once
// The two Macs and the address kind the project sheets' tests share.

#include "VLANKit/MachineIdentity.h"
#include "VLANKit/Models.h"

#include <QString>

#include <optional>

inline IPConfig manual(const QString& address)
{
    return IPConfig{IPMode::manual, address, QStringLiteral("255.255.255.0"), std::nullopt, {}};
}

inline const MachineIdentity stageLeft{
    QStringLiteral("Stage Left"), QStringLiteral("aaaaaaaaaaaa")};
inline const MachineIdentity stageRight{
    QStringLiteral("Stage Right"), QStringLiteral("bbbbbbbbbbbb")};
