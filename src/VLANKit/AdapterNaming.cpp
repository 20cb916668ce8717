/*
 * Derives an adapter's short label, adds it to or removes it from VLAN names as a trailing
 * parenthesised suffix, and refuses renames that would give two adapters one label. Both compose
 * and labelClash rest on label; stripped removes only a suffix naming a label in the given set, so
 * other parentheses stay.
 */
#include "VLANKit/AdapterNaming.h"

#include "VLANKit/TextRules.h"

namespace AdapterNaming
{

QString label(const AdapterRecord& adapter)
{
    if (adapter.isNamed()) {
        // Empty pieces are skipped: "Control  Room" gives "Control", and a name of spaces only
        // falls back to the BSD name.
        const QStringList words = adapter.serviceName->split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty())
            return words.first();
    }
    return adapter.bsdName;
}

QString label(const AdapterRecord& adapter, const QString& newName)
{
    // Labels a copy so the caller's record is unchanged.
    AdapterRecord renamed = adapter;
    renamed.serviceName = TextRules::trimmedWhitespaceAndNewlines(newName);
    return label(renamed);
}

QString stripped(const QString& name, const QSet<QString>& knownLabels)
{
    const QString trimmed = TextRules::trimmedWhitespace(name);
    // "1010 - Control (DONGLE)" with DONGLE known gives "1010 - Control"; only the last "(" is
    // considered.
    if (!trimmed.endsWith(u')'))
        return trimmed;
    const qsizetype open = trimmed.lastIndexOf(u'(');
    if (open < 0)
        return trimmed;
    // The text between the last "(" and the closing ")", one character shorter at each end.
    const QString inside = trimmed.mid(open + 1, trimmed.size() - open - 2);
    if (!knownLabels.contains(inside))
        return trimmed;
    return TextRules::trimmedWhitespace(trimmed.left(open));
}

QString compose(const QString& name, const QString& label, const QSet<QString>& knownLabels)
{
    const QString base = stripped(name, knownLabels);
    if (label.isEmpty())
        return base;
    return base % QStringLiteral(" (") % label % u')';
}

std::optional<QString> labelClash(const AdapterRecord& adapter, const QString& newName,
    const QList<AdapterRecord>& adapters, const QHash<QString, QString>& newNames)
{
    const QString wanted = label(adapter, newName);
    for (const AdapterRecord& other : adapters) {
        // The adapter being renamed never clashes with itself.
        if (other.bsdName == adapter.bsdName)
            continue;
        const auto renamed = newNames.constFind(other.bsdName);
        // A new name pending for the other adapter overrides its current label.
        const QString taken = renamed == newNames.cend() ? label(other) : label(other, *renamed);
        // Letter case is ignored; the first clash found is the one reported.
        if (!TextRules::equalsIgnoringCase(taken, wanted))
            continue;
        return QStringLiteral("VLAN names already end in \u201C")
            % TextRules::quotedInSentence(taken) % QStringLiteral("\u201D for ")
            % TextRules::quotedInSentence(other.bsdName)
            % QStringLiteral(". Give this adapter a name with another first word.");
    }
    return std::nullopt;
}

} // namespace AdapterNaming
