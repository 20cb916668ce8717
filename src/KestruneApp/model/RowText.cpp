/*
 * Splits text at any of a set of separator characters, and compares texts, or lists of texts
 * pairwise in order, as Unicode. Normalization to NFD happens only when a non-ASCII character is
 * present.
 */
#include "model/RowText.h"

namespace RowText
{

namespace
{

bool isAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QStringList splitAtAny(const QString& text, QStringView separators)
{
    QStringList pieces;
    qsizetype start = 0;
    // The loop runs one past the end so that the last piece is flushed; e.g. "a,,b," with
    // separator "," gives "a" and "b", since each empty piece fails i > start.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !separators.contains(text.at(i)))
            continue;
        if (i > start)
            pieces.append(text.mid(start, i - start));
        start = i + 1;
    }
    return pieces;
}

bool sameText(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    // Two different ASCII texts are never equivalent; the common case stays cheap.
    if (isAscii(a) && isAscii(b))
        return false;
    return a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

bool sameTexts(const QStringList& a, const QStringList& b)
{
    // Lists of different lengths are unequal; otherwise items compare in order, so the same texts
    // in another order differ.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!sameText(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

} // namespace RowText
