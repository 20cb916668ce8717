#pragma once
// The one exception type of the library. Each case carries its payload; the user reads
// localizedDescription().

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>
#include <variant>

class VLANError : public std::exception
{
public:
    struct AuthorizationFailed {
        qint32 status = 0;
    };
    struct LocationNotFound {
        QString name;
        QString known; // the known Location names, each quoted (TextRules::quoted), joined by ", "
    };
    struct AdapterNotFound {
        QString bsdName;
    };
    struct AdapterCannotHostVLAN {
        QString bsdName;
    };
    struct TagOutOfRange {
        qint64 tag = 0;
    };
    struct CommitFailed {
        QString message; // the platform's error text and code
    };
    struct ApplyFailed {
        QString message;
    };
    struct OperationFailed {
        QString message; // a whole sentence, shown as it is
    };
    struct PrefsUnavailable {
        // The platform's account of why (the file, what is wrong in it, where); may be empty.
        QString reason;
    };
    struct AuthorizationDenied {
    };
    struct NoCurrentSet {
    };
    // A name the name rule (TextRules::nameProblem) keeps out of the configuration.
    struct NameRefused {
        QString problem; // the rule's sentence
        // The VLAN whose name a move or an adapter's label would compose, said before the
        // sentence; empty for a name written as it was given.
        QString composedFor;
    };
    // A text the setting rule (TextRules::settingProblem) keeps out of a service's network
    // settings: an address, subnet mask, router, DNS server or search domain.
    struct SettingRefused {
        QString problem; // the rule's sentence
    };

    using Case = std::variant<AuthorizationFailed, LocationNotFound, AdapterNotFound,
        AdapterCannotHostVLAN, TagOutOfRange, CommitFailed, ApplyFailed, OperationFailed,
        PrefsUnavailable, AuthorizationDenied, NoCurrentSet, NameRefused, SettingRefused>;

    // Case numbers follow the order of the alternatives above.
    enum class Kind {
        authorizationFailed,
        locationNotFound,
        adapterNotFound,
        adapterCannotHostVLAN,
        tagOutOfRange,
        commitFailed,
        applyFailed,
        operationFailed,
        prefsUnavailable,
        authorizationDenied,
        noCurrentSet,
        nameRefused,
        settingRefused,
    };

    explicit VLANError(Case value);

    static VLANError authorizationFailed(qint32 status)
    {
        return VLANError(AuthorizationFailed{status});
    }
    static VLANError locationNotFound(const QString& name, const QString& known)
    {
        return VLANError(LocationNotFound{name, known});
    }
    static VLANError adapterNotFound(const QString& bsdName)
    {
        return VLANError(AdapterNotFound{bsdName});
    }
    static VLANError adapterCannotHostVLAN(const QString& bsdName)
    {
        return VLANError(AdapterCannotHostVLAN{bsdName});
    }
    static VLANError tagOutOfRange(qint64 tag) { return VLANError(TagOutOfRange{tag}); }
    static VLANError commitFailed(const QString& message)
    {
        return VLANError(CommitFailed{message});
    }
    static VLANError applyFailed(const QString& message) { return VLANError(ApplyFailed{message}); }
    static VLANError operationFailed(const QString& message)
    {
        return VLANError(OperationFailed{message});
    }
    static VLANError prefsUnavailable(const QString& reason = {})
    {
        return VLANError(PrefsUnavailable{reason});
    }
    static VLANError authorizationDenied() { return VLANError(AuthorizationDenied{}); }
    static VLANError noCurrentSet() { return VLANError(NoCurrentSet{}); }
    static VLANError nameRefused(const QString& problem)
    {
        return VLANError(NameRefused{problem, {}});
    }
    static VLANError settingRefused(const QString& problem)
    {
        return VLANError(SettingRefused{problem});
    }
    // A VLAN a change was planned for is no longer in the configuration when it is staged.
    static VLANError vlanVanished(const QString& name);
    // The rule's refusal of the name VLAN `tag` (`bsdName`) would get with the label of
    // `adapterBSD`, moved onto it or the adapter renamed.
    static VLANError nameRefused(
        const QString& problem, qint64 tag, const QString& bsdName, const QString& adapterBSD);

    const Case& value() const { return m_value; }
    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    template <typename C> const C* as() const { return std::get_if<C>(&m_value); }

    // The message of the case (errorDescription); always present.
    QString localizedDescription() const;
    // What the platform said about the failure beyond the message, quoted (TextRules::quoted),
    // for the user who looks closer; absent when it said nothing more.
    std::optional<QString> detail() const;
    const char* what() const noexcept override { return m_what.constData(); }

private:
    Case m_value;
    QByteArray m_what;
};
