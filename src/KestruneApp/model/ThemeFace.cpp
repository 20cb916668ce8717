#include "model/ThemeFace.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

namespace ThemeFace
{

namespace
{

// A face counts only when the font system resolves the name at 12 points to that very
// family, not to a substitute it falls back on.
bool platformHasFont(const QString& family)
{
    if (!QFontDatabase::hasFamily(family))
        return false;
    QFont probe(family);
    probe.setPixelSize(12);
    return QFontInfo(probe).family().compare(family, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<QString> faceNameFrom(const std::function<bool(const QString& family)>& hasFont)
{
    for (const QString& name : {QStringLiteral("IBM Plex Sans"), QStringLiteral("IBMPlexSans")}) {
        if (hasFont(name))
            return name;
    }
    return std::nullopt;
}

std::optional<QString> faceName()
{
    // A function-local static is initialised once, even when first asked from two threads.
    static const std::optional<QString> face = faceNameFrom(platformHasFont);
    return face;
}

QFont font(int points, QFont::Weight weight)
{
    return fontInFace(faceName(), points, weight);
}

QFont fontInFace(const std::optional<QString>& face, int points, QFont::Weight weight)
{
    QFont result = QGuiApplication::font();
    if (face)
        result = QFont(*face);
    result.setPixelSize(points);
    result.setWeight(weight);
    return result;
}

} // namespace ThemeFace
