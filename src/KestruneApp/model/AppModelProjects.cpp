// Opening a project into the build rows (with the host octet this Mac claims) and saving the
// Mac's VLANs to a project file.

#include "model/AppModel.h"

#include "VLANKit/ProfileIO.h"
#include "VLANKit/SubnetEnds.h"
#include "VLANKit/TextRules.h"
#include "VLANKit/VLANStore.h"
#include "model/AppModelSupport.h"
#include "model/Draft.h"

#include <QFileInfo>

using AppModelSupport::failureOf;
using AppModelSupport::ignoreFailure;
using TextRules::trimmedSpacesAndTabs;

QString AppModel::hostToOffer(
    const Profile& profile, const MachineIdentity& mac, const QString& planHost)
{
    const Profile::Claim claim = profile.claim(mac);
    switch (claim.kind()) {
    case Profile::Claim::Kind::own:
        return HostAssignment::canonicalHost(claim.assignment()->host);
    case Profile::Claim::Kind::sameName:
        return {};
    case Profile::Claim::Kind::none:
        break;
    }
    if (!planHost.isEmpty()) {
        // Hosts are numbers: a plan host 012 is the 12 another machine holds.
        const QString host = HostAssignment::canonicalHost(planHost);
        if (!heldInRoster(profile, host) && !hostIssue(profile, mac, host))
            return host;
    }
    return freeHost(profile, mac);
}

bool AppModel::heldInRoster(const Profile& profile, const QString& host)
{
    const QList<HostAssignment> roster = profile.roster();
    return std::any_of(
        roster.cbegin(), roster.cend(), [&](const HostAssignment& a) { return a.holds(host); });
}

QString AppModel::freeHost(const Profile& profile, const MachineIdentity& mac)
{
    // The project's suggestion first, then on up and round from 1, each checked by the rule
    // the sheet takes a host by: an offer is never one it then refuses (the host the project
    // was captured with, an end of a subnet).
    const std::optional<qint64> suggested = TextRules::wholeNumber(profile.suggestedHost());
    if (!suggested)
        return {};
    // Taken round into 1 to 254 whatever number the file gives, a negative one too.
    const qint64 first = ((*suggested - 1) % 254 + 254) % 254;
    for (qint64 step = 0; step < 254; ++step) {
        const QString host = QString::number((first + step) % 254 + 1);
        if (!heldInRoster(profile, host) && !hostIssue(profile, mac, host))
            return host;
    }
    return {};
}

QString AppModel::importFreeHost() const
{
    return m_pendingImport ? freeHost(*m_pendingImport, m_thisMac) : QString();
}

void AppModel::loadProfile(const QString& path)
{
    Profile profile;
    if (const std::optional<QString> failure
        = failureOf([&] { profile = ProfileIO::read(path); })) {
        publish(false, *failure);
        return;
    }
    if (!profile.hasManualAddresses()) {
        populateDrafts(profile);
        return;
    }
    setPendingImport(profile);
    setPendingImportURL(path);
    setImportHostOctet(hostToOffer(profile, m_thisMac, m_addressPlan.host));
}

std::optional<QString> AppModel::importHostIssue() const
{
    // With nothing pending only the number is checked: a project without entries or roster.
    return hostIssue(m_pendingImport.value_or(Profile()), m_thisMac, m_importHostOctet);
}

std::optional<QString> AppModel::hostIssue(
    const Profile& profile, const MachineIdentity& mac, const QString& typed)
{
    QString host = trimmedSpacesAndTabs(typed);
    if (host.isEmpty())
        return std::nullopt;
    const std::optional<qint64> number = TextRules::wholeNumber(host);
    if (!number || *number < 0 || *number > 255)
        return QStringLiteral("Must be a number from 0 to 255.");
    if (const std::optional<QString> end = hostEndProblem(profile, int(*number)))
        return end;
    // From here the host is the number it reads as: "012" and "+12" are .12, and say so.
    host = QString::number(*number);
    if (const std::optional<HostAssignment> other = profile.otherMachine(host, mac)) {
        // The machine's name comes from the project: quoted where the sentence is made.
        const QString machine = TextRules::quotedInSentence(other->machine);
        if (other->machine == mac.name)
            return QStringLiteral("Host .") + host
                + QStringLiteral(" is already assigned to another Mac named ") + machine
                + QStringLiteral(".");
        return QStringLiteral("Host .") + host + QStringLiteral(" is already assigned to ")
            + machine + QStringLiteral(".");
    }
    const std::optional<QString> detected = profile.detectedHostOctet();
    if (detected && HostAssignment::sameHost(*detected, host) && !heldInRoster(profile, host))
        return QStringLiteral(
            "That's the machine this project was captured on — the addresses would collide.");
    return std::nullopt;
}

// A host that gives a Manual entry of the project its subnet's network or broadcast address
// under that entry's mask.
std::optional<QString> AppModel::hostEndProblem(const Profile& profile, int host)
{
    const Profile rehosted = profile.rehosted(QString::number(host));
    for (const ProfileEntry& entry : rehosted.entries) {
        if (entry.ip.mode != IPMode::manual || !entry.ip.address || !entry.ip.subnetMask)
            continue;
        if (const std::optional<SubnetEnds::End> end
            = SubnetEnds::end(*entry.ip.address, *entry.ip.subnetMask))
            return SubnetEnds::hostProblem(host, *end);
    }
    return std::nullopt;
}

bool AppModel::canConfirmImport() const
{
    return !trimmedSpacesAndTabs(m_importHostOctet).isEmpty() && !importHostIssue();
}

