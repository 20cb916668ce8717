// Authorization: the network right, answered by the emulated machine.

#include "PlatformObjects.h"
#include "SystemRoot.h"

namespace platform
{

// Makes the object first and, only when rights are asked for, runs them through
// authorizationCopyRights; on a failed copy `out` is left as it was and the new object is dropped.
// An empty rights list gives an ungranted object and success.
int authorizationCreate(const QStringList& rights, unsigned flags, AuthorizationRef* out)
{
    if (!out)
        return errAuthorizationInternal;
    auto authorization = std::make_shared<AuthorizationObject>();
    if (!rights.isEmpty()) {
        const int status = authorizationCopyRights(authorization, rights, flags);
        if (status != errAuthorizationSuccess)
            return status;
    }
    *out = authorization;
    return errAuthorizationSuccess;
}

int authorizationCopyRights(
    const AuthorizationRef& authorization, const QStringList& rights, unsigned /*flags*/)
{
    // A freed object stays unusable: asking it for rights again reports an internal error rather
    // than granting anything.
    if (!authorization || authorization->freed)
        return errAuthorizationInternal;
    const QString root = SystemRoot::currentPath();
    // Whoever cannot write the system cannot be given the right to change it.
    if (detail::rootPathProblem(root) || !detail::rootIsWritable(root))
        return errAuthorizationDenied;
    const auto hardware = detail::currentHardware();
    if (!hardware)
        return errAuthorizationInternal;
    // The emulated machine's configured answer comes before the right check, and any status other
    // than success is returned unchanged.
    if (hardware->authorization != errAuthorizationSuccess)
        return hardware->authorization;
    // Only the network right sets `granted`; a call for other rights alone still succeeds but
    // grants nothing.
    if (rights.contains(QStringLiteral("system.preferences.network")))
        authorization->granted = true;
    return errAuthorizationSuccess;
}

int authorizationFree(const AuthorizationRef& authorization, unsigned /*flags*/)
{
    if (!authorization)
        return errAuthorizationInternal;
    // Marking it freed and dropping the grant together means a held reference can neither keep its
    // right nor get it back.
    authorization->freed = true;
    authorization->granted = false;
    return errAuthorizationSuccess;
}

// The words are read trimmed and case-insensitively, so " Deny" counts as a denial; any integer
// text is taken as a raw status, and anything else gives no answer.
std::optional<int> parseAuthorizationAnswer(const QString& text)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("allow"))
        return errAuthorizationSuccess;
    if (t == QLatin1String("deny"))
        return errAuthorizationDenied;
    if (t == QLatin1String("cancel"))
        return errAuthorizationCanceled;
    bool ok = false;
    const int status = t.toInt(&ok);
    if (ok)
        return status;
    return std::nullopt;
}

// Undoes parseAuthorizationAnswer: the three named statuses become their words and every other
// status its decimal text, so parsing the result gives back the same status.
QString authorizationAnswerText(int status)
{
    switch (status) {
    case errAuthorizationSuccess:
        return QStringLiteral("allow");
    case errAuthorizationDenied:
        return QStringLiteral("deny");
    case errAuthorizationCanceled:
        return QStringLiteral("cancel");
    default:
        return QString::number(status);
    }
}

} // namespace platform
