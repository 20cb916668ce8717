/*
 * Decides whether the application runs from a volume that can be taken away, and if so arms the
 * process to end when that volume goes. It resolves a path to its canonical form, finds the mount
 * holding it in the mountinfo table, and reads block-device facts from sysfs. canBeTakenAway
 * weighs those facts in a fixed order. begin reads the facts and arms both watches only when the
 * answer is yes. beginForThisApp keeps the result for current().
 */
#include "shell/DriveCare.h"

#include "CDriveEnd/DriveEnd.h"
#include "platform/Machine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace DriveCare
{

namespace
{

// Set only by beginForThisApp; empty until then, and also when nothing was armed.
std::optional<Care> g_current;

struct Mount {
    QString point;
    QString fsType;
    // Device numbers from the mountinfo "major:minor" field; 0 is left when the field does not
    // parse as a number.
    unsigned major = 0;
    unsigned minor = 0;
};

// Mount points in mountinfo escape space, tab, newline and backslash as \ooo.
QString unescape(const QByteArray& field)
{
    // Bytes are collected first and decoded as UTF-8 only at the end, so an escaped byte inside a
    // multi-byte name joins its neighbours correctly. Example: "/media/my\040disk" gives
    // "/media/my disk". A backslash not followed by three octal digits is kept as it is.
    QByteArray out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        // i + 3 < size means the three digits after the backslash are all present.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

std::optional<Mount> parseLine(const QByteArray& line)
{
    // A mountinfo line is "id parent major:minor root point options [optional…] - fstype source
    // superoptions". Example: "36 35 98:0 /mnt1 /mnt2 rw master:1 - ext3 /dev/root rw" has the
    // dash at index 7, giving point /mnt2, type ext3 and device 98:0.
    const QList<QByteArray> fields = line.split(' ');
    const qsizetype dash = fields.indexOf("-");
    // A missing separator gives -1 and is rejected, as is an empty or short line. dash < 6 rejects
    // a separator that comes before the six fixed fields.
    if (fields.size() < 5 || dash < 6 || dash + 1 >= fields.size())
        return std::nullopt;
    const QList<QByteArray> device = fields[2].split(':');
    if (device.size() != 2)
        return std::nullopt;
    Mount mount;
    mount.major = device[0].toUInt();
    mount.minor = device[1].toUInt();
    mount.point = unescape(fields[4]);
    mount.fsType = QString::fromUtf8(fields[dash + 1]);
    return mount;
}

bool mountPointHolds(const QString& point, const QString& path)
{
    // The root holds every path.
    if (point == QLatin1String("/"))
        return true;
    // The slash keeps "/media/usb" from holding "/media/usb2/file".
    return path == point || path.startsWith(point + QLatin1Char('/'));
}

// The mount holding `path`: the longest mount point above it; of mounts stacked on one
// point, the last (the one on top).
std::optional<Mount> mountHolding(const QString& path, const QString& mountInfo)
{
    QFile file(mountInfo);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<Mount> best;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const auto mount = parseLine(line.trimmed());
        if (!mount || !mountPointHolds(mount->point, path))
            continue;
        // Every accepted point is a prefix of the same path, so equal length means the same point.
        // With >=, the later line in the table wins, which is the mount stacked on top. An
        // unreadable table, or no matching line, gives none.
        if (!best || mount->point.size() >= best->point.size())
            best = mount;
    }
    return best;
}

// Looked up by exact fstype string; any type not listed counts as local.
bool isNetworkFileSystem(const QString& type)
{
    static const QSet<QString> network{
        QStringLiteral("nfs"),
        QStringLiteral("nfs4"),
        QStringLiteral("cifs"),
        QStringLiteral("smb3"),
        QStringLiteral("smbfs"),
        QStringLiteral("ncpfs"),
        QStringLiteral("afs"),
        QStringLiteral("9p"),
        QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),
        QStringLiteral("fuse.sshfs"),
        QStringLiteral("fuse.glusterfs"),
        QStringLiteral("davfs"),
        QStringLiteral("fuse.davfs"),
        QStringLiteral("fuse.rclone"),
        QStringLiteral("lustre"),
        QStringLiteral("gfs2"),
        QStringLiteral("ocfs2"),
    };
    return network.contains(type);
}

// Only an exact "1" or "0", surrounding whitespace aside, is an answer. A missing file or any
// other content leaves the fact unknown.
std::optional<bool> readFlag(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray value = file.readAll().trimmed();
    if (value == "1")
        return true;
    if (value == "0")
        return false;
    return std::nullopt;
}

// Fills the removable, ejectable and internal facts from the block device under the mount:
// the disk (a partition's parent) says whether its medium is removable; a disk on a USB,
// MMC or FireWire bus can be ejected and is not internal.
void readBlockFacts(const Mount& mount, const QString& sysRoot, VolumeFacts& facts)
{
    if (mount.major == 0)
        return; // no block device: tmpfs, overlay, network and other virtual file systems
    // /sys/dev/block/M:m is a link into the device tree. Resolving it gives a path whose
    // components name the buses the disk hangs off.
    const QString link
        = sysRoot + QStringLiteral("/dev/block/%1:%2").arg(mount.major).arg(mount.minor);
    QString device = QFileInfo(link).canonicalFilePath();
    if (device.isEmpty())
        return;
    // A partition's sysfs directory holds a "partition" file; its parent directory is the whole
    // disk, which carries the removable flag.
    if (QFileInfo::exists(device + QStringLiteral("/partition")))
        device = QFileInfo(device).path();
    facts.isRemovable = readFlag(device + QStringLiteral("/removable"));
    const QStringList parts = device.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Ejectable and internal stay unknown here; only the removable flag may be set.
    if (parts.contains(QStringLiteral("virtual")))
        return; // loop and mapped devices say nothing of where they sit
    bool onCarriedBus = false;
    // Example: ".../pci0000:00/0000:00:14.0/usb2/2-1/.../block/sdb" has "usb2", so the disk is
    // ejectable and not internal.
    for (const QString& part : parts) {
        if (part.startsWith(QLatin1String("usb")) || part.startsWith(QLatin1String("mmc"))
            || part.startsWith(QLatin1String("firewire")) || part.startsWith(QLatin1String("fw")))
            onCarriedBus = true;
    }
    facts.isEjectable = onCarriedBus || facts.isRemovable.value_or(false);
    facts.isInternal = !onCarriedBus;
}

} // namespace

