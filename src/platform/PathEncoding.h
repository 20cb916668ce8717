#pragma once
// Paths whose bytes are not UTF-8. Qt reads such a name with U+FFFD in place of the bytes, and
// the name it gives back names another file (or none): these tell the cause instead of "No
// such file or directory".

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform
{

bool isUTF8(const QByteArray& bytes);

// Why `path` cannot be reached as named, as a clause for a message: the name of the file, or
// of a folder on its way, is not valid UTF-8 on the disk and `path` holds it as Qt read it.
// Absent otherwise (the path exists, or is missing for another cause). Looks at the disk only
// for a path that holds U+FFFD, and then only at the folder where the path stops.
std::optional<QString> undecodableNameReason(const QString& path);

} // namespace platform
