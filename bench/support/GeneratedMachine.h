#pragma once
// A large emulated machine for benchmarks: a VLAN trunk on en0 with `vlanCount` VLANs (tags
// 1 to vlanCount), each with a service in three Locations ("Automatic", "Office", "Lab"),
// beside the sample machine's adapters.

#include <QString>

// Replaces whatever `root` holds. Aborts with a message when the machine cannot be written.
void writeGeneratedMachine(const QString& root, int vlanCount = 4094);

#include <QByteArray>
#include <QTemporaryDir>

QByteArray readFile(const QString& path);
// Writes the same bytes as a new version of the file, so that no earlier parse is reused.
void renew(const QString& path, const QByteArray& bytes);

// A temporary system root holding a generated machine, set as the process's system root and
// with a defaults file of its own.
struct GeneratedRoot {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/system");
    QString prefsFile = path + QStringLiteral("/preferences.json");

    explicit GeneratedRoot(int vlanCount);
};
