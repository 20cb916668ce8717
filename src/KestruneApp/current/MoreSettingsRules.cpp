// What the "More…" popover works out from its row: the removal it offers, whether and which
// hardware rows show, their notes and choices, and the width of the value column.

#include "current/MoreSettings.h"

#include "shell/OutsideText.h"
#include "shell/PickerChoice.h"
#include "shell/Theme.h"

#include <QComboBox>

#include <cmath>

namespace
{

constexpr int kLeastValueWidth = 300;

const HardwareCapabilities::Speed* offeredSpeed(const ServiceEdit& edit)
{
    if (!edit.offers())
        return nullptr;
    for (const HardwareCapabilities::Speed& speed : edit.offers()->speeds) {
        if (speed.name == edit.speed())
            return &speed;
    }
    return nullptr;
}

} // namespace

std::optional<PlannedChange> MoreSettings::removal(const ServiceEdit& edit)
{
    if (const std::optional<VLANRecord>& vlan = edit.source().vlan)
        return PlannedChange::RemoveVLAN{vlan->tag, vlan->name, vlan->bsdName};
    return edit.removeFromLocationChange();
}

bool MoreSettings::showsHardware(const ServiceEdit& edit)
{
    if (!edit.source().serviceID)
        return false;
    // A setting made on hardware that is gone can still be put back to automatic.
    return edit.offers().has_value() || !edit.source().hardware.isAutomatic();
}

bool MoreSettings::hasSpeeds(const ServiceEdit& edit)
{
    return (edit.offers() && !edit.offers()->speeds.isEmpty()) || !edit.speed().isEmpty();
}

QString MoreSettings::frameSizeNote(const ServiceEdit& edit)
{
    if (!edit.offers() || !edit.offers()->mtuRange)
        return {};
    const ClosedRange& range = *edit.offers()->mtuRange;
    return QString::number(range.lowerBound) + QStringLiteral("–")
        + QString::number(range.upperBound) + QStringLiteral(" on this ")
        + (edit.source().kind == RowSource::Kind::vlan ? QStringLiteral("VLAN")
                                                       : QStringLiteral("adapter"));
}

QList<QStringList> MoreSettings::duplexChoices(const ServiceEdit& edit)
{
    QList<QStringList> choices;
    if (const HardwareCapabilities::Speed* speed = offeredSpeed(edit))
        choices = speed->duplexes;
    if (!choices.contains(edit.duplex()))
        choices.prepend(edit.duplex());
    return choices;
}

QString MoreSettings::hardwareNote(const ServiceEdit& edit, qsizetype most)
{
    if (!edit.offers()) {
        return QStringLiteral("Not attached. What is set here can be put back to automatic: "
                              "empty the MTU")
            + (edit.speed().isEmpty() ? QStringLiteral(".")
                                      : QStringLiteral(" and choose Automatic."));
    }
    const HardwareCapabilities& offers = *edit.offers();
    const bool speed = offers.activeSpeed && *offers.activeSpeed != QLatin1String("autoselect")
        && *offers.activeSpeed != QLatin1String("none");
    if (!speed && !offers.activeMTU)
        return QStringLiteral("Not connected.");
    // The active media is the driver's text: quoted, so that it cannot reorder or break the
    // words around it, nor run the note (and the popover) off the screen.
    QString pattern = QStringLiteral("Running at ");
    if (speed)
        pattern += QStringLiteral("%1");
    if (speed && offers.activeMTU)
        pattern += QStringLiteral(", ");
    if (offers.activeMTU)
        pattern += QStringLiteral("MTU ") + QString::number(*offers.activeMTU);
    pattern += QLatin1Char('.');
    const QString media
        = speed ? (QStringList{*offers.activeSpeed} + offers.activeDuplex).join(u' ') : QString();
    return OutsideText::sentence(pattern, {media}, most);
}

QStringList MoreSettings::valueTitles(const ServiceEdit& edit)
{
    QStringList titles;
    if (edit.offers()) {
        for (const HardwareCapabilities::Speed& speed : edit.offers()->speeds) {
            titles.append(speed.name);
            for (const QStringList& duplex : speed.duplexes)
                titles.append(duplex.join(QStringLiteral(", ")));
        }
    }
    titles.append(edit.speed());
    titles.append(edit.duplex().join(QStringLiteral(", ")));
    return titles;
}

int MoreSettings::valueWidth(const QStringList& titles)
{
    // Measured the way the pickers are drawn: the grid's font, the style's chrome, each entry
    // as the picker shows it (a long one cut short).
    QComboBox probe;
    probe.setFont(Theme::font(12));
    QStringList measured;
    for (const QString& title : titles) {
        if (!title.isEmpty())
            measured.append(pickerEntry(title, probe.fontMetrics()));
    }
    if (measured.isEmpty())
        return kLeastValueWidth;
    probe.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    probe.addItems(measured);
    return qMax(kLeastValueWidth, int(std::ceil(probe.sizeHint().width())));
}
