#pragma once
// Helpers shared by the store's source files: conversions of the platform's values, the
// store's errors, and the text for a missing name. Not part of the library's interface.

#include "VLANKit/Models.h"
#include "VLANKit/TextRules.h"
#include "VLANKit/VLANError.h"
#include "VLANStore.h"
#include "platform/InterfaceIndex.h"
#include "platform/NetworkPreferences.h"

#include <QHash>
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
// A name, device or other outside text inside an error's sentence, quoted where the sentence is
// composed: a line break in it cannot split the message and a long one cannot push away the
// words after it.
inline QString named(const QString& text)
{
    return TextRules::quotedInSentence(text);
}
inline VLANError failed(const QString& sentence)
{
    return VLANError::operationFailed(sentence);
}
// Every name the store stages passes the one name rule, as it will be stored, so that no
// writer (a sheet, a proof mode, a later one) can write a name the rows would refuse.
inline void requireWritableName(const QString& name)
{
    if (const std::optional<QString> problem = TextRules::nameProblem(name))
        throw VLANError::nameRefused(*problem);
}
// A move, or an adapter's new label, may carry a VLAN's existing name past the rule. The store
// refuses the whole change then rather than shorten a name the user gave: the staged session is
// dropped, nothing is written, and the message names the VLAN that stood in the way.
inline void requireWritableName(
    const QString& name, qint64 tag, const QString& vlanBSD, const QString& adapterBSD)
{
    if (const std::optional<QString> problem = TextRules::nameProblem(name))
        throw VLANError::nameRefused(*problem, tag, vlanBSD, adapterBSD);
}

// Every text the store writes into a service's network settings passes the setting rule, so
// that no writer can put a line break or a text of megabytes where other programs read the
// settings line by line. Checked before anything of the change is staged.
inline void requireWritableSetting(TextRules::Setting kind, const QString& text)
{
    if (const std::optional<QString> problem = TextRules::settingProblem(kind, text))
        throw VLANError::settingRefused(*problem);
}
inline void requireWritableSettings(TextRules::Setting kind, const QStringList& texts)
{
    for (const QString& text : texts)
        requireWritableSetting(kind, text);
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

// A name the store newly gives a service from the platform (an adapter's display name, which
// a USB adapter takes from its product string, or the name the adapter's service has in
// another Location) as the name rule lets it be written: the name itself when the rule lets
// it through; else the name with its control characters taken out (a line break or a tab
// read as a space), trimmed and cut to the longest name; else, when nothing is left of it,
// the BSD name made so; else "Adapter".
QString writableServiceName(const QString& name, const QString& bsdName);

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

// Every Location's services by the BSD name of their interface, with the service IDs each
// Location holds, read once and kept in step by the writers that add and remove services,
// so that a run of removals does not read every Location again for each one.
class ServiceBindings
{
public:
    struct Bound {
        qint64 position = 0; // ranks the set's services in the platform's order
        QString id;
        QString bsdName;
        platform::NetworkServiceRef service;
    };

    static ServiceBindings read(const platform::PreferencesRef& prefs);

    bool holds(const QString& setID, const QString& serviceID) const;
    bool bindsIn(const QString& setID, const QString& bsdName) const;
    // The set's services on any of the BSD names, in the platform's order.
    std::vector<Bound> boundTo(const QString& setID, const QSet<QString>& bsdNames) const;
    // In each set, the service on the BSD name that the platform lists last: the one a VLAN's
    // record shows and its writers write when a Location holds two on one VLAN.
    std::vector<Bound> lastBoundInEachSet(const QString& bsdName) const;
    // The "vlan" BSD names that services are bound to while no VLAN of `vlans` carries them.
    template <typename Lookup> QSet<QString> orphans(const Lookup& vlans);

    void added(const QString& setID, const QString& serviceID, const std::optional<QString>& bsd,
        const platform::NetworkServiceRef& service);
    void leftSet(const QString& setID, const QString& serviceID);
    void deleted(const QString& serviceID);
    // A VLAN went away: services left on its BSD name are orphans now.
    void vlanRemoved(const QString& bsdName)
    {
        if (isVLANBSDName(bsdName))
            m_unchecked.insert(bsdName);
    }

private:
    struct Members {
        QHash<QString, std::vector<Bound>> byBSD;
        QHash<QString, std::optional<QString>> bsdOf; // service ID -> BSD name
        qint64 next = 0;
    };
    QHash<QString, Members> m_sets; // by SetID
    QHash<QString, int> m_bound; // BSD name -> memberships of services on it
    QSet<QString> m_unchecked; // "vlan" BSD names that may have lost their VLAN
};

template <typename Lookup> QSet<QString> ServiceBindings::orphans(const Lookup& vlans)
{
    QSet<QString> orphaned;
    for (auto it = m_unchecked.begin(); it != m_unchecked.end();) {
        if (m_bound.value(*it) > 0 && !vlans.contains(*it)) {
            orphaned.insert(*it);
            ++it;
        } else {
            it = m_unchecked.erase(it);
        }
    }
    return orphaned;
}

} // namespace storeutil

// The writers' lookups of VLANs and services (see VLANStore.h), kept in step by the removals.
struct VLANStore::Lookups {
    quint64 structure = 0;
    // Set when a removal leaves what `serviceByBSD` should hold unknown: read afresh.
    bool outdated = false;
    QHash<QString, QList<platform::NetworkInterfaceRef>> vlans;
    bool hasTarget = false;
    std::optional<QString> targetID;
    QHash<QString, platform::NetworkServiceRef> serviceByBSD; // the last the platform lists
    QHash<QString, QString> idByBSD; // the ID of that service
    QHash<QString, platform::NetworkServiceRef> serviceByID; // the first in the platform's order
    std::optional<storeutil::ServiceBindings> bindings; // read when a removal first needs it

    storeutil::ServiceBindings& bindingsIn(const platform::PreferencesRef& prefs)
    {
        if (!bindings)
            bindings = storeutil::ServiceBindings::read(prefs);
        return *bindings;
    }
    void serviceLeftSet(const std::optional<QString>& setID, const QString& serviceID,
        const std::optional<QString>& bsd)
    {
        if (setID)
            bindings->leftSet(*setID, serviceID);
        if (hasTarget && setID == targetID)
            leftTarget(serviceID, bsd);
    }
    void serviceDeleted(const QString& serviceID, const std::optional<QString>& bsd)
    {
        bindings->deleted(serviceID);
        if (hasTarget)
            leftTarget(serviceID, bsd);
    }
    void leftTarget(const QString& serviceID, const std::optional<QString>& bsd)
    {
        serviceByID.remove(serviceID);
        if (!bsd || idByBSD.value(*bsd) != serviceID)
            return;
        // Which of the others on the BSD name the platform lists last is read afresh.
        if (targetID && bindings->bindsIn(*targetID, *bsd)) {
            outdated = true;
            return;
        }
        serviceByBSD.remove(*bsd);
        idByBSD.remove(*bsd);
    }
    void vlanRemoved(const QString& bsd)
    {
        vlans.remove(bsd);
        if (bindings)
            bindings->vlanRemoved(bsd);
    }
};
