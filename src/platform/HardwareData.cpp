/*
 * Reads hardware.json into HardwareData and writes it back, reads state.json into StateData, and
 * keeps one parsed copy of each file per path, re-read only when the file's identity changes. The
 * JSON key constants are shared by the readers and the writers, so both sides spell each key the
 * same way. ensureMachineFiles() runs openRoot(), which tidies a root once per process, then
 * seedLocked() and deriveStateLocked() under the root lock. loadState() calls deriveStateLocked()
 * again when state.json cannot be read. The three caches and the set of tidied roots are
 * function-local statics shared by every thread, each guarded by its own mutex.
 */
#include "HardwareData.h"

#include "EnvironmentPaths.h"
#include "NetworkPreferences.h"
#include "RegularFile.h"
#include "WholeNumber.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

namespace platform::detail
{

namespace
{

const QString kComputerName = QStringLiteral("ComputerName");
const QString kHostName = QStringLiteral("HostName");
const QString kPlatformUUID = QStringLiteral("PlatformUUID");
const QString kAuthorization = QStringLiteral("Authorization");
const QString kFaults = QStringLiteral("Faults");
const QString kCommit = QStringLiteral("Commit");
const QString kApply = QStringLiteral("Apply");
const QString kInterfaces = QStringLiteral("Interfaces");
const QString kDeviceName = QStringLiteral("DeviceName");
const QString kType = QStringLiteral("Type");
const QString kDisplayName = QStringLiteral("DisplayName");
const QString kCanCarryVLAN = QStringLiteral("CanCarryVLAN");
const QString kCanHostService = QStringLiteral("CanHostService");
const QString kAttached = QStringLiteral("Attached");
const QString kLinkUp = QStringLiteral("LinkUp");
const QString kDHCP = QStringLiteral("DHCP");
const QString kOnLink = QStringLiteral("OnLink");
const QString kTags = QStringLiteral("Tags");
const QString kInternet = QStringLiteral("Internet");
const QString kMTU = QStringLiteral("MTU");
const QString kCurrent = QStringLiteral("Current");
const QString kMinimum = QStringLiteral("Minimum");
const QString kMaximum = QStringLiteral("Maximum");
const QString kMedia = QStringLiteral("Media");
const QString kAvailable = QStringLiteral("Available");
const QString kActive = QStringLiteral("Active");
const QString kSubType = QStringLiteral("MediaSubType");
const QString kOptions = QStringLiteral("MediaOptions");

// Each element goes through textAt with the same `where`, so the message names the list the
// element came from.
QStringList textList(const QJsonArray& a, const QString& where)
{
    QStringList out;
    for (int i = 0; i < a.size(); ++i)
        out.append(textAt(a, i, where));
    return out;
}

// Reads the key as a 64-bit whole number, then narrows it to int. For example, "Current":
// 3000000000 under Interfaces[0].MTU throws "Interfaces[0].MTU.Current is out of range". A missing
// key gives an absent result, not an error.
std::optional<int> optInt(const QJsonObject& o, const QString& key, const QString& where)
{
    const std::optional<qint64> v = optWhole(o, key, where);
    if (v && (*v < INT_MIN || *v > INT_MAX))
        throw ShapeError{where + QLatin1Char('.') + key + QStringLiteral(" is out of range")};
    return v ? std::optional<int>(int(*v)) : std::nullopt;
}

// Each Available entry needs a MediaSubType text and a MediaOptions list whose elements are lists
// of text. Active is optional; when present, its options replace activeOptions and its subtype may
// be absent.
void readMedia(const QJsonObject& media, const QString& where, HardwareInterfaceFacts& f)
{
    const QJsonArray available = array(media, kAvailable, where);
    const QString listWhere = where + QStringLiteral(".Available");
    for (int i = 0; i < available.size(); ++i) {
        // The path used in messages, for example "Interfaces[0].Media.Available[2]".
        const QString at = listWhere + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
        const QJsonObject choice = objectAt(available, i, listWhere);
        MediaChoice c;
        c.subType = needText(choice, kSubType, at);
        const QJsonArray options = array(choice, kOptions, at);
        for (int j = 0; j < options.size(); ++j) {
            // For example, "MediaOptions": ["full-duplex"] fails as
            // ".../Available[0].MediaOptions[0] is not a list", because each option set must
            // itself be a list.
            if (!options.at(j).isArray())
                throw ShapeError{at + QStringLiteral(".MediaOptions[") + QString::number(j)
                    + QStringLiteral("] is not a list")};
            c.options.append(
                textList(options.at(j).toArray(), at + QStringLiteral(".MediaOptions")));
        }
        f.media.append(c);
    }
    if (const auto active = optObject(media, kActive, where)) {
        const QString at = where + QStringLiteral(".Active");
        f.activeSubType = optText(*active, kSubType, at);
        f.activeOptions
            = textList(array(*active, kOptions, at), at + QStringLiteral(".MediaOptions"));
    }
}

// Only DeviceName is required. Type and DisplayName fall back to empty text. The defaults passed
// to flag are false for CanCarryVLAN and Internet, and true for CanHostService, Attached and
// LinkUp. DHCP, MTU and Media are optional objects.
HardwareInterfaceFacts interfaceFromJson(const QJsonObject& o, const QString& where)
{
    HardwareInterfaceFacts f;
    f.bsdName = needText(o, kDeviceName, where);
    f.type = optText(o, kType, where).value_or(QString());
    f.displayName = optText(o, kDisplayName, where).value_or(QString());
    f.canCarryVLAN = flag(o, kCanCarryVLAN, where, false);
    f.canHostService = flag(o, kCanHostService, where, true);
    f.attached = flag(o, kAttached, where, true);
    f.linkUp = flag(o, kLinkUp, where, true);
    f.internet = flag(o, kInternet, where, false);
    if (const auto dhcp = optObject(o, kDHCP, where)) {
        const QString at = where + QStringLiteral(".DHCP");
        f.dhcpOnLink = flag(*dhcp, kOnLink, at, false);
        const QJsonArray tags = array(*dhcp, kTags, at);
        for (int i = 0; i < tags.size(); ++i) {
            const std::optional<qint64> tag = wholeNumber(tags.at(i));
            // A tag must pass wholeNumber and lie in 0..65535. For example, -1, 70000 or a value
            // wholeNumber rejects all throw with the tag's index.
            if (!tag || *tag < 0 || *tag > 65535)
                throw ShapeError{at + QStringLiteral(".Tags[") + QString::number(i)
                    + QStringLiteral("] is not a tag (a whole number from 0 to 65535)")};
            f.dhcpTags.append(int(*tag));
        }
    }
    if (const auto mtu = optObject(o, kMTU, where)) {
        const QString at = where + QStringLiteral(".MTU");
        f.mtuCurrent = optInt(*mtu, kCurrent, at);
        f.mtuMinimum = optInt(*mtu, kMinimum, at);
        f.mtuMaximum = optInt(*mtu, kMaximum, at);
    }
    if (const auto media = optObject(o, kMedia, where))
        readMedia(*media, where + QStringLiteral(".Media"), f);
    return f;
}

// The reverse of interfaceFromJson. Type, DisplayName, the five flags and a DHCP object (even with
// no tags) are always written. An input that lacked Type therefore comes back with "Type": "".
QJsonObject interfaceToJson(const HardwareInterfaceFacts& f)
{
    QJsonObject o;
    o.insert(kDeviceName, f.bsdName);
    o.insert(kType, f.type);
    o.insert(kDisplayName, f.displayName);
    o.insert(kCanCarryVLAN, f.canCarryVLAN);
    o.insert(kCanHostService, f.canHostService);
    o.insert(kAttached, f.attached);
    o.insert(kLinkUp, f.linkUp);
    o.insert(kInternet, f.internet);
    QJsonArray tags;
    for (int t : f.dhcpTags)
        tags.append(t);
    o.insert(kDHCP, QJsonObject{{kOnLink, f.dhcpOnLink}, {kTags, tags}});
    QJsonObject mtu;
    if (f.mtuCurrent)
        mtu.insert(kCurrent, *f.mtuCurrent);
    if (f.mtuMinimum)
        mtu.insert(kMinimum, *f.mtuMinimum);
    if (f.mtuMaximum)
        mtu.insert(kMaximum, *f.mtuMaximum);
    // MTU is written only when at least one of its three values is set, so an interface without
    // one gets no "MTU" key.
    if (!mtu.isEmpty())
        o.insert(kMTU, mtu);
    // Media is written when there are choices or an active subtype. With an active subtype alone,
    // it is written with an empty Available list.
    if (!f.media.isEmpty() || f.activeSubType) {
        QJsonArray available;
        for (const MediaChoice& c : f.media) {
            QJsonArray options;
            for (const QStringList& list : c.options)
                options.append(QJsonArray::fromStringList(list));
            available.append(QJsonObject{{kSubType, c.subType}, {kOptions, options}});
        }
        QJsonObject media{{kAvailable, available}};
        if (f.activeSubType)
            media.insert(kActive,
                QJsonObject{{kSubType, *f.activeSubType},
                    {kOptions, QJsonArray::fromStringList(f.activeOptions)}});
        o.insert(kMedia, media);
    }
    return o;
}

// Missing or null gives 0. A number must be whole and fit 32 bits. Text must be one that
// parseAuthorizationAnswer accepts. Anything else throws, including true, an object, or text it
// does not recognise.
int authorizationFromJson(const QJsonObject& o)
{
    const auto it = o.constFind(kAuthorization);
    if (it == o.constEnd() || it->isNull())
        return 0;
    if (it->isDouble()) {
        const std::optional<qint64> v = wholeNumber(*it);
        if (!v || *v < INT_MIN || *v > INT_MAX)
            throw ShapeError{QStringLiteral("Authorization is not a status (a whole number "
                                            "that fits 32 bits)")};
        return int(*v);
    }
    if (it->isString()) {
        if (const auto status = parseAuthorizationAnswer(it->toString()))
            return *status;
    }
    throw ShapeError{QStringLiteral("Authorization is not allow, deny, cancel or a number")};
}

} // namespace

// The result points into `interfaces` through `index`. It is only right while the index matches
// the list, so call reindex() after adding, removing or renaming entries.
const HardwareInterfaceFacts* HardwareData::find(const QString& bsdName) const
{
    const auto it = index.constFind(bsdName);
    return it == index.constEnd() ? nullptr : &interfaces[*it];
}

// Changing bsdName through the returned pointer leaves `index` stale until reindex().
HardwareInterfaceFacts* HardwareData::find(const QString& bsdName)
{
    const auto it = index.constFind(bsdName);
    return it == index.constEnd() ? nullptr : &interfaces[*it];
}

// With a repeated name, the later position replaces the earlier one, so `index` ends up smaller
// than `interfaces`. hardwareFromJson uses this to detect repeats.
void HardwareData::reindex()
{
    index.clear();
    for (int i = 0; i < interfaces.size(); ++i)
        index.insert(interfaces[i].bsdName, i);
}

// `raw` keeps the whole object, so hardwareToBytes can write back keys this reader ignores. The
// top-level names default to empty text, and Faults is optional. An interface's message path is,
// for example, "Interfaces[3]".
HardwareData hardwareFromJson(const QJsonObject& o)
{
    HardwareData data;
    data.raw = o;
    data.machine.computerName = optText(o, kComputerName, {}).value_or(QString());
    data.machine.hostName = optText(o, kHostName, {}).value_or(QString());
    data.machine.platformUUID = optText(o, kPlatformUUID, {}).value_or(QString());
    data.authorization = authorizationFromJson(o);
    if (const auto faults = optObject(o, kFaults, {})) {
        data.commitFault = optText(*faults, kCommit, kFaults);
        data.applyFault = optText(*faults, kApply, kFaults);
    }
    const QJsonArray interfaces = array(o, kInterfaces, {});
    for (int i = 0; i < interfaces.size(); ++i) {
        const QString where
            = kInterfaces + QLatin1Char('[') + QString::number(i) + QLatin1Char(']');
        data.interfaces.append(interfaceFromJson(objectAt(interfaces, i, kInterfaces), where));
    }
    data.reindex();
    // For example, two entries named en0 give an index of size 1 against a list of 2.
    if (data.index.size() != data.interfaces.size())
        throw ShapeError{QStringLiteral("Interfaces repeat a DeviceName")};
    return data;
}

// Starts from `raw`, so keys it does not know survive the round trip, while every known key is
// overwritten. Authorization is written as the text authorizationAnswerText gives. Faults is
// always written, as an empty object when neither fault is set.
QByteArray hardwareToBytes(const HardwareData& data)
{
    QJsonObject o = data.raw;
    o.insert(kComputerName, data.machine.computerName);
    o.insert(kHostName, data.machine.hostName);
    o.insert(kPlatformUUID, data.machine.platformUUID);
    o.insert(kAuthorization, authorizationAnswerText(data.authorization));
    QJsonObject faults;
    if (data.commitFault)
        faults.insert(kCommit, *data.commitFault);
    if (data.applyFault)
        faults.insert(kApply, *data.applyFault);
    o.insert(kFaults, faults);
    QJsonArray interfaces;
    for (const HardwareInterfaceFacts& f : data.interfaces)
        interfaces.append(interfaceToJson(f));
    o.insert(kInterfaces, interfaces);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// The whole object is kept as the store's keys. Indexes come from positions in the Interfaces
// list, counted from 1: ["lo0", "en0"] gives lo0 = 1 and en0 = 2. A missing or wrongly shaped list
// yields an empty index rather than an error, and a repeated name keeps its last position.
StateData stateFromJson(const QJsonObject& object)
{
    StateData state;
    state.keys = object;
    const QJsonValue list = object.value(QStringLiteral("State:/Network/Interface"));
    const QJsonArray names = list.toObject().value(QStringLiteral("Interfaces")).toArray();
    for (int i = 0; i < names.size(); ++i)
        state.interfaceIndex.insert(names.at(i).toString(), unsigned(i + 1));
    return state;
}

namespace
{

// One cache per kind of file, keyed by path; an entry is valid while the file's identity
// is unchanged.
template <typename T> class FileCache
{
public:
    // The parsed object and the file's bytes.
    using Parse = T (*)(const QJsonObject&, const QByteArray&);
    // A reading straight from the bytes, tried first; absent: the bytes are parsed.
    using Quick = std::optional<T> (*)(const QByteArray&);

    // A file larger than `ceiling` is refused before a byte of it is read.
    std::shared_ptr<const T> load(
        const QString& path, qint64 ceiling, Parse parse, QString* error, Quick quick = nullptr)
    {
        // The identity is taken before the lock and before any read. A cache hit needs the file to
        // exist now, with exactly the identity stored with the entry.
        const FileIdentity id = fileIdentity(path);
        {
            QMutexLocker lock(&m_mutex);
            const auto it = m_entries.constFind(path);
            if (id.exists && it != m_entries.constEnd() && it->identity == id)
                return it->value;
        }
        // A missing file reports an error but leaves any old entry in place. That entry can never
        // hit, because a hit requires `exists`.
        if (!id.exists) {
            *error = path + QStringLiteral(": is missing");
            return nullptr;
        }
        // The ceiling is checked before reading, so an oversized file fails here with
        // readRegularFile's reason.
        const RegularFileRead read = readRegularFile(path, ceiling);
        if (!read.ok()) {
            *error = path + QStringLiteral(": cannot be read (") + read.reason + QLatin1Char(')');
            return nullptr;
        }
        std::shared_ptr<const T> value;
        // When the quick reader gives an answer, JSON parsing and `parse` are skipped altogether.
        if (quick) {
            if (std::optional<T> quickly = quick(read.bytes))
                value = std::make_shared<const T>(std::move(*quickly));
        }
        if (!value) {
            const std::optional<QJsonObject> object = parseJsonObject(read.bytes, path, error);
            if (!object)
                return nullptr;
            // Only ShapeError is turned into a message prefixed with the path. Any other exception
            // leaves load() uncaught.
            try {
                value = std::make_shared<const T>(parse(*object, read.bytes));
            } catch (const ShapeError& e) {
                *error = path + QStringLiteral(": ") + e.message;
                return nullptr;
            }
        }
        // The entry this one replaces is freed after the lock is let go.
        std::shared_ptr<const T> replaced;
        QMutexLocker lock(&m_mutex);
        // The stored identity is the one taken before the read. If the file changed between the
        // two, the next call sees a different identity and reads again, rather than trusting stale
        // bytes.
        Entry& entry = m_entries[path];
        replaced = std::move(entry.value);
        entry = Entry{id, value};
        return value;
    }

    // Stores the value under the file's current identity, replacing any entry. When the file does
    // not exist, nothing is stored.
    void remember(const QString& path, std::shared_ptr<const T> value)
    {
        const FileIdentity id = fileIdentity(path);
        QMutexLocker lock(&m_mutex);
        if (id.exists)
            m_entries.insert(path, Entry{id, std::move(value)});
    }

private:
    struct Entry {
        FileIdentity identity;
        std::shared_ptr<const T> value;
    };
    QMutex m_mutex;
    QHash<QString, Entry> m_entries;
};

// Created on first use and shared by every thread of the process, each cache guarded by its own
// mutex.
FileCache<HardwareData>& hardwareCache()
{
    static FileCache<HardwareData> cache;
    return cache;
}

FileCache<StateData>& stateCache()
{
    static FileCache<StateData> cache;
    return cache;
}

FileCache<PreferencesData>& preferencesCache()
{
    static FileCache<PreferencesData> cache;
    return cache;
}

} // namespace

// No quick reader: hardware.json is always parsed as JSON, and its bytes are not used.
std::shared_ptr<const HardwareData> loadHardware(const QString& root, QString* error)
{
    return hardwareCache().load(
        rootFile(root, kHardwareFileName), kLargestHardwareFile,
        [](const QJsonObject& o, const QByteArray&) { return hardwareFromJson(o); }, error);
}

std::shared_ptr<const StateData> loadState(const QString& root, QString* error)
{
    const auto parse = [](const QJsonObject& o, const QByteArray&) { return stateFromJson(o); };
    // The first attempt leaves its message in `error`. If the lock below cannot be taken, that
    // message is what the caller sees.
    if (auto state
        = stateCache().load(rootFile(root, kStateFileName), kLargestStateFile, parse, error))
        return state;
    // The running system is derived data: when its file is damaged or gone, derive it again.
    RootLock lock(root);
    if (!lock.locked())
        return nullptr;
    // With rewrite set, state.json is written even when its bytes would match. A read that just
    // failed would not have matched anyway.
    if (auto problem = deriveStateLocked(root, true)) {
        *error = *problem;
        return nullptr;
    }
    return stateCache().load(rootFile(root, kStateFileName), kLargestStateFile, parse, error);
}

std::shared_ptr<const PreferencesData> loadCommittedPreferences(const QString& root, QString* error)
{
    return loadPreferencesFile(rootFile(root, kPreferencesFileName), error);
}

std::shared_ptr<const PreferencesData> loadPreferencesFile(const QString& path, QString* error)
{
    // preferencesFromStoredBytes is tried first. The JSON object and the bytes go to
    // preferencesFromFile only when it gives no answer.
    return preferencesCache().load(
        path, kLargestPreferencesFile,
        [](const QJsonObject& o, const QByteArray& bytes) { return preferencesFromFile(o, bytes); },
        error, preferencesFromStoredBytes);
}

// The data is copied into a new shared object. The identity is the one the file has when this is
// called, hence the call right after writing.
void rememberPreferences(const QString& path, const PreferencesData& data)
{
    preferencesCache().remember(path, std::make_shared<const PreferencesData>(data));
}

namespace
{

// hardware.json is written before preferences.json, and the first failing write stops the seeding.
// So a root holding hardware.json alone is one whose seeding stopped here.
std::optional<QString> seedMachine(const QString& root, const HardwareData& hardware)
{
    if (auto e = writeFileAtomically(rootFile(root, kHardwareFileName), hardwareToBytes(hardware)))
        return e;
    const PreferencesData prefs = samplePreferences(hardware);
    return writeFileAtomically(rootFile(root, kPreferencesFileName), preferencesToBytes(prefs, 1));
}

// Seeding writes hardware.json, then preferences.json, then state.json. A root holding
// hardware.json alone was stopped midway: finish the seeding on the hardware it holds. Any
// other missing file means a machine that was there and is damaged now; it is refused.
std::optional<QString> seedLocked(const QString& root)
{
    // The cases are: no preferences and no hardware seed the sample machine, even when state.json
    // alone is present. Hardware alone is loaded and the seeding finished on it. Missing
    // preferences beside state.json, or missing hardware beside preferences, are refused.
    // Preferences with hardware pass, leaving state.json to the caller.
    const bool hasPrefs = fileIdentity(rootFile(root, kPreferencesFileName)).exists;
    const bool hasHardware = fileIdentity(rootFile(root, kHardwareFileName)).exists;
    const bool hasState = fileIdentity(rootFile(root, kStateFileName)).exists;
    if (!hasPrefs && !hasHardware)
        return seedMachine(root, sampleHardware());
    if (!hasPrefs && !hasState) {
        QString problem;
        const auto hardware = loadHardware(root, &problem);
        if (!hardware)
            return problem;
        return seedMachine(root, *hardware);
    }
    if (!hasPrefs)
        return rootFile(root, kPreferencesFileName) + QStringLiteral(": is missing");
    if (!hasHardware)
        return rootFile(root, kHardwareFileName) + QStringLiteral(": is missing");
    return std::nullopt;
}

} // namespace

// Only the root named by the environment is checked. Any other path passed in comes from elsewhere
// and is not judged here.
std::optional<QString> rootPathProblem(const QString& root)
{
    if (root != systemRootPath())
        return std::nullopt;
    return systemRootPathProblem();
}

std::optional<QString> openRoot(const QString& root)
{
    if (auto problem = rootPathProblem(root))
        return problem;
    // Roots already tidied by this process. A root is added only after its leftovers are gone, so
    // a failed lock makes the next call try again.
    static QMutex mutex;
    static QSet<QString> tidied;
    {
        QMutexLocker guard(&mutex);
        if (tidied.contains(root))
            return std::nullopt;
    }
    const QStringList files{kPreferencesFileName, kHardwareFileName, kStateFileName};
    // A root with nothing left over is only read: not even the lock file is made.
    if (hasLeftovers(root, files, true)) {
        RootLock lock(root);
        if (!lock.locked())
            return lock.error();
        removeLeftovers(root, files, true);
    }
    QMutexLocker guard(&mutex);
    tidied.insert(root);
    return std::nullopt;
}

// When all three files exist, no lock is taken. Otherwise seedLocked looks at the files again
// under the lock, since another process may have written them in the meantime.
std::optional<QString> ensureMachineFiles(const QString& root)
{
    if (auto problem = openRoot(root))
        return problem;
    const bool hasPrefs = fileIdentity(rootFile(root, kPreferencesFileName)).exists;
    const bool hasHardware = fileIdentity(rootFile(root, kHardwareFileName)).exists;
    const bool hasState = fileIdentity(rootFile(root, kStateFileName)).exists;
    if (hasPrefs && hasHardware && hasState)
        return std::nullopt;
    RootLock lock(root);
    if (!lock.locked())
        return lock.error();
    if (auto problem = seedLocked(root))
        return problem;
    // Seeding leaves state.json missing, and a root that had preferences and hardware may lack it
    // too. Both cases are derived here while the lock is still held.
    if (!fileIdentity(rootFile(root, kStateFileName)).exists)
        return deriveStateLocked(root);
    return std::nullopt;
}

std::optional<QString> deriveStateLocked(const QString& root, bool rewrite)
{
    QString error;
    // Both reads go through the caches, so hardware and preferences unchanged since the last read
    // are not parsed again.
    const auto prefs = loadCommittedPreferences(root, &error);
    if (!prefs)
        return error;
    const auto hardware = loadHardware(root, &error);
    if (!hardware)
        return error;
    const QByteArray bytes
        = QJsonDocument(deriveState(*prefs, *hardware)).toJson(QJsonDocument::Indented);
    const QString path = rootFile(root, kStateFileName);
    // When the derived bytes equal the file's, nothing is written. state.json then keeps its
    // identity, so the state cache and readers keyed on it keep their entries.
    if (!rewrite) {
        const RegularFileRead old = readRegularFile(path, kLargestStateFile);
        if (old.ok() && old.bytes == bytes)
            return std::nullopt;
    }
    return writeFileAtomically(path, bytes);
}

} // namespace platform::detail