void AppModel::confirmImport()
{
    // An empty, out-of-range or taken host never reaches the project file or the rows.
    if (!m_pendingImport || !canConfirmImport())
        return;
    const Profile profile = *m_pendingImport;
    // The claim, the plan and the addresses take the host as the number alone.
    const QString host = HostAssignment::canonicalHost(trimmedSpacesAndTabs(m_importHostOctet));
    const std::optional<QString> path = m_pendingImportURL;
    dropPendingImport();

    if (path) {
        if (const std::optional<ClaimRefusal> refusal = recordClaim(host, *path)) {
            // Another Mac took the host since the sheet read the project: that host is
            // theirs, so nothing here takes it.
            if (refusal->heldByOther) {
                publish(false,
                    QStringLiteral("Couldn't take host .") + host
                        + QStringLiteral(": it is already assigned to ") + refusal->reason
                        + QStringLiteral(" in the project file. The build rows and the address "
                                         "plan are unchanged; open the project again to choose "
                                         "another host."));
                return;
            }
            publish(false,
                QStringLiteral("Loaded, but couldn't record host .") + host
                    + QStringLiteral(" in the project file: ") + refusal->reason);
        }
    }
    if (profile.addressPrefix && !profile.addressPrefix->isEmpty()) {
        setAddressPlan(AddressPlan::fromPrefix(*profile.addressPrefix, host));
    } else {
        AddressPlan plan = m_addressPlan;
        plan.host = host;
        setAddressPlan(plan);
    }
    populateDrafts(profile.rehosted(host));
}

std::optional<AppModel::ClaimRefusal> AppModel::recordClaim(
    const QString& host, const QString& path) const
{
    // Another machine may have claimed its host in the file while the sheet was open: the
    // claim goes into the file as it is now, so that no other claim is written away. A file
    // that no longer reads as a project is left as it is.
    std::optional<Profile> current;
    if (const std::optional<QString> failure = failureOf([&] { current = ProfileIO::read(path); }))
        return ClaimRefusal{false, *failure};
    const Profile& base = *current;
    if (const std::optional<HostAssignment> other = base.otherMachine(host, m_thisMac))
        return ClaimRefusal{true, TextRules::quotedInSentence(other->machine)};
    if (const std::optional<QString> failure
        = failureOf([&] { ProfileIO::write(base.recording(m_thisMac, host), path); }))
        return ClaimRefusal{false, *failure};
    return std::nullopt;
}

void AppModel::populateDrafts(const Profile& profile)
{
    QList<DraftPtr> drafts;
    for (const ProfileEntry& entry : profile.entries)
        drafts.append(Draft::fromEntry(entry));
    if (drafts.isEmpty())
        resetDrafts();
    else
        setDrafts(drafts);
    setTab(AppTab::add);
}

void AppModel::saveProfile(const QString& path)
{
    // Only a host checked as an octet is recorded, as the number alone; one the stored plan
    // holds that is no octet ("²", "999") records nothing and leaves the file's claims be.
    const QString typed = TextRules::trimmedWhitespace(m_addressPlan.host);
    const std::optional<int> checked = TextRules::octet(typed);
    const QString host = checked ? QString::number(*checked) : QString();
    const bool unchecked = !typed.isEmpty() && !checked;
    std::optional<QString> heldByOther;
    std::optional<QString> keptClaim;
    const std::optional<QString> failure = failureOf([&] {
        Profile profile = readStore()->capture(QFileInfo(path).completeBaseName());
        profile.hostOctet = host.isEmpty() ? std::nullopt : std::optional<QString>(host);
        profile.addressPrefix = m_addressPlan.isUsable()
            ? std::optional<QString>(m_addressPlan.prefix())
            : std::nullopt;
        // A file that is not there yet, or not a project, has no roster to keep.
        std::optional<Profile> existing;
        ignoreFailure([&] { existing = ProfileIO::read(path); });
        // Recording this Mac's claim would drop another machine's entry for the same host;
        // the roster keeps that entry and this Mac's claim waits for a free host.
        QString claim = host;
        if (existing && !host.isEmpty()) {
            if (const auto other = existing->otherMachine(host, m_thisMac)) {
                heldByOther = other->machine;
                claim.clear();
            }
        }
        if (existing && unchecked) {
            const Profile::Claim own = existing->claim(m_thisMac);
            if (own.kind() == Profile::Claim::Kind::own)
                keptClaim = HostAssignment::canonicalHost(own.assignment()->host);
        }
        Profile toWrite = profile.saving(existing, m_thisMac, claim);
        toWrite.note = QStringLiteral("Captured from ") + m_selectedLocation
            + QStringLiteral(" by Kestrune");
        ProfileIO::write(toWrite, path);
    });
    if (failure) {
        publish(false, *failure);
        return;
    }
    if (heldByOther)
        publish(false,
            QStringLiteral("Saved, but couldn't record host .") + host
                + QStringLiteral(" for this Mac: the project gives it to ")
                + TextRules::quotedInSentence(*heldByOther) + QStringLiteral("."));
    if (unchecked) {
        QString message = QStringLiteral("Saved, but couldn't record host .")
            + TextRules::quotedInSentence(typed)
            + QStringLiteral(" for this Mac: a host must be a number from 0 to 255.");
        if (keptClaim)
            message += QStringLiteral(" The project keeps this Mac's host .")
                + TextRules::quotedInSentence(*keptClaim) + QStringLiteral(".");
        publish(false, message);
    }
}
