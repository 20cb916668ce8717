#include "shell/OutsideText.h"

#include "VLANKit/TextRules.h"

#include <QFontMetrics>

namespace
{

const QString kEllipsis = QStringLiteral("…");

// The number of code units of the character at `at`: a surrogate pair is never split.
qsizetype characterSize(QStringView text, qsizetype at)
{
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2
                                                                                               : 1;
}

// The longest start of `text` whose escaped form, with "…" after it, fits kMostCharacters,
// escaped, then "…". Character by character, so the work is bounded by what is kept.
QString cut(QStringView text)
{
    const qsizetype room = OutsideText::kMostCharacters - kEllipsis.size();
    QString kept;
    kept.reserve(room);
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype size = characterSize(text, at);
        const QString shown = TextRules::escapedControlCharacters(text.mid(at, size).toString());
        if (kept.size() + shown.size() > room)
            break;
        kept += shown;
        at += size;
    }
    return kept + kEllipsis;
}

} // namespace

namespace OutsideText
{

QString oneLine(const QString& text)
{
    if (text.size() <= kMostCharacters) {
        QString shown = TextRules::escapedControlCharacters(text);
        if (shown.size() <= kMostCharacters)
            return shown;
    }
    return cut(text);
}

QString elided(const QString& text, const QFontMetrics& metrics, int room)
{
    return metrics.elidedText(oneLine(text), Qt::ElideRight, room);
}

QStringList lines(const QString& text)
{
    QStringList result;
    qsizetype start = 0;
    while (result.size() < kMostLines) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const QStringView line = QStringView(text).mid(start, end < 0 ? -1 : end - start);
        if (line.size() <= kMostCharacters) {
            result.append(line.toString());
        } else {
            qsizetype kept = kMostCharacters - kEllipsis.size();
            if (line[kept - 1].isHighSurrogate())
                --kept;
            result.append(line.first(kept).toString() + kEllipsis);
        }
        if (end < 0)
            return result;
        start = end + 1;
    }
    result.append(kEllipsis);
    return result;
}

} // namespace OutsideText
