#pragma once
// The C library's text for the last failed system call (errno), as the reason in a message.

#include <QString>

#include <cerrno>
#include <cstring>

namespace platform::detail
{

inline QString systemReason()
{
    return QString::fromLocal8Bit(::strerror(errno));
}

} // namespace platform::detail
