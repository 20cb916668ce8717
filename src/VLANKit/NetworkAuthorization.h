#pragma once
// The administrator right a writable preferences session needs. One holder per write
// operation: acquire() once, hand it to VLANStore, release it after the commit.

#include "platform/NetworkPreferences.h"

#include <QString>

class NetworkAuthorization
{
public:
    NetworkAuthorization() = default;
    ~NetworkAuthorization();
    NetworkAuthorization(const NetworkAuthorization&) = delete;
    NetworkAuthorization& operator=(const NetworkAuthorization&) = delete;

    static QString rightName() { return QStringLiteral("system.preferences.network"); }

    // Obtains the right; may block on the system's password dialog. Throws VLANError.
    void acquire();

    // The authorization obtained by acquire(); null before that or after a failure.
    const platform::AuthorizationRef& ref() const { return m_ref; }

private:
    platform::AuthorizationRef m_ref;
};
