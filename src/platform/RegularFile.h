#pragma once
// Reading a file that came from outside as a whole. Only a regular file is read: a FIFO or a
// device would block for ever or never end. Opening never blocks, and at most `limit` bytes
// are taken in, so a file that grows or lies about its size cannot exhaust memory.

#include <QByteArray>
#include <QString>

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

} // namespace platform
