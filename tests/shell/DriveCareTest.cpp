/*
 * Tests how the drive-care code decides whether the volume a program runs from can be taken away,
 * and what it sets up when it can. A table of hand-made VolumeFacts checks the decision on its
 * own. A fixture builds a fake mount table and sysfs tree in a temporary directory and points
 * FactSources at them, so the facts read for each kind of mount can be checked. Two process tests
 * run a separate probe program: one checks that a bus error ends it with an ordinary exit status,
 * and the other, for root only, unmounts a tmpfs from under it and times how fast it ends.
 */
#include "shell/DriveCare.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

using DriveCare::VolumeFacts;

TEST(DriveCare, DecidesFromTheVolumeFacts)
{
    // Short names for the three states a fact can take, so each table row fits on one line.
    const std::optional<bool> no = false, yes = true, unsaid = std::nullopt;
    // Each row gives the root flag, the four optional facts and the expected answer. In these rows
    // the start-up volume and any volume that does not say whether it is internal expect false,
    // and being removable, ejectable, not local or not internal expects true.
    const struct {
        bool isRoot;
        std::optional<bool> internal, removable, ejectable, local;
        bool canBeTakenAway;
    } table[] = {
        {true, no, yes, yes, no, false}, // the start-up volume, whatever else it says
        {false, yes, no, no, no, true}, // a network volume
        {false, yes, yes, no, yes, true}, // removable
        {false, yes, no, yes, yes, true}, // ejectable
        {false, unsaid, no, no, yes, false}, // says nothing of being internal
        {false, unsaid, unsaid, unsaid, unsaid, false},
        {false, no, no, no, yes, true}, // local, fixed, but not internal
        {false, yes, no, no, yes, false}, // an internal disk
        {false, no, unsaid, unsaid, unsaid, true},
    };
    for (const auto& row : table) {
        // Every row uses the same mount point, so only the facts in the row decide the answer.
        VolumeFacts facts{QStringLiteral("/media/x"), row.isRoot, row.internal, row.removable,
            row.ejectable, row.local};
        EXPECT_EQ(facts.canBeTakenAway(), row.canBeTakenAway)
            << row.isRoot << row.internal.value_or(2) << row.removable.value_or(2)
            << row.ejectable.value_or(2) << row.local.value_or(2);
    }
}

TEST(DriveCare, LogLineSaysWhetherItClosesWhenPulled)
{
    EXPECT_EQ(DriveCare::logLine(true),
        QStringLiteral(
            "Running from a drive that can be taken away. Closes when it is pulled: true."));
    EXPECT_EQ(DriveCare::logLine(false),
        QStringLiteral(
            "Running from a drive that can be taken away. Closes when it is pulled: false."));
}

