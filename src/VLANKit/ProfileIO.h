#pragma once
// Reading and writing project files. Project files are outside input: every failure is a
// VLANError whose description carries the reader's message (naming the key where it can);
// a failed read yields no profile at all.

#include "VLANKit/Profile.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace ProfileIO
{

// The largest project read, and written: a project of all 4094 tags with a long roster is a
// few megabytes; anything far larger is not one, and reading it would only cost memory and
// time.
inline constexpr qint64 kLargestProject = 16 * 1024 * 1024;

// Pretty-printed (compact when that would pass the largest project), keys sorted, absent
// optional keys left out, and the keys read that this version does not know written back as
// they were; replaces the file atomically, and refuses a project larger than it would read.
void write(const Profile& profile, const QString& path);
Profile read(const QString& path);

// The document alone, for callers and tests that hold bytes.
QByteArray encode(const Profile& profile);
Profile decode(const QByteArray& data);

QJsonObject toJson(const Profile& profile);
Profile fromJson(const QJsonObject& object);

} // namespace ProfileIO
