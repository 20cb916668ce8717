/*
 * Writes a file by staging a uniquely named copy beside it, with the old permissions, flushed and
 * precisely stamped, and then renaming the copy over it. writeFilesTogether checks and stages
 * every file before renaming any. JSON files are read with a size ceiling, and typed member
 * readers throw ShapeError with a dotted member path. Around these sit a flock lock on a folder, a
 * writability probe, removal of left temporaries and probes by name prefix, and a hash that does
 * not depend on the process.
 */
#include "PlatformFiles.h"

#include "RegularFile.h"
#include "SystemReason.h"
#include "WholeNumber.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRandomGenerator>
#include <QStringList>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace platform::detail
{

// Plain joining, with no cleaning: "a/" and "x" give "a//x".
QString rootFile(const QString& root, const QString& name)
{
    return root + QLatin1Char('/') + name;
}

// stat follows links. On failure the identity is all defaults with exists false, so two missing
// files compare equal.
FileIdentity fileIdentity(const QString& path)
{
    struct stat st {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    FileIdentity id;
    id.exists = true;
    id.inode = qint64(st.st_ino);
    id.device = qint64(st.st_dev);
    // Nanoseconds since the epoch: 2 s and 5 ns give 2000000005.
    id.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    id.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    id.size = qint64(st.st_size);
    return id;
}

namespace
{

// The kernel stamps files with a coarse clock; a precise stamp makes two writes within one
// tick tell apart, which the readers' caches rely on.
void stampPrecisely(int fd)
{
    // The mutex and `last` are shared by every thread of the process, so the stamps it gives
    // increase strictly.
    static std::mutex mutex;
    const std::lock_guard<std::mutex> guard(mutex);
    timespec now = {0, 0};
    ::clock_gettime(CLOCK_REALTIME, &now);
    static timespec last = {0, 0};
    // When the clock has not passed the last stamp (same tick, or stepped back), the last stamp
    // plus 1 ns is used, carrying into seconds: {10, 999999999} becomes {11, 0}.
    if (now.tv_sec < last.tv_sec || (now.tv_sec == last.tv_sec && now.tv_nsec <= last.tv_nsec)) {
        now = last;
        if (++now.tv_nsec >= 1000000000L) {
            now.tv_nsec = 0;
            ++now.tv_sec;
        }
    }
    last = now;
    const timespec times[2] = {now, now};
    ::futimens(fd, times);
}

} // namespace

namespace
{

QString cannotWrite(const QString& path, const QString& reason)
{
    return path + QStringLiteral(": cannot be written (") + reason + QLatin1Char(')');
}

// A fresh file named `stem` and a unique ending, opened for writing: never an existing one
// nor one reached through a symbolic link. -1 with errno set when none can be made.
int createFresh(const QString& stem, QByteArray* name, mode_t mode)
{
    // The name joins the pid, a counter shared across threads and a random base-36 number. A
    // collision is retried, up to 100 times; any other error returns at once.
    static std::atomic<quint32> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = QFile::encodeName(stem + QString::number(::getpid()) + u'-'
            + QString::number(counter++) + u'-'
            + QString::number(QRandomGenerator::global()->generate(), 36));
        // O_EXCL and O_NOFOLLOW together keep the rule above: never an existing file, never one
        // reached through a link.
        const int fd
            = ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Loops over partial writes and retries EINTR. A write of zero bytes counts as failure rather than
// looping forever.
bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

namespace
{

// A temporary copy of `target` holding `bytes`, flushed to the disk and stamped, ready to be
// renamed over it; absent with why not in `reason` when it cannot be made.
std::optional<QByteArray> stage(const QString& target, const QByteArray& bytes, QString* reason)
{
    QByteArray temporary;
    // The copy sits beside the target, in the same folder, because rename cannot cross file
    // systems. The 0666 mode is still narrowed by the umask.
    const int fd = createFresh(target + kTemporaryMark, &temporary, 0666);
    if (fd < 0) {
        *reason = systemReason();
        return std::nullopt;
    }
    // A file written again keeps the permissions it had. Only a regular file's own: a link
    // planted in its place that is not written through (to a device's 0666, say) passes on
    // nothing, so then the new file keeps the mode it was created with.
    struct stat old {
    };
    // lstat does not follow a link, so only a regular file found at the target lends its mode.
    if (::lstat(QFile::encodeName(target).constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    // Flushed to the disk before the rename, so that a crash leaves the old file or the new
    // one, never an empty one.
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        *reason = systemReason();
        ::close(fd);
        ::unlink(temporary.constData());
        return std::nullopt;
    }
    stampPrecisely(fd);
    ::close(fd);
    return temporary;
}

// The reason is read before unlink, which could overwrite errno; the copy is removed so that a
// failed rename leaves nothing behind.
std::optional<QString> moveInPlace(const QByteArray& temporary, const QString& target)
{
    if (::rename(temporary.constData(), QFile::encodeName(target).constData()) == 0)
        return std::nullopt;
    const QString reason = systemReason();
    ::unlink(temporary.constData());
    return reason;
}

} // namespace

// replaceRegularFile does the work; this adds the path to the message.
std::optional<QString> writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    if (const std::optional<QString> reason = replaceRegularFile(path, bytes))
        return cannotWrite(path, *reason);
    return std::nullopt;
}

// Three passes: check every target, stage every copy, then rename. A failure before the third pass
// changes no file.
std::optional<QString> writeFilesTogether(const QList<std::pair<QString, QByteArray>>& files)
{
    const QString unchanged = QStringLiteral("; no file was changed");
    QStringList targets;
    // What would refuse the rename is looked for before anything is written.
    for (const auto& [path, bytes] : files) {
        // The path writeTarget gives is the one staged and renamed over.
        const WriteTarget target = writeTarget(path);
        if (target.refusal)
            return cannotWrite(path, *target.refusal) + unchanged;
        struct stat st {
        };
        // rename cannot put a file over a folder, so this is refused before anything is written.
        if (::lstat(QFile::encodeName(target.path).constData(), &st) == 0 && S_ISDIR(st.st_mode))
            return cannotWrite(path, QStringLiteral("it is a folder")) + unchanged;
        targets.append(target.path);
    }
    QList<QByteArray> staged;
    for (qsizetype i = 0; i < files.size(); ++i) {
        QString reason;
        std::optional<QByteArray> temporary = stage(targets[i], files[i].second, &reason);
        if (!temporary) {
            // A failed stage removes the copies already made, so no file is changed.
            for (const QByteArray& t : std::as_const(staged))
                ::unlink(t.constData());
            return cannotWrite(files[i].first, reason) + unchanged;
        }
        staged.append(*temporary);
    }
    QStringList replaced;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Renames already done are not undone. The copies not yet renamed are removed, and the
        // message lists the files replaced: failing on the third of three adds "; already
        // replaced: " and the first two paths.
        if (auto reason = moveInPlace(staged[i], targets[i])) {
            for (qsizetype j = i + 1; j < files.size(); ++j)
                ::unlink(staged[j].constData());
            return cannotWrite(files[i].first, *reason)
                + (replaced.isEmpty() ? unchanged
                                      : QStringLiteral("; already replaced: ")
                            + replaced.join(QStringLiteral(", ")));
        }
        replaced.append(files[i].first);
    }
    return std::nullopt;
}

// Example: bytes opening with two marks and then "x" give two U+FEFF characters followed by "x".
QString textFromUtf8(QByteArrayView bytes)
{
    if (!bytes.startsWith(kUtf8ByteOrderMark))
        return QString::fromUtf8(bytes);
    QString out;
    while (bytes.startsWith(kUtf8ByteOrderMark)) {
        out.append(QChar(0xFEFF));
        bytes = bytes.sliced(kUtf8ByteOrderMark.size());
    }
    out.append(QString::fromUtf8(bytes));
    return out;
}

std::optional<QJsonObject> parseJsonObject(
    const QByteArray& bytes, const QString& path, QString* error)
{
    JsonSyntaxError syntax;
    const QJsonDocument doc = parseJson(bytes, &syntax);
    // A syntax error shows as a non-empty reason.
    if (!syntax.reason.isEmpty()) {
        *error = path + QStringLiteral(": not valid JSON (") + syntax.reason
            + QStringLiteral(" at offset ") + QString::number(syntax.offset) + QLatin1Char(')');
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *error = path + QStringLiteral(": not a JSON object");
        return std::nullopt;
    }
    return doc.object();
}

std::optional<QJsonObject> readJsonObject(
    const QString& path, qint64 ceiling, QString* error, QByteArray* bytes)
{
    RegularFileRead read = readRegularFile(path, ceiling);
    if (!read.ok()) {
        *error = path + QStringLiteral(": cannot be read (") + read.reason + QLatin1Char(')');
        return std::nullopt;
    }
    // The raw bytes are copied out only when asked for.
    if (bytes)
        *bytes = read.bytes;
    return parseJsonObject(read.bytes, path, error);
}

namespace
{

// where "a" and key "b" give "a.b"; an empty where gives the key alone.
QString member(const QString& where, const QString& key)
{
    return where.isEmpty() ? key : where + QLatin1Char('.') + key;
}

[[noreturn]] void wrongType(const QString& where, const QString& key, const char* expected)
{
    throw ShapeError{
        member(where, key) + QStringLiteral(" is not ") + QString::fromLatin1(expected)};
}

} // namespace

std::optional<QString> optText(const QJsonObject& o, const QString& key, const QString& where)
{
    const auto it = o.constFind(key);
    // A null member counts the same as a missing one.
    if (it == o.constEnd() || it->isNull())
        return std::nullopt;
    if (!it->isString())
        wrongType(where, key, "a text");
    return it->toString();
}

QString needText(const QJsonObject& o, const QString& key, const QString& where)
{
    std::optional<QString> text = optText(o, key, where);
    if (!text)
        throw ShapeError{member(where, key) + QStringLiteral(" is missing")};
    return *text;
}

bool flag(const QJsonObject& o, const QString& key, const QString& where, bool fallback)
{
    const auto it = o.constFind(key);
    if (it == o.constEnd() || it->isNull())
        return fallback;
    if (!it->isBool())
        wrongType(where, key, "a flag (true or false)");
    return it->toBool();
}

std::optional<qint64> optWhole(const QJsonObject& o, const QString& key, const QString& where)
{
    const auto it = o.constFind(key);
    if (it == o.constEnd() || it->isNull())
        return std::nullopt;
    if (!it->isDouble())
        wrongType(where, key, "a number");
    // wholeNumber decides. A finite integral value it rejects is reported out of range; anything
    // else, such as 1.5, is "not a whole number".
    if (const std::optional<qint64> value = wholeNumber(*it))
        return value;
    const double value = it->toDouble();
    if (std::isfinite(value) && std::trunc(value) == value)
        throw ShapeError{member(where, key) + QStringLiteral(" is out of range")};
    wrongType(where, key, "a whole number");
}

qint64 needWhole(const QJsonObject& o, const QString& key, const QString& where)
{
    std::optional<qint64> value = optWhole(o, key, where);
    if (!value)
        throw ShapeError{member(where, key) + QStringLiteral(" is missing")};
    return *value;
}

std::optional<QJsonObject> optObject(const QJsonObject& o, const QString& key, const QString& where)
{
    const auto it = o.constFind(key);
    if (it == o.constEnd() || it->isNull())
        return std::nullopt;
    if (!it->isObject())
        wrongType(where, key, "an object");
    return it->toObject();
}

// A missing or null list reads as empty, not as an error.
QJsonArray array(const QJsonObject& o, const QString& key, const QString& where)
{
    const auto it = o.constFind(key);
    if (it == o.constEnd() || it->isNull())
        return {};
    if (!it->isArray())
        wrongType(where, key, "a list");
    return it->toArray();
}

// An index past the end gives an undefined value, which also throws here.
QJsonObject objectAt(const QJsonArray& a, int index, const QString& where)
{
    const QJsonValue value = a.at(index);
    if (!value.isObject())
        throw ShapeError{where + QLatin1Char('[') + QString::number(index)
            + QStringLiteral("] is not an object")};
    return value.toObject();
}

QString textAt(const QJsonArray& a, int index, const QString& where)
{
    const QJsonValue value = a.at(index);
    if (!value.isString())
        throw ShapeError{
            where + QLatin1Char('[') + QString::number(index) + QStringLiteral("] is not a text")};
    return value.toString();
}

RootLock::RootLock(const QString& root)
    : RootLock(root, kLockFileName)
{
}

// mkpath makes the whole chain of folders. flock then blocks until the lock is exclusive, retrying
// EINTR. On failure m_fd stays -1 and m_error is set, so locked() is false.
RootLock::RootLock(const QString& folder, const QString& lockName)
{
    if (!QDir().mkpath(folder)) {
        m_error = folder + QStringLiteral(": the folder cannot be created there");
        return;
    }
    const QByteArray path = QFile::encodeName(rootFile(folder, lockName));
    // Never through a symbolic link: whoever plants one would have us create or lock any file.
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_error
            = folder + QStringLiteral(": cannot be locked (") + systemReason() + QLatin1Char(')');
        return;
    }
    while (::flock(m_fd, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        m_error
            = folder + QStringLiteral(": cannot be locked (") + systemReason() + QLatin1Char(')');
        ::close(m_fd);
        m_fd = -1;
        return;
    }
}

// Only a lock actually taken is released and closed.
RootLock::~RootLock()
{
    if (m_fd >= 0) {
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

// False when the folder cannot be made or the probe cannot be created. The probe is removed at
// once.
bool rootIsWritable(const QString& root)
{
    if (!QDir().mkpath(root))
        return false;
    // A real probe: permission bits say nothing to a superuser or on a read-only mount. A
    // fresh file of our own.
    QByteArray probe;
    // Mode 0600: the probe is never meant for anyone else.
    const int fd = createFresh(rootFile(root, kProbeMark), &probe, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.constData());
    return true;
}

namespace
{

// QDir::Hidden is needed because probes start with a dot. Example:
// "preferences.json.tmp-123-0-abc" matches the file name "preferences.json".
QStringList leftoversIn(const QDir& dir, const QStringList& fileNames, bool probes)
{
    QStringList found;
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        bool leftover = probes && name.startsWith(kProbeMark);
        for (const QString& file : fileNames)
            leftover = leftover || name.startsWith(file + kTemporaryMark);
        if (leftover)
            found.append(name);
    }
    return found;
}

} // namespace

bool hasLeftovers(const QString& folder, const QStringList& fileNames, bool probes)
{
    return !leftoversIn(QDir(folder), fileNames, probes).isEmpty();
}

// A failed unlink is ignored.
void removeLeftovers(const QString& folder, const QStringList& fileNames, bool probes)
{
    const QDir dir(folder);
    for (const QString& name : leftoversIn(dir, fileNames, probes))
        ::unlink(QFile::encodeName(dir.filePath(name)).constData());
}

// Each UTF-16 unit is XORed in and then multiplied, wrapping modulo 2^32. The result depends on
// the text alone, unlike Qt's seeded qHash.
quint32 stableHash(const QString& text)
{
    quint32 hash = 2166136261u;
    for (const QChar c : text) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return hash;
}

} // namespace platform::detail

namespace platform
{

std::optional<QString> replaceRegularFile(const QString& path, const QByteArray& bytes)
{
    const WriteTarget target = writeTarget(path);
    // The refusal passes back unchanged; cannotWrite adds the path only in writeFileAtomically.
    if (target.refusal)
        return target.refusal;
    QString reason;
    const std::optional<QByteArray> temporary = detail::stage(target.path, bytes, &reason);
    if (!temporary)
        return reason;
    // Absent on success; otherwise the rename's reason.
    return detail::moveInPlace(*temporary, target.path);
}

} // namespace platform
