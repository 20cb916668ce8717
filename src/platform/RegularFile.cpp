#include "RegularFile.h"

#include "PathEncoding.h"
#include "SystemReason.h"

#include <QFile>

#include <cerrno>
#include <climits>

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

// The folder part of a path in bytes, "." for a bare name.
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : path.left(slash);
}

bool isFolder(const QByteArray& path)
{
    struct stat st {
    };
    return ::stat(path.isEmpty() ? "/" : path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// What a symbolic link holds, as it holds it; absent when it cannot be read.
std::optional<QByteArray> linkText(const QByteArray& link)
{
    char buffer[PATH_MAX + 1];
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n <= 0 || n == ssize_t(sizeof buffer))
        return std::nullopt;
    return QByteArray(buffer, n);
}

} // namespace

WriteTarget writeTarget(const QString& path)
{
    // As many links as the kernel itself follows in one path before it calls it a loop.
    constexpr int kMostLinks = 40;
    QByteArray current = QFile::encodeName(path);
    for (int followed = 0; followed <= kMostLinks; ++followed) {
        struct stat st {
        };
        if (::lstat(current.constData(), &st) != 0) {
            // A link to nothing is written where it points, once that place can hold a file.
            if (followed > 0 && errno == ENOENT && isFolder(folderOf(current)))
                return {QFile::decodeName(current), std::nullopt};
            return {path, std::nullopt};
        }
        if (S_ISREG(st.st_mode))
            return {followed == 0 ? path : QFile::decodeName(current), std::nullopt};
        if (!S_ISLNK(st.st_mode))
            return {path, std::nullopt};
        const std::optional<QByteArray> text = linkText(current);
        if (!text)
            return {path, std::nullopt};
        if (!isUTF8(*text))
            return {path,
                QStringLiteral("the symbolic link “") + QFile::decodeName(current)
                    + QStringLiteral("” leads to a name that is not valid UTF-8 (rename it with a "
                                     "name in UTF-8)")};
        current = text->startsWith('/') ? *text : folderOf(current) + '/' + *text;
    }
    return {path, std::nullopt};
}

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
