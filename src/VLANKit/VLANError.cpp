#include "VLANKit/VLANError.h"

#include "VLANKit/Overloaded.h"

namespace
{

QString describe(const VLANError::Case& value)
{
    using E = VLANError;
    return std::visit(
        Overloaded{
            [](const E::AuthorizationFailed& c) -> QString {
                return QStringLiteral("Authorization could not be created (OSStatus ")
                    % QString::number(c.status) % QStringLiteral(").");
            },
            [](const E::LocationNotFound& c) -> QString {
                return QStringLiteral("No network Location named '") % c.name
                    % QStringLiteral("'. Known Locations: ") % c.known % u'.';
            },
            [](const E::AdapterNotFound& c) -> QString {
                return QStringLiteral("No interface named '") % c.bsdName
                    % QStringLiteral("' is attached to this Mac.");
            },
            [](const E::AdapterCannotHostVLAN& c) -> QString {
                return QStringLiteral("Interface '") % c.bsdName
                    % QStringLiteral("' cannot host a VLAN.");
            },
            [](const E::TagOutOfRange& c) -> QString {
                return QStringLiteral("VLAN tag ") % QString::number(c.tag)
                    % QStringLiteral(" is out of range (must be 1–4094).");
            },
            [](const E::CommitFailed& c) -> QString {
                return QStringLiteral("Committing the configuration failed: ") % c.message;
            },
            [](const E::ApplyFailed& c) -> QString {
                return QStringLiteral("Applying the configuration failed: ") % c.message;
            },
            [](const E::OperationFailed& c) -> QString { return c.message; },
            [](const E::PrefsUnavailable&) -> QString {
                return QStringLiteral("Could not open the system network preferences.");
            },
            [](const E::AuthorizationDenied&) -> QString {
                return QStringLiteral(
                    "Authorization was denied or cancelled — no changes were made.");
            },
            [](const E::NoCurrentSet&) -> QString {
                return QStringLiteral("No current network location (set) is active.");
            },
        },
        value);
}

} // namespace

VLANError::VLANError(Case value)
    : m_value(std::move(value))
    , m_what(describe(m_value).toUtf8())
{
}

QString VLANError::localizedDescription() const
{
    return describe(m_value);
}
