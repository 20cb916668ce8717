/*
 * Tells why a path that holds U+FFFD cannot be reached. The walk goes from the root through the
 * path's components with lstat until one is missing. It then scans the folder reached for an entry
 * whose raw name is not UTF-8 but decodes to that component. isUTF8 checks the bytes with a
 * stateless decoder.
 */
#include "PathEncoding.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

namespace platform
{

namespace
{

// Whether `folder` holds an entry whose name is not UTF-8 and reads as `name`.
bool holdsUndecodable(const QByteArray& folder, const QString& name)
{
    // An empty `reached` means the walk stopped at the first component, so the root is scanned.
    DIR* dir = ::opendir(folder.isEmpty() ? "/" : folder.constData());
    if (!dir)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        // The name must match as decoded, which ties the U+FFFD component to one real entry.
        if (!isUTF8(raw) && QFile::decodeName(raw) == name) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

bool isUTF8(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes); // decoding is lazy: it runs on conversion
    return !utf8.hasError();
}

std::optional<QString> undecodableNameReason(const QString& path)
{
    // Only names decoded with a replacement character can be affected, so any other path never
    // touches the disk.
    if (!path.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    const QStringList parts
        = QDir::cleanPath(QDir::current().absoluteFilePath(path)).split(u'/', Qt::SkipEmptyParts);
    QByteArray reached;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QByteArray next = reached + '/' + QFile::encodeName(parts.at(i));
        struct stat st {
        };
        if (::lstat(next.constData(), &st) == 0) {
            reached = next;
            continue;
        }
        // A failure other than "missing" (EACCES, say), or no matching entry, means another cause,
        // and the caller keeps its own message.
        if (errno != ENOENT || !holdsUndecodable(reached, parts.at(i)))
            return std::nullopt;
        const QString rename = QStringLiteral(" (rename it with a name in UTF-8)");
        // The last component is the file itself; any earlier one is a folder on the way.
        if (i + 1 == parts.size())
            return QStringLiteral("its name is not valid UTF-8") + rename;
        return QStringLiteral("the name of the folder “") + parts.at(i)
            + QStringLiteral("” on its way is not valid UTF-8") + rename;
    }
    return std::nullopt;
}

} // namespace platform
