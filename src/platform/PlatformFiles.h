#pragma once
// Private: the files of a system root, written atomically and read with messages that name
// the file and what is wrong with it, and the root's exclusive lock.

#include "StrictJson.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace platform::detail
{

inline const QString kPreferencesFileName = QStringLiteral("preferences.json");
inline const QString kHardwareFileName = QStringLiteral("hardware.json");
inline const QString kStateFileName = QStringLiteral("state.json");
// The largest file of each kind read; a larger one is refused before a byte of it is read,
// as nothing this platform writes comes near it and parsing it would cost the machine its
// memory. Measured on a Mac with 4094 VLANs, each with a service in every Location:
// preferences.json grows by 4.8 MB a Location (15 MB with three, 39 MB with eight), so its
// ceiling holds some 27 such Locations; state.json keeps the current Location alone (1.3 MB);
// hardware.json holds adapters only (about 1 kB, whatever the VLANs); the defaults keep about
// 0.9 MB of internet marks a Location (7 MB with eight).
inline constexpr qint64 kLargestPreferencesFile = 128 * 1024 * 1024;
inline constexpr qint64 kLargestStateFile = 16 * 1024 * 1024;
inline constexpr qint64 kLargestHardwareFile = 4 * 1024 * 1024;
inline constexpr qint64 kLargestDefaultsFile = 32 * 1024 * 1024;
inline const QString kLockFileName = QStringLiteral(".lock");
// What a temporary copy adds to the name of the file it replaces, and what starts the name
// of the writability probe: a crash can leave either behind.
inline const QString kTemporaryMark = QStringLiteral(".tmp-");
inline const QString kProbeMark = QStringLiteral(".probe-");

QString rootFile(const QString& root, const QString& name);

// Tells one written version of a file from another. Every write of ours gives the file a new
// inode and a unique modification time; another program may write in place and set the
// modification time back, but the change time follows every write and cannot be set.
struct FileIdentity {
    bool exists = false;
    qint64 inode = 0;
    qint64 device = 0;
    qint64 mtimeNs = 0;
    qint64 ctimeNs = 0;
    qint64 size = 0;
    bool operator==(const FileIdentity&) const = default;
};
FileIdentity fileIdentity(const QString& path);

// Temporary file, flush to the disk, unique modification time, rename. Absent on success.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes);
// Replaces the files together: each is written beside and flushed before the first is renamed
// into place, and a path that is a folder (which no rename replaces) is refused before any is
// written. Absent on success; the message says whether any file was changed.
std::optional<QString> writeFilesTogether(const QList<std::pair<QString, QByteArray>>& files);

// Thrown inside the readers of a file's shape; caught at the boundary and turned into a
// message "<file>: <what>".
struct ShapeError {
    QString message;
};

// The text of UTF-8 bytes with every character kept: QString::fromUtf8() drops a leading
// U+FEFF as a byte order mark, which inside a name is a character of its own.
QString textFromUtf8(QByteArrayView bytes);

// Reads a file holding one JSON object, refusing one larger than `ceiling` bytes before
// reading it. Absent result: `error` holds the message.
std::optional<QJsonObject> readJsonObject(
    const QString& path, qint64 ceiling, QString* error, QByteArray* bytes = nullptr);
std::optional<QJsonObject> parseJsonObject(
    const QByteArray& bytes, const QString& path, QString* error);

// Readers of typed members; `where` names the object for the message. Absent members give
// std::nullopt (or the default); members of the wrong type throw ShapeError.
std::optional<QString> optText(const QJsonObject& o, const QString& key, const QString& where);
QString needText(const QJsonObject& o, const QString& key, const QString& where);
bool flag(const QJsonObject& o, const QString& key, const QString& where, bool fallback);
std::optional<qint64> optWhole(const QJsonObject& o, const QString& key, const QString& where);
qint64 needWhole(const QJsonObject& o, const QString& key, const QString& where);
std::optional<QJsonObject> optObject(
    const QJsonObject& o, const QString& key, const QString& where);
QJsonArray array(const QJsonObject& o, const QString& key, const QString& where);
QJsonObject objectAt(const QJsonArray& a, int index, const QString& where);
QString textAt(const QJsonArray& a, int index, const QString& where);

// An exclusive lock on the root (flock on its lock file), held for the object's life; or on
// another folder's file through its own lock file.
class RootLock
{
public:
    explicit RootLock(const QString& root);
    RootLock(const QString& folder, const QString& lockName);
    ~RootLock();
    RootLock(const RootLock&) = delete;
    RootLock& operator=(const RootLock&) = delete;
    bool locked() const { return m_fd >= 0; }
    const QString& error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

// Whether this process can create files in the root (making the folder if needed).
bool rootIsWritable(const QString& root);

// Removes the temporary copies of the named files of `folder` that a killed writer left, and
// with `probes` the writability probes. Call with the folder's lock held, so that no live
// writer's copy is taken (a probe lives for a moment only and is never reopened).
// Whether a crash left temporary copies (or writability probes) of these files in the folder.
bool hasLeftovers(const QString& folder, const QStringList& fileNames, bool probes);
void removeLeftovers(const QString& folder, const QStringList& fileNames, bool probes);

// A stable hash of a text (the same in every process), for derived addresses and IDs.
quint32 stableHash(const QString& text);

} // namespace platform::detail
