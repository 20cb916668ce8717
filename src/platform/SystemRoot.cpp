#include "SystemRoot.h"

#include "EnvironmentPaths.h"
#include "HardwareData.h"
#include "NetworkPreferences.h"
#include "RegularFile.h"
#include "WholeNumber.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>
#include <functional>

namespace platform
{

using namespace detail;

namespace
{

// The machine's hardware, seeded first where the root has no machine yet; null with the
// reason in `error`.
std::shared_ptr<const HardwareData> readyHardware(const QString& root, QString* error)
{
    QString problem;
    if (auto e = ensureMachineFiles(root))
        problem = *e;
    auto hardware = problem.isEmpty() ? loadHardware(root, &problem) : nullptr;
    if (!hardware && error)
        *error = problem;
    return hardware;
}

} // namespace

QString SystemRoot::currentPath()
{
    return systemRootPath();
}

SystemRoot::SystemRoot()
    : m_path(currentPath())
{
}

SystemRoot::SystemRoot(QString path)
    : m_path(std::move(path))
{
}

std::optional<QString> SystemRoot::ensureMachine() const
{
    if (auto problem = ensureMachineFiles(m_path))
        return problem;
    QString problem;
    if (!loadHardware(m_path, &problem) || !loadCommittedPreferences(m_path, &problem)
        || !loadState(m_path, &problem))
        return problem;
    return std::nullopt;
}

namespace
{

// The generation a file's bytes still hold where they cannot be read: the newest of those a
// reader would take, each number read whole (the first digits of a longer one would be an
// older generation); absent when there is none.
std::optional<qint64> generationWrittenIn(const QByteArray& bytes)
{
    static const QByteArray key = QByteArrayLiteral("\"Generation\"");
    std::optional<qint64> newest;
    for (qsizetype at = bytes.indexOf(key); at >= 0; at = bytes.indexOf(key, at + 1)) {
        qsizetype i = at + key.size();
        const auto skipSpace = [&] {
            while (i < bytes.size() && QByteArrayView(" \t\r\n").contains(bytes.at(i)))
                ++i;
        };
        skipSpace();
        if (i >= bytes.size() || bytes.at(i) != ':')
            continue;
        ++i;
        skipSpace();
        const qsizetype start = i;
        while (i < bytes.size() && QByteArrayView("+-.0123456789eE").contains(bytes.at(i)))
            ++i;
        // Read as the readers read it, so that only a generation a session can hold counts.
        const QByteArray list = QByteArrayLiteral("[") + bytes.mid(start, i - start) + ']';
        const QJsonDocument number = parseJson(list);
        const std::optional<qint64> value = wholeNumber(number.array().at(0));
        if (value && *value >= 0 && *value <= kLastGeneration)
            newest = std::max(newest.value_or(0), *value);
    }
    return newest;
}

// The generation a new machine starts at: one that no session opened before can hold, so
// that every such session is stale, whatever state the old file is in. After the old file's
// when it can be read, and after any generation still written in its bytes when it cannot;
// and at least the clock in microseconds, which covers what cannot be read at all: commits
// count up by one and none takes a microsecond, so no generation since an earlier machine
// reaches the clock. After the last generation a reader takes none can follow: the clock
// alone then, for the same reason, rather than a file nobody can read.
qint64 nextMachineGeneration(const QString& root)
{
    const qint64 clock = QDateTime::currentMSecsSinceEpoch() * 1000;
    QString ignored;
    std::optional<qint64> old;
    if (const auto prefs = loadCommittedPreferences(root, &ignored)) {
        old = prefs->generation;
    } else {
        const RegularFileRead read
            = readRegularFile(rootFile(root, kPreferencesFileName), kLargestPreferencesFile);
        old = generationWrittenIn(read.bytes);
    }
    if (!old || *old >= kLastGeneration)
        return clock;
    return std::max(clock, *old + 1);
}

std::optional<QString> replaceMachine(
    const QString& root, const HardwareData& hardware, const PreferencesData& prefs)
{
    if (auto problem = openRoot(root))
        return problem;
    RootLock lock(root);
    if (!lock.locked())
        return lock.error();
    const QByteArray state
        = QJsonDocument(deriveState(prefs, hardware)).toJson(QJsonDocument::Indented);
    // All three files or none: a machine half replaced reads as neither.
    return writeFilesTogether({{rootFile(root, kHardwareFileName), hardwareToBytes(hardware)},
        {rootFile(root, kPreferencesFileName),
            preferencesToBytes(prefs, nextMachineGeneration(root))},
        {rootFile(root, kStateFileName), state}});
}

using HardwareChange = std::function<std::optional<QString>(HardwareData&)>;

std::optional<QString> changeHardware(const QString& root, const HardwareChange& change)
{
    if (auto problem = ensureMachineFiles(root))
        return problem;
    RootLock lock(root);
    if (!lock.locked())
        return lock.error();
    QString problem;
    const auto current = loadHardware(root, &problem);
    if (!current)
        return problem;
    // The state is derived from both files: with preferences that cannot be read, the change
    // would be written and then reported as failed.
    if (!loadCommittedPreferences(root, &problem))
        return problem;
    HardwareData hardware = *current;
    if (auto e = change(hardware))
        return e;
    hardware.reindex();
    if (auto e = writeFileAtomically(rootFile(root, kHardwareFileName), hardwareToBytes(hardware)))
        return e;
    return deriveStateLocked(root);
}

std::optional<QString> changeInterface(const QString& root, const QString& bsdName,
    const std::function<void(HardwareInterfaceFacts&)>& change)
{
    return changeHardware(root, [&](HardwareData& hardware) -> std::optional<QString> {
        HardwareInterfaceFacts* f = hardware.find(bsdName);
        if (!f)
            return QStringLiteral("There is no adapter ") + bsdName + QStringLiteral(".");
        change(*f);
        return std::nullopt;
    });
}

} // namespace

std::optional<QString> SystemRoot::reset() const
{
    const HardwareData hardware = sampleHardware();
    return replaceMachine(m_path, hardware, samplePreferences(hardware));
}

std::optional<QString> SystemRoot::makeBlankMachine(const MachineFacts& facts) const
{
    HardwareData hardware;
    hardware.machine = facts;
    PreferencesData prefs;
    SetData set;
    set.id = freshID();
    set.name = QStringLiteral("Automatic");
    set.serviceOrder = QVariantList();
    set.dirty = true;
    prefs.currentSetID = set.id;
    prefs.sets.push_back(set);
    return replaceMachine(m_path, hardware, prefs);
}

std::optional<QString> SystemRoot::addInterface(const HardwareInterfaceFacts& facts) const
{
    if (facts.bsdName.isEmpty())
        return QStringLiteral("An adapter needs a BSD name.");
    return changeHardware(m_path, [&](HardwareData& hardware) -> std::optional<QString> {
        if (HardwareInterfaceFacts* f = hardware.find(facts.bsdName))
            *f = facts;
        else
            hardware.interfaces.append(facts);
        return std::nullopt;
    });
}

std::optional<QString> SystemRoot::removeInterface(const QString& bsdName) const
{
    return changeHardware(m_path, [&](HardwareData& hardware) -> std::optional<QString> {
        if (!hardware.find(bsdName))
            return QStringLiteral("There is no adapter ") + bsdName + QStringLiteral(".");
        hardware.interfaces.removeAt(hardware.index.value(bsdName));
        return std::nullopt;
    });
}

std::optional<QString> SystemRoot::setAttached(const QString& bsdName, bool attached) const
{
    return changeInterface(
        m_path, bsdName, [&](HardwareInterfaceFacts& f) { f.attached = attached; });
}

std::optional<QString> SystemRoot::setLinkUp(const QString& bsdName, bool up) const
{
    return changeInterface(m_path, bsdName, [&](HardwareInterfaceFacts& f) { f.linkUp = up; });
}

std::optional<QString> SystemRoot::setDHCP(
    const QString& bsdName, bool onLink, const QList<int>& tags) const
{
    return changeInterface(m_path, bsdName, [&](HardwareInterfaceFacts& f) {
        f.dhcpOnLink = onLink;
        f.dhcpTags = tags;
    });
}

std::optional<QString> SystemRoot::setMachineFacts(const MachineFacts& facts) const
{
    return changeHardware(m_path, [&](HardwareData& hardware) -> std::optional<QString> {
        hardware.machine = facts;
        return std::nullopt;
    });
}

std::optional<QList<HardwareInterfaceFacts>> SystemRoot::interfaces(QString* error) const
{
    const auto hardware = readyHardware(m_path, error);
    if (!hardware)
        return std::nullopt;
    return hardware->interfaces;
}

std::optional<MachineFacts> SystemRoot::machineFacts(QString* error) const
{
    const auto hardware = readyHardware(m_path, error);
    if (!hardware)
        return std::nullopt;
    return hardware->machine;
}

std::optional<QString> SystemRoot::setAuthorizationAnswer(int status) const
{
    return changeHardware(m_path, [&](HardwareData& hardware) -> std::optional<QString> {
        hardware.authorization = status;
        return std::nullopt;
    });
}

std::optional<int> SystemRoot::authorizationAnswer(QString* error) const
{
    const auto hardware = readyHardware(m_path, error);
    if (!hardware)
        return std::nullopt;
    return hardware->authorization;
}

std::optional<QString> SystemRoot::setFault(
    FaultPoint point, const std::optional<QString>& text) const
{
    return changeHardware(m_path, [&](HardwareData& hardware) -> std::optional<QString> {
        (point == FaultPoint::Commit ? hardware.commitFault : hardware.applyFault) = text;
        return std::nullopt;
    });
}

std::optional<QString> SystemRoot::deriveState() const
{
    if (auto problem = ensureMachineFiles(m_path))
        return problem;
    RootLock lock(m_path);
    if (!lock.locked())
        return lock.error();
    return deriveStateLocked(m_path);
}

} // namespace platform