namespace
{

// A made-up machine: a mount table and a sysfs tree with a USB stick, a SATA disk and a
// loop device, mounted over folders of a temporary directory.
class MadeUpMachine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base = dir.path();
        // Each mount gets an app folder inside it. The sysfs folders copy a real layout: a USB
        // disk sdb with partition sdb1, a SATA disk sda with partition sda2, and a virtual loop3.
        for (const char* folder : {"stick/app", "disk/app", "share/app", "loop/app", "plain/app",
                 "sys/devices/pci0000:00/usb1/1-1/host6/block/sdb/sdb1",
                 "sys/devices/pci0000:00/ata1/host0/block/sda/sda2",
                 "sys/devices/virtual/block/loop3", "sys/dev/block"})
            ASSERT_TRUE(QDir().mkpath(base + QLatin1Char('/') + QString::fromLatin1(folder)));
        // As in Linux sysfs, the removable flag sits on the whole disk and a partition file marks
        // a partition folder; the stick's disk says 1 and the SATA disk says 0.
        write("sys/devices/pci0000:00/usb1/1-1/host6/block/sdb/removable", "1\n");
        write("sys/devices/pci0000:00/usb1/1-1/host6/block/sdb/sdb1/partition", "1\n");
        write("sys/devices/pci0000:00/ata1/host0/block/sda/removable", "0\n");
        write("sys/devices/pci0000:00/ata1/host0/block/sda/sda2/partition", "2\n");
        write("sys/devices/virtual/block/loop3/removable", "0\n");
        // These links stand in for the dev/block folder, named by major:minor. Each relative
        // target climbs from sys/dev/block back to sys and then down into devices, so 8:17 ends at
        // sdb1.
        link("../../devices/pci0000:00/usb1/1-1/host6/block/sdb/sdb1", "sys/dev/block/8:17");
        link("../../devices/pci0000:00/ata1/host0/block/sda/sda2", "sys/dev/block/8:2");
        link("../../devices/virtual/block/loop3", "sys/dev/block/7:3");
        // The mount points are written with the canonical path of the temporary directory, the
        // same form the expected facts are built from, so a temporary folder reached through a
        // symbolic link still matches.
        const QString root = QDir(base).canonicalPath();
        // Each line follows the mountinfo layout: ids, the device as major:minor, root, mount
        // point, options, a dash, then filesystem type and source. The root mount's 8:1 has no
        // link in the fake sysfs.
        QString table = QStringLiteral("22 1 8:1 / / rw - ext4 /dev/sda1 rw\n");
        table += QStringLiteral("40 22 8:17 / %1/stick rw - vfat /dev/sdb1 rw\n").arg(root);
        table += QStringLiteral("41 22 8:2 / %1/disk rw - ext4 /dev/sda2 rw\n").arg(root);
        // The nfs4 and tmpfs mounts have major 0, and no sysfs link exists for them. The tests
        // expect the share to read as not local and the tmpfs to carry no disk facts.
        table += QStringLiteral("42 22 0:55 / %1/share rw - nfs4 server:/x rw\n").arg(root);
        table += QStringLiteral("43 22 7:3 / %1/loop rw - ext4 /dev/loop3 rw\n").arg(root);
        table += QStringLiteral("44 22 0:56 / %1/plain rw - tmpfs tmpfs rw\n").arg(root);
        write("mountinfo", table.toUtf8());
        // With these sources the reader uses the fake machine instead of its defaults.
        sources.mountInfo = base + QStringLiteral("/mountinfo");
        sources.sysRoot = base + QStringLiteral("/sys");
    }

    // Writes bytes to a path under the temporary directory; a file that cannot be opened marks the
    // test failed.
    void write(const char* path, const QByteArray& bytes)
    {
        QFile file(base + QLatin1Char('/') + QString::fromLatin1(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Makes a symbolic link whose target is stored as written, so a relative target resolves from
    // the link's own folder.
    void link(const char* target, const char* path)
    {
        ASSERT_TRUE(QFile::link(
            QString::fromLatin1(target), base + QLatin1Char('/') + QString::fromLatin1(path)));
    }
    // Reads the facts of whichever volume holds the given folder under the temporary directory.
    std::optional<VolumeFacts> facts(const char* folder)
    {
        return VolumeFacts::read(base + QLatin1Char('/') + QString::fromLatin1(folder), sources);
    }

    QTemporaryDir dir;
    QString base;
    DriveCare::FactSources sources;
};

} // namespace

TEST_F(MadeUpMachine, ReadsTheFactsOfTheVolumeHoldingAPath)
{
    const QString root = QDir(base).canonicalPath();
    const auto stick = facts("stick/app");
    ASSERT_TRUE(stick);
    // The fields run in this order: mount point, root flag, internal, removable, ejectable and
    // local. The USB stick reads as not internal, removable, ejectable and local.
    EXPECT_EQ(
        *stick, (VolumeFacts{root + QStringLiteral("/stick"), false, false, true, true, true}));
    EXPECT_TRUE(stick->canBeTakenAway());

    const auto disk = facts("disk/app");
    ASSERT_TRUE(disk);
    // The SATA disk reads as internal, fixed and local, so it cannot be taken away.
    EXPECT_EQ(
        *disk, (VolumeFacts{root + QStringLiteral("/disk"), false, true, false, false, true}));
    EXPECT_FALSE(disk->canBeTakenAway());

    const auto share = facts("share/app");
    ASSERT_TRUE(share);
    EXPECT_EQ(share->isLocal, false);
    EXPECT_TRUE(share->canBeTakenAway());

    // The loop device takes its removable flag from loop3's file but gives no answer on being
    // internal, and that unsaid fact makes the answer false.
    const auto loop = facts("loop/app");
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->isRemovable, false);
    EXPECT_FALSE(loop->isInternal.has_value());
    EXPECT_FALSE(loop->canBeTakenAway());

    const auto plain = facts("plain/app");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->isRemovable.has_value() || plain->isEjectable.has_value()
        || plain->isInternal.has_value());
    EXPECT_FALSE(plain->canBeTakenAway());

    // A path that does not exist gives no facts at all.
    EXPECT_FALSE(facts("no/such/path").has_value());
}

