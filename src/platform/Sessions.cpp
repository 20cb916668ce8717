// Preferences sessions: opening, commit and apply, and the last error.

#include "Machine.h"
#include "PlatformObjects.h"
#include "RegularFile.h"
#include "SystemRoot.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <optional>

namespace platform
{

namespace
{

struct LastError {
    int code = kStatusOK;
    QString text;
};

LastError& lastError()
{
    thread_local LastError error;
    return error;
}

} // namespace

namespace detail
{

void setError(int code, const QString& text)
{
    lastError() = LastError{code, text};
}

void clearError()
{
    lastError() = LastError{};
}

QString readyRoot()
{
    const QString root = SystemRoot::currentPath();
    // state.json is written only after the other two: when it is there, nothing is to seed.
    std::optional<QString> problem = openRoot(root);
    if (!problem && fileIdentity(rootFile(root, kStateFileName)).exists)
        return root;
    if (!problem)
        problem = ensureMachineFiles(root);
    if (problem) {
        setError(kStatusFailed, *problem);
        logMessage(QStringLiteral("platform"), *problem);
        return {};
    }
    return root;
}

} // namespace detail

int error()
{
    return lastError().code;
}

QString errorString(int code)
{
    const LastError& last = lastError();
    if (code == last.code && !last.text.isEmpty())
        return last.text;
    switch (code) {
    case kStatusOK:
        return QStringLiteral("Success.");
    case kStatusFailed:
        return QStringLiteral("The operation failed.");
    case kStatusInvalidArgument:
        return QStringLiteral("An argument was not valid.");
    case kStatusAccessError:
        return QStringLiteral("Permission denied.");
    case kStatusNoKey:
        return QStringLiteral("No such key.");
    case kStatusKeyExists:
        return QStringLiteral("The key is already defined.");
    case kStatusLocked:
        return QStringLiteral("The lock is already held.");
    case kStatusNeedLock:
        return QStringLiteral("This operation needs the lock.");
    case kStatusStale:
        return QStringLiteral("The network preferences were changed by another program after "
                              "this session read them.");
    case kStatusNoPrefsSession:
        return QStringLiteral("No preferences session.");
    default:
        return QStringLiteral("Error ") + QString::number(code) + QLatin1Char('.');
    }
}

// ---- PreferencesObject ------------------------------------------------------------------

QString PreferencesObject::tagKey(const QString& physical, int tag)
{
    return physical + QLatin1Char('#') + QString::number(tag);
}

void PreferencesObject::prepareVLANBooks()
{
    if (vlanBooksReady)
        return;
    vlanBooksReady = true;
    for (const detail::VLANData& v : data.vlans) {
        if (v.removed)
            continue;
        if (v.bsdName.startsWith(QLatin1String("vlan"))) {
            bool ok = false;
            const int n = v.bsdName.mid(4).toInt(&ok);
            if (ok && n >= 0)
                usedNumbers.insert(n);
        }
        ++tagsInUse[tagKey(v.physical, v.tag)];
    }
}

quint64 PreferencesObject::freshLayout()
{
    static std::atomic<quint64> next{1};
    return next.fetch_add(1);
}

const detail::ServiceData* PreferencesObject::service(const QString& id) const
{
    const auto it = data.services.constFind(id);
    return it == data.services.constEnd() ? nullptr : &*it;
}

const detail::ServiceData* PreferencesObject::service(const QString& id, ServiceSlot& slot) const
{
    if (slot.layout != servicesLayout) {
        slot.data = service(id);
        slot.layout = servicesLayout;
    }
    return slot.data;
}

detail::ServiceData* PreferencesObject::mutableService(const QString& id)
{
    if (!data.services.contains(id))
        return nullptr;
    // Writing to a table shared with a remembered copy moves every record into a table of
    // this session's own.
    if (!data.services.isDetached())
        relayout();
    detail::ServiceData& s = data.services[id];
    s.dirty = true;
    ++revision;
    return &s;
}

detail::SetData* PreferencesObject::mutableSet(const QString& id)
{
    detail::SetData* s = data.set(id);
    if (s) {
        s->dirty = true;
        s->resolvedLayout = 0;
        ++revision;
    }
    return s;
}

// ---- Sessions ---------------------------------------------------------------------------

namespace
{

PreferencesRef openSession(const QString& name, const QString& prefsFile, bool writable)
{
    auto prefs = std::make_shared<PreferencesObject>();
    prefs->name = name;
    prefs->writable = writable;
    if (prefsFile.isEmpty()) {
        prefs->root = detail::readyRoot();
        // A session on a machine whose hardware cannot be read would give half answers.
        prefs->hardware = prefs->root.isEmpty() ? nullptr : detail::currentHardware();
        if (!prefs->hardware)
            return nullptr;
        prefs->file = detail::rootFile(prefs->root, detail::kPreferencesFileName);
    } else {
        prefs->file = QFileInfo(prefsFile).absoluteFilePath();
    }
    // A file of its own that does not exist yet starts empty; its first commit makes it.
    if (!prefsFile.isEmpty() && !QFileInfo::exists(prefs->file)) {
        detail::clearError();
        return prefs;
    }
    QString problem;
    const auto data = detail::loadPreferencesFile(prefs->file, &problem);
    if (!data) {
        detail::setError(kStatusFailed, problem);
        logMessage(QStringLiteral("platform"), problem);
        return nullptr;
    }
    prefs->data = *data;
    prefs->relayout();
    prefs->snapshotGeneration = data->generation;
    detail::clearError();
    return prefs;
}

// The generation of the stored file: from its head when it has the written form, else by
// reading it whole; 0 for a file that does not exist.
std::optional<qint64> storedGeneration(const QString& file, QString* problem)
{
    // One look at the file answers both questions.
    const QFileInfo info(file);
    if (!info.exists())
        return 0;
    // Opening a FIFO put in its place would wait for a writer for ever.
    if (!info.isFile()) {
        *problem = file + QStringLiteral(": cannot be read (it is not a regular file)");
        return std::nullopt;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *problem = file + QStringLiteral(": cannot be read (") + f.errorString() + QLatin1Char(')');
        return std::nullopt;
    }
    if (auto generation = detail::generationFromHead(f.read(64)))
        return generation;
    f.close();
    const auto data = detail::loadPreferencesFile(file, problem);
    if (!data)
        return std::nullopt;
    return data->generation;
}

// Taking one folder's lock twice would wait on itself for ever.
bool sameFolder(const QString& one, const QString& other)
{
    const detail::FileIdentity a = detail::fileIdentity(one);
    const detail::FileIdentity b = detail::fileIdentity(other);
    if (a.exists && b.exists)
        return a.device == b.device && a.inode == b.inode;
    return QFileInfo(one).absoluteFilePath() == QFileInfo(other).absoluteFilePath();
}

std::optional<QString> injectedFault(const QString& root, bool commit)
{
    if (root.isEmpty())
        return std::nullopt;
    QString problem;
    const auto hardware = detail::loadHardware(root, &problem);
    if (!hardware)
        return problem;
    return commit ? hardware->commitFault : hardware->applyFault;
}

} // namespace

PreferencesRef preferencesCreate(const QString& name, const QString& prefsFile)
{
    return openSession(name, prefsFile, false);
}

PreferencesRef preferencesCreateWithAuthorization(
    const QString& name, const QString& prefsFile, const AuthorizationRef& authorization)
{
    if (!authorization || !authorization->granted || authorization->freed) {
        detail::setError(kStatusAccessError,
            QStringLiteral("The authorization does not hold the network right."));
        return nullptr;
    }
    return openSession(name, prefsFile, true);
}

bool preferencesCommitChanges(const PreferencesRef& prefs)
{
    if (!prefs) {
        detail::setError(kStatusNoPrefsSession);
        return false;
    }
    if (!prefs->writable) {
        detail::setError(kStatusAccessError,
            QStringLiteral("This session was opened without authorization and "
                           "cannot commit."));
        return false;
    }
    // The lock of the folder that holds the file itself, whichever path names it, so that a
    // session on a link and one on its target exclude each other; a machine's session holds
    // its root's lock as well, which the machine's other writers take.
    const QString folder = QFileInfo(writeTarget(prefs->file).path).absolutePath();
    std::optional<detail::RootLock> rootLock;
    if (!prefs->root.isEmpty() && !sameFolder(prefs->root, folder)) {
        rootLock.emplace(prefs->root);
        if (!rootLock->locked()) {
            detail::setError(kStatusFailed, rootLock->error());
            return false;
        }
    }
    detail::RootLock lock(folder);
    if (!lock.locked()) {
        detail::setError(kStatusFailed, lock.error());
        return false;
    }
    if (auto fault = injectedFault(prefs->root, true)) {
        detail::setError(kStatusFailed, *fault);
        return false;
    }
    QString problem;
    const std::optional<qint64> stored = storedGeneration(prefs->file, &problem);
    if (!stored) {
        detail::setError(kStatusFailed, problem);
        return false;
    }
    if (*stored != prefs->snapshotGeneration) {
        detail::setError(kStatusStale);
        return false;
    }
    if (*stored >= detail::kLastGeneration) {
        detail::setError(kStatusFailed,
            prefs->file + QStringLiteral(": the generation ") + QString::number(*stored)
                + QStringLiteral(" is the last one a reader takes, and none can follow it; nothing "
                                 "was written (kestrune-system reset starts the machine afresh)"));
        return false;
    }
    const qint64 next = *stored + 1;
    // What is remembered below is read by other sessions as it stands: no removal marks.
    prefs->data.compact();
    detail::serialiseChangedRecords(prefs->data);
    // Making the records' bytes may have moved them into a table of this session's own.
    prefs->relayout();
    if (auto e
        = detail::writeFileAtomically(prefs->file, detail::preferencesToBytes(prefs->data, next))) {
        detail::setError(kStatusFailed, *e);
        return false;
    }
    prefs->snapshotGeneration = next;
    prefs->data.generation = next;
    detail::rememberPreferences(prefs->file, prefs->data);
    detail::clearError();
    return true;
}

quint64 preferencesRevision(const PreferencesRef& prefs)
{
    return prefs ? prefs->revision : 0;
}

bool preferencesApplyChanges(const PreferencesRef& prefs)
{
    if (!prefs) {
        detail::setError(kStatusNoPrefsSession);
        return false;
    }
    if (!prefs->writable) {
        detail::setError(kStatusAccessError,
            QStringLiteral("This session was opened without authorization and "
                           "cannot apply."));
        return false;
    }
    if (prefs->root.isEmpty()) { // a file of its own runs nothing
        detail::clearError();
        return true;
    }
    detail::RootLock lock(prefs->root);
    if (!lock.locked()) {
        detail::setError(kStatusFailed, lock.error());
        return false;
    }
    if (auto fault = injectedFault(prefs->root, false)) {
        detail::setError(kStatusFailed, *fault);
        return false;
    }
    if (auto e = detail::deriveStateLocked(prefs->root)) {
        detail::setError(kStatusFailed, *e);
        return false;
    }
    detail::clearError();
    return true;
}

} // namespace platform
