#pragma once
// Text helpers the editable rows share.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace RowText
{

// The pieces of `text` between any of the `separators` characters, empty pieces dropped.
QStringList splitAtAny(const QString& text, QStringView separators);

// Equality as Unicode text: canonically equivalent texts are equal.
bool sameText(const QString& a, const QString& b);
bool sameTexts(const QStringList& a, const QStringList& b);

} // namespace RowText
