#pragma once
// Reading a file that came from outside as a whole. Only a regular file is read: a FIFO or a
// device would block for ever or never end. Opening never blocks, and at most `limit` bytes
// are taken in, so a file that grows or lies about its size cannot exhaust memory.
// Writing a file as a whole, in place of the one the path names, keeping a symbolic link that
// leads to it (a synced folder, a dotfiles setup).

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform
{

struct RegularFileRead {
    enum class Outcome { read, cannotOpen, notRegular, tooLarge, cannotRead };
    Outcome outcome = Outcome::read;
    QByteArray bytes;
    QString reason; // why it was not read, as a clause ("it is not a regular file")
    bool ok() const { return outcome == Outcome::read; }
};

// `limit` < 0: no limit beyond the file's own size.
RegularFileRead readRegularFile(const QString& path, qint64 limit = -1);

// The file a write of `path` replaces. Through a symbolic link, the file the link leads to:
// a chain is followed to its end, a relative link read from the link's own folder, and a link
// to nothing leads to the file it names when that file's folder exists. Anything else a link
// leads to (a folder, a device, a loop, a missing folder) is not written through: `path`
// itself is replaced, as a plain file. `refusal`: a link names its target in bytes that are
// not UTF-8, so no path given to Qt reaches it, and nothing may be written.
struct WriteTarget {
    QString path;
    std::optional<QString> refusal; // as a clause
};
WriteTarget writeTarget(const QString& path);

// Replaces the file `path` leads to (writeTarget()) as a whole: a temporary file beside it,
// flushed to the disk, renamed over it; it keeps the permissions it had. Absent on success,
// else why not, as a clause ("Permission denied").
std::optional<QString> replaceRegularFile(const QString& path, const QByteArray& bytes);

} // namespace platform