TEST_F(MadeUpMachine, RootVolumeAndUnreadableTableArmNothing)
{
    // "/" falls on the table's first line, so the reader marks it as the root volume, and begin()
    // then returns nothing for a program there.
    const auto root = VolumeFacts::read(QStringLiteral("/"), sources);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->isRoot);
    EXPECT_FALSE(
        DriveCare::begin(QStringLiteral("/"), QStringLiteral("/bin/sh"), sources).has_value());
    // Once the mount table path names a missing file, no facts come back even for a folder that
    // exists.
    DriveCare::FactSources missing = sources;
    missing.mountInfo = base + QStringLiteral("/gone");
    EXPECT_FALSE(VolumeFacts::read(base, missing).has_value());
}

TEST(DriveEnd, BusErrorEndsWithStatus10)
{
    QProcess probe;
    // The probe is built beside the tests. With the bus argument it must end through a normal exit
    // with code 10, not through a signal.
    probe.start(
        QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-drive-end-probe"), {QStringLiteral("bus")});
    ASSERT_TRUE(probe.waitForFinished(5000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 10);
}

// The watch for real: a program on a tmpfs mount, the mount lazily unmounted under it.
TEST(DriveEnd, PullingTheDriveEndsTheProcessWithStatus0)
{
    // Mounting and unmounting need root, so other users skip this test instead of failing it.
    if (geteuid() != 0)
        GTEST_SKIP() << "Needs root to mount a tmpfs and pull it; skipped.";
    QTemporaryDir dir;
    const QByteArray mountPoint = QFile::encodeName(dir.path() + QStringLiteral("/drive"));
    ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(mountPoint)));
    if (mount("kestrune-test", mountPoint.constData(), "tmpfs", 0, "size=16m") != 0)
        GTEST_SKIP() << "This machine does not let even root mount a tmpfs; skipped.";
    const QString program = QString::fromLocal8Bit(mountPoint) + QStringLiteral("/probe");
    // The probe is copied onto the tmpfs, so the running program's own file lives on the volume
    // that is pulled.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-drive-end-probe"), program));
    QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    QProcess probe;
    // The probe is told to watch its own path, and the test expects it to print armed before the
    // drive goes.
    probe.start(program, {QStringLiteral("watch"), program});
    const bool started = probe.waitForReadyRead(5000);
    const QByteArray said = probe.readAll();
    // The lazy unmount runs before the assertions, so a failed start never leaves the tmpfs
    // mounted. MNT_DETACH removes the mount at once even while the program's file is in use.
    umount2(mountPoint.constData(), MNT_DETACH);
    ASSERT_TRUE(started);
    ASSERT_EQ(said.trimmed(), QByteArray("armed"));

    // The clock starts just after the unmount, so the one-second bound measures how long the probe
    // takes to end once the drive is gone.
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(probe.waitForFinished(1000)) << "still running a second after the drive went";
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
}

TEST_F(MadeUpMachine, ArmsBothEndingsOnAVolumeThatCanGo)
{
    // The watch itself looks at the real mount table: the file watched is a real one that
    // stays where it is.
    const QString watched = base + QStringLiteral("/mountinfo");
    // The facts come from the fake machine, but the watched file exists. The result names the
    // stick's mount point and says the program closes when the drive is pulled.
    const auto care = DriveCare::begin(base + QStringLiteral("/stick/app"), watched, sources);
    ASSERT_TRUE(care);
    EXPECT_EQ(
        *care, (DriveCare::Care{QDir(base).canonicalPath() + QStringLiteral("/stick"), true}));
    // A missing watched file still yields a Care, but one that does not close when the drive is
    // pulled.
    const auto unwatched = DriveCare::begin(
        base + QStringLiteral("/stick/app"), base + QStringLiteral("/gone"), sources);
    ASSERT_TRUE(unwatched);
    EXPECT_FALSE(unwatched->closesWhenPulled);
}

TEST(DriveCare, NoCareForABundleThatIsNotThere)
{
    // With the default sources, begin finds no facts for a bundle that is not there and returns
    // nothing.
    EXPECT_FALSE(DriveCare::begin(QStringLiteral("/no/such/bundle"), QStringLiteral("/no/such/exe"))
                     .has_value());
}
