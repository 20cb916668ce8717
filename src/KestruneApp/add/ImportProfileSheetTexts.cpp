// The import sheet's preview and host filter, apart from its widgets.

#include "add/ImportProfileSheet.h"

#include "VLANKit/TextRules.h"

QList<ImportProfileSheet::PreviewLine> ImportProfileSheet::preview(
    const Profile& profile, const QString& host)
{
    // Spaces and tabs around the typed host are trimmed before re-hosting, matching how refresh
    // decides whether a host is chosen.
    const Profile moved = profile.rehosted(TextRules::trimmedSpacesAndTabs(host));
    QList<PreviewLine> lines;
    // Entries are paired by position, and the loop stops at the end of the shorter list.
    for (qsizetype i = 0; i < profile.entries.size() && i < moved.entries.size(); ++i) {
        const ProfileEntry& entry = profile.entries[i];
        const ProfileEntry& after = moved.entries[i];
        // Only Manual entries with an address both before and after the move make a line.
        if (entry.ip.mode != IPMode::manual || !entry.ip.address || !after.ip.address)
            continue;
        // As the project holds them: the list shows each on one line, escaped once.
        lines.append({entry.name, *entry.ip.address, *after.ip.address});
    }
    return lines;
}

LineList::Style ImportProfileSheet::previewStyle()
{
    LineList::Style style;
    style.points = 11;
    style.margin = 20;
    style.spacing = 4;
    // These match ImportPreviewList's kMargin, kSpacing, kNameWidth, kGap and kMaximumHeight.
    style.nameWidth = 190;
    style.nameGap = 8;
    style.trailTint = Theme::Colour::primary;
    style.trailSymbol = QStringLiteral("arrow.right");
    style.maximumHeight = 220;
    return style;
}

QList<LineList::Line> ImportProfileSheet::previewLines(
    const QList<PreviewLine>& lines, bool hostChosen)
{
    QList<LineList::Line> shown;
    shown.reserve(lines.size());
    for (const PreviewLine& line : lines) {
        LineList::Line next;
        next.name = line.name;
        next.text = line.before;
        next.tint = Theme::Colour::secondary;
        next.struck = hostChosen;
        // Without a host, a line shows its current address plain, with no trail.
        if (hostChosen)
            next.trail = line.after;
        shown.append(next);
    }
    return shown;
}

QString ImportProfileSheet::hostDigits(const QString& text)
{
    // The cap of three is passed to TextRules::leadingNumerals, which does the filtering.
    return TextRules::leadingNumerals(text, 3);
}
