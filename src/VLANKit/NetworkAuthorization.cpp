/*
 * Obtains the network-preferences administrator right for one write operation. acquire() creates
 * an empty authorization, asks for the right with user interaction allowed, and keeps the
 * reference only on success; otherwise it frees it and throws, and the destructor frees any kept
 * reference.
 */
#include "NetworkAuthorization.h"

#include "VLANStoreInternal.h"

using namespace platform;

NetworkAuthorization::~NetworkAuthorization()
{
    // Default flags: the rights obtained are not destroyed with the reference.
    if (m_ref)
        authorizationFree(m_ref, kAuthorizationFlagDefaults);
}

void NetworkAuthorization::acquire()
{
    AuthorizationRef created;
    const int createStatus = authorizationCreate({}, kAuthorizationFlagDefaults, &created);
    if (createStatus != errAuthorizationSuccess)
        throw storeerr::authorizationFailed(createStatus);
    // A success status without a reference still counts as failure, reported as status 0.
    if (!created)
        throw storeerr::authorizationFailed(0);

    const unsigned flags = kAuthorizationFlagInteractionAllowed | kAuthorizationFlagExtendRights
        | kAuthorizationFlagPreAuthorize;
    const int status = authorizationCopyRights(created, {rightName()}, flags);
    if (status == errAuthorizationSuccess) {
        m_ref = created;
        return;
    }
    // Freed before throwing, so a failed acquire leaves m_ref null.
    authorizationFree(created, kAuthorizationFlagDefaults);
    // Both a refusal and a cancelled dialog are reported as denied.
    if (status == errAuthorizationDenied || status == errAuthorizationCanceled)
        throw storeerr::authorizationDenied();
    throw storeerr::authorizationFailed(status);
}