// Checked in order: the root volume never counts, then a network file system, a removable medium
// or an ejectable disk each count. Otherwise it counts only when the disk is known not to be
// internal. An unknown (empty) fact never compares equal to true or false, so a volume whose facts
// are all unknown does not count.
bool VolumeFacts::canBeTakenAway() const
{
    if (isRoot)
        return false;
    if (isLocal == false)
        return true;
    if (isRemovable == true)
        return true;
    if (isEjectable == true)
        return true;
    return isInternal == false;
}

std::optional<VolumeFacts> VolumeFacts::read(const QString& path, const FactSources& sources)
{
    // Canonical first, so symlinks resolve to the mount they really sit on and prefix matching
    // against mount points works. A path that does not exist gives none.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return std::nullopt;
    const auto mount = mountHolding(canonical, sources.mountInfo);
    if (!mount)
        return std::nullopt;
    VolumeFacts facts;
    facts.volume = mount->point;
    facts.isRoot = mount->point == QLatin1String("/");
    facts.isLocal = !isNetworkFileSystem(mount->fsType);
    readBlockFacts(*mount, sources.sysRoot, facts);
    return facts;
}

QString logLine(bool closesWhenPulled)
{
    return QStringLiteral("Running from a drive that can be taken away. Closes when it is pulled: ")
        + (closesWhenPulled ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(".");
}

std::optional<Care> begin(
    const QString& bundle, const QString& executable, const FactSources& sources)
{
    const auto facts = VolumeFacts::read(bundle, sources);
    if (!facts || !facts->canBeTakenAway())
        return std::nullopt;
    // Armed before the drive watch, so a bus error ends the process even when the watch cannot be
    // set up.
    kestrune_end_on_bus_error();
    const QByteArray path = QFile::encodeName(executable);
    // The executable path goes in the local file-name encoding. A return of 0 marks the watch as
    // set; the result is still returned and logged when it is not.
    const bool watched = kestrune_end_when_taken_away(path.constData()) == 0;
    platform::logMessage(QStringLiteral("drive"), logLine(watched));
    return Care{facts->volume, watched};
}

void beginForThisApp()
{
    // Resolving the link gives the real executable path. When it cannot be resolved, current()
    // stays empty.
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (executable.isEmpty())
        return;
    // The bundle is the folder holding the executable; worked out here because drive care
    // runs before the application object exists.
    g_current = begin(QFileInfo(executable).path(), executable);
}

const std::optional<Care>& current()
{
    return g_current;
}

} // namespace DriveCare
