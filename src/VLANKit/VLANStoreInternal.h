#pragma once
// Helpers shared by the store's source files: conversions of the platform's values, the
// store's errors, and the text for a missing name. Not part of the library's interface.

#include "VLANKit/Models.h"
#include "VLANKit/TextRules.h"
#include "VLANKit/VLANError.h"
#include "platform/NetworkPreferences.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <vector>

namespace storeerr
{

inline VLANError authorizationFailed(int status)
{
    return VLANError::authorizationFailed(status);
}
inline VLANError authorizationDenied()
{
    return VLANError::authorizationDenied();
}
inline VLANError failed(const QString& sentence)
{
    return VLANError::operationFailed(sentence);
}

} // namespace storeerr

namespace storeutil
{

// The text that stands for a name, ID or BSD name the platform does not give.
inline const QString kDash = QStringLiteral("\u2014");

// An absent platform array reads as empty; absent entries are skipped.
template <typename Ref> std::vector<Ref> toList(const std::optional<std::vector<Ref>>& array)
{
    std::vector<Ref> list;
    if (!array)
        return list;
    list.reserve(array->size());
    for (const Ref& ref : *array) {
        if (ref)
            list.push_back(ref);
    }
    return list;
}

// The texts of a platform array, skipping what is not a text.
inline QStringList stringArray(const std::optional<QVariantList>& array)
{
    QStringList texts;
    if (!array)
        return texts;
    texts.reserve(array->size());
    for (const QVariant& value : *array) {
        if (value.typeId() == QMetaType::QString)
            texts.append(value.toString());
    }
    return texts;
}

// A value taken "as a list of texts": every element must be a text.
inline std::optional<QStringList> textList(const QVariant& value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList();
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList texts;
    const QVariantList list = value.toList();
    texts.reserve(list.size());
    for (const QVariant& element : list) {
        if (element.typeId() != QMetaType::QString)
            return std::nullopt;
        texts.append(element.toString());
    }
    return texts;
}

inline std::optional<QString> text(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return std::nullopt;
}

inline QVariantList variantList(const QStringList& texts)
{
    QVariantList list;
    list.reserve(texts.size());
    for (const QString& text : texts)
        list.append(text);
    return list;
}

inline bool isVLANBSDName(const QString& bsdName)
{
    return bsdName.startsWith(QLatin1String("vlan"));
}

// The BSD name of an interface; absent for a null interface or one without a name.
inline std::optional<QString> bsdName(const platform::NetworkInterfaceRef& interface)
{
    if (!interface)
        return std::nullopt;
    return platform::networkInterfaceGetBSDName(interface);
}

inline std::optional<QString> interfaceType(const platform::NetworkInterfaceRef& interface)
{
    if (!interface)
        return std::nullopt;
    return platform::networkInterfaceGetInterfaceType(interface);
}

inline std::optional<QString> displayName(const platform::NetworkInterfaceRef& interface)
{
    if (!interface)
        return std::nullopt;
    return platform::networkInterfaceGetLocalizedDisplayName(interface);
}

// The BSD name of a service's interface.
inline std::optional<QString> serviceBSDName(const platform::NetworkServiceRef& service)
{
    return bsdName(platform::networkServiceGetInterface(service));
}

// Attached now: a real BSD name that the running system knows.
inline bool attachedNow(const QString& bsdName)
{
    return bsdName != kDash && platform::interfaceNameToIndex(bsdName) != 0;
}

// The first word of a name split at U+0020 (empty pieces dropped).
inline std::optional<QString> firstWord(const QString& name)
{
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return std::nullopt;
    return words.first();
}

// The platform's description of its last error: "text (code)".
inline QString lastErrorText()
{
    const int code = platform::error();
    return platform::errorString(code) % QStringLiteral(" (") % QString::number(code)
        % QLatin1Char(')');
}

// A stable sort of records by a text key, by Unicode scalar value.
template <typename List, typename Key> void sortByText(List& list, Key key)
{
    std::stable_sort(list.begin(), list.end(),
        [&key](const auto& a, const auto& b) { return TextRules::lessByScalars(key(a), key(b)); });
}

// The settings of one service as the reads show them. The DNS configuration is read once for
// both the servers and the search domains.
struct ServiceSettings {
    IPConfig ip;
    IPv6Mode ipv6 = IPv6Mode::off;
    QStringList searchDomains;
    HardwareSettings hardware;
};
ServiceSettings readSettings(
    const platform::NetworkServiceRef& service, const platform::NetworkInterfaceRef& interface);
// The stored hardware settings of a service's interface (automatic unless it is Ethernet or
// VLAN and holds a configuration).
HardwareSettings readHardware(const platform::NetworkInterfaceRef& interface);
// Only Ethernet and VLAN interfaces take hardware settings.
bool hasSettableHardware(const platform::NetworkInterfaceRef& interface);
bool isVLAN(const platform::NetworkInterfaceRef& interface);
std::optional<qint64> tagOf(const platform::NetworkInterfaceRef& vlan);

} // namespace storeutil
