#include "RegularFile.h"

#include "PathEncoding.h"
#include "SystemReason.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

using detail::systemReason;

namespace
{

RegularFileRead refusal(RegularFileRead::Outcome outcome, const QString& reason)
{
    RegularFileRead read;
    read.outcome = outcome;
    read.reason = reason;
    return read;
}

// Reads to the end, taking in at most `limit` + 1 bytes; false on a read error.
bool readAllFrom(int fd, qint64 limit, QByteArray* bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes->append(buffer, n);
        if (limit >= 0 && bytes->size() > limit)
            return true;
    }
}

} // namespace

RegularFileRead readRegularFile(const QString& path, qint64 limit)
{
    using Outcome = RegularFileRead::Outcome;
    // Non-blocking, so that opening a FIFO with no writer returns at once.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const bool missing = errno == ENOENT;
        const QString reason = systemReason();
        const std::optional<QString> undecodable
            = missing ? undecodableNameReason(path) : std::nullopt;
        return refusal(Outcome::cannotOpen, undecodable.value_or(reason));
    }
    struct stat st {
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refusal(Outcome::notRegular, QStringLiteral("it is not a regular file"));
    }
    const QString tooLarge
        = QStringLiteral("it is larger than ") + QString::number(limit) + QStringLiteral(" bytes");
    if (limit >= 0 && st.st_size > limit) {
        ::close(fd);
        return refusal(Outcome::tooLarge, tooLarge);
    }
    RegularFileRead read;
    read.bytes.reserve(qsizetype(st.st_size));
    const bool done = readAllFrom(fd, limit, &read.bytes);
    const QString reason = systemReason();
    ::close(fd);
    if (!done)
        return refusal(Outcome::cannotRead, reason);
    if (limit >= 0 && read.bytes.size() > limit)
        return refusal(Outcome::tooLarge, tooLarge);
    return read;
}

} // namespace platform
