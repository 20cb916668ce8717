// The adapter sheet's name preview, apart from its widgets.

#include "add/RenameAdapterSheet.h"

#include "VLANKit/TextRules.h"

QString RenameAdapterSheet::previewLabel(const QString& typedName, const QString& bsdName)
{
    // Only the space separates words here: a tab inside the name stays part of the word.
    const QStringList words = TextRules::trimmedWhitespaceAndNewlines(typedName).split(
        QLatin1Char(' '), Qt::SkipEmptyParts);
    return words.isEmpty() ? bsdName : words.constFirst();
}
