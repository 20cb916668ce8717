// The import sheet's preview and host filter, apart from its widgets.

#include "add/ImportProfileSheet.h"

#include "VLANKit/TextRules.h"
#include "shell/OutsideText.h"

QList<ImportProfileSheet::PreviewLine> ImportProfileSheet::preview(
    const Profile& profile, const QString& host)
{
    const Profile moved = profile.rehosted(TextRules::trimmedSpacesAndTabs(host));
    QList<PreviewLine> lines;
    for (qsizetype i = 0; i < profile.entries.size() && i < moved.entries.size(); ++i) {
        const ProfileEntry& entry = profile.entries[i];
        const ProfileEntry& after = moved.entries[i];
        if (entry.ip.mode != IPMode::manual || !entry.ip.address || !after.ip.address)
            continue;
        // Shown as the project holds them, escaped: a name may hold any character.
        lines.append({OutsideText::oneLine(entry.name), OutsideText::oneLine(*entry.ip.address),
            OutsideText::oneLine(*after.ip.address)});
    }
    return lines;
}

QString ImportProfileSheet::hostDigits(const QString& text)
{
    return TextRules::leadingNumerals(text, 3);
}
