/*
 * Turns each VLANError case into the sentence the user reads. One message overload per variant
 * alternative builds the text, passing outside names through q so they are escaped and cut.
 * describe dispatches on whichever alternative is held. The constructor keeps the UTF-8 of that
 * text for what(), and localizedDescription composes it again from the stored case. detail gives
 * the quoted platform reason, but only for PrefsUnavailable.
 */
#include "VLANKit/VLANError.h"

#include "VLANKit/TextRules.h"

namespace
{

// An outside text inside the message, quoted where the message is composed, so a line break in
// it cannot split the message nor a long one push away the words after it.
QString q(const QString& text)
{
    return TextRules::quotedInSentence(text);
}

using E = VLANError;

QString message(const E::AuthorizationFailed& c)
{
    return QStringLiteral("Authorization could not be created (OSStatus ")
        % QString::number(c.status) % QStringLiteral(").");
}

QString message(const E::LocationNotFound& c)
{
    // The known list arrives already quoted and joined, so only the missing name is quoted here.
    return QStringLiteral("No network Location named '") % q(c.name)
        % QStringLiteral("'. Known Locations: ") % c.known % u'.';
}

QString message(const E::AdapterNotFound& c)
{
    return QStringLiteral("No interface named '") % q(c.bsdName)
        % QStringLiteral("' is attached to this Mac.");
}

QString message(const E::AdapterCannotHostVLAN& c)
{
    return QStringLiteral("Interface '") % q(c.bsdName) % QStringLiteral("' cannot host a VLAN.");
}

QString message(const E::TagOutOfRange& c)
{
    return QStringLiteral("VLAN tag ") % QString::number(c.tag)
        % QStringLiteral(" is out of range (must be 1–4094).");
}

QString message(const E::CommitFailed& c)
{
    // The platform's text stands last in the sentence, so it gets the wider default limit,
    // kMostQuotedCharacters.
    return QStringLiteral("Committing the configuration failed: ") % TextRules::quoted(c.message);
}

QString message(const E::ApplyFailed& c)
{
    return QStringLiteral("Applying the configuration failed: ") % TextRules::quoted(c.message);
}

QString message(const E::OperationFailed& c)
{
    // Shown unchanged, so any outside text in it must be quoted where the sentence is composed, as
    // vlanVanished does.
    return c.message;
}

QString message(const E::PrefsUnavailable&)
{
    return QStringLiteral("Could not open the system network preferences.");
}

QString message(const E::AuthorizationDenied&)
{
    return QStringLiteral("Authorization was denied or cancelled — no changes were made.");
}

QString message(const E::NoCurrentSet&)
{
    return QStringLiteral("No current network location (set) is active.");
}

QString message(const E::NameRefused& c)
{
    // An empty composedFor means the name was written as given. Otherwise, for example, tag 10,
    // "vlan0" on "en0" reads "VLAN 10 (vlan0) on en0, named with its adapter’s label: …".
    if (c.composedFor.isEmpty())
        return c.problem;
    return c.composedFor % QStringLiteral(", named with its adapter’s label: ") % c.problem
        % QStringLiteral(" Nothing was written.");
}

QString message(const E::SettingRefused& c)
{
    return c.problem;
}

QString describe(const E::Case& value)
{
    // std::visit picks the overload matching the held alternative, so a case without a message
    // overload fails to compile.
    return std::visit([](const auto& c) { return message(c); }, value);
}

} // namespace

VLANError::VLANError(Case value)
    : m_value(std::move(value))
    , m_what(describe(m_value).toUtf8())
{
}

VLANError VLANError::nameRefused(
    const QString& problem, qint64 tag, const QString& bsdName, const QString& adapterBSD)
{
    return VLANError(NameRefused{problem,
        QStringLiteral("VLAN ") % QString::number(tag) % QStringLiteral(" (") % q(bsdName)
            % QStringLiteral(") on ") % q(adapterBSD)});
}

VLANError VLANError::vlanVanished(const QString& name)
{
    return operationFailed(
        QStringLiteral("VLAN '") % q(name) % QStringLiteral("' vanished from the configuration."));
}

QString VLANError::localizedDescription() const
{
    return describe(m_value);
}

std::optional<QString> VLANError::detail() const
{
    const PrefsUnavailable* unavailable = as<PrefsUnavailable>();
    // An empty reason gives no detail rather than an empty quote.
    if (!unavailable || unavailable->reason.isEmpty())
        return std::nullopt;
    return TextRules::quoted(unavailable->reason);
}
