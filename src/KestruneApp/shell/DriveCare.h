#pragma once
// Drive care: when the application runs from a volume that can be taken away, the process
// ends at once when that volume goes (status 0) and on a bus error (status 10). It decides
// from the facts of the volume that holds the bundle, read from the mount table and sysfs.

#include <QString>

#include <optional>

namespace DriveCare
{

// Where the facts are read from; tests point these at a made-up machine.
struct FactSources {
    QString mountInfo = QStringLiteral("/proc/self/mountinfo");
    QString sysRoot = QStringLiteral("/sys");
};

struct VolumeFacts {
    QString volume; // the mount point
    bool isRoot = false;
    std::optional<bool> isInternal;
    std::optional<bool> isRemovable;
    std::optional<bool> isEjectable;
    std::optional<bool> isLocal;

    bool canBeTakenAway() const;
    bool operator==(const VolumeFacts&) const = default;

    // The facts of the volume holding `path`; none when it does not exist or no mount holds it.
    static std::optional<VolumeFacts> read(const QString& path, const FactSources& sources = {});
};

struct Care {
    QString volume;
    bool closesWhenPulled = false;
    bool operator==(const Care&) const = default;
};

// The log line, with the watch's outcome.
QString logLine(bool closesWhenPulled);

// Decides and arms; none when nothing was armed.
std::optional<Care> begin(
    const QString& bundle, const QString& executable, const FactSources& sources = {});
// For the running application; keeps the result in current().
void beginForThisApp();
const std::optional<Care>& current();

} // namespace DriveCare
