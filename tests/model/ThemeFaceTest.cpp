/*
 * Tests for how ThemeFace picks a face name and builds fonts. faceNameFrom is driven by a fake
 * predicate that answers from a fixed list of installed families and records every family it is
 * asked about. fontInFace is checked for family, pixel size and weight, both with a face and
 * without one. The last test checks font and faceName against the real font database and the
 * rendered text widths.
 */
#include "model/ThemeFace.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>

#include <gtest/gtest.h>

namespace
{

// One lookup scenario: the families the predicate answers true for, the face expected back, and
// the exact families the predicate must be asked about, in order.
struct FaceCase {
    QStringList installed;
    std::optional<QString> face;
    QStringList asked;
};

TEST(ThemeFace, PrefersTheSpacedNameThenTheJoinedOne)
{
    // The spaced name is always asked first, and the joined name only when the spaced one is
    // missing. The last case shows the match is exact: a mono face and a longer lowercase name
    // count as nothing installed.
    const FaceCase cases[] = {
        {{}, std::nullopt, {"IBM Plex Sans", "IBMPlexSans"}},
        {{"IBMPlexSans"}, QStringLiteral("IBMPlexSans"), {"IBM Plex Sans", "IBMPlexSans"}},
        {{"IBM Plex Sans"}, QStringLiteral("IBM Plex Sans"), {"IBM Plex Sans"}},
        {{"IBMPlexSans", "IBM Plex Sans"}, QStringLiteral("IBM Plex Sans"), {"IBM Plex Sans"}},
        {{"IBM Plex Mono", "ibm plex sans x"}, std::nullopt, {"IBM Plex Sans", "IBMPlexSans"}},
    };
    for (const FaceCase& c : cases) {
        QStringList asked;
        // The predicate captures the local list by reference, so each query is recorded in the
        // order it arrives.
        const auto face = ThemeFace::faceNameFrom([&](const QString& family) {
            asked << family;
            return c.installed.contains(family);
        });
        // The installed list is streamed into the failure message so a failing row can be told
        // apart.
        EXPECT_EQ(face, c.face) << c.installed.join(", ").toStdString();
        EXPECT_EQ(asked, c.asked) << c.installed.join(", ").toStdString();
    }
}

TEST(ThemeFace, FallsBackToTheSystemFontAtTheAskedPixelSize)
{
    // With no face, the family comes from the application font, while size and weight still follow
    // the arguments, and the size is a pixel size.
    const QFont font = ThemeFace::fontInFace(std::nullopt, 10, QFont::DemiBold);
    EXPECT_EQ(font.family(), QGuiApplication::font().family());
    EXPECT_EQ(font.pixelSize(), 10);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
}

TEST(ThemeFace, SetsTheFaceAtTheAskedPixelSize)
{
    const QFont font = ThemeFace::fontInFace(QStringLiteral("IBM Plex Sans"), 12, QFont::Normal);
    EXPECT_EQ(font.family(), QStringLiteral("IBM Plex Sans"));
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(font.weight(), QFont::Normal);
}

// What the views draw with: the face this machine has (or the system's), at the asked size,
// and heavier when asked.
TEST(ThemeFace, TheThemeFontDrawsInTheFaceFoundAtTheAskedSize)
{
    // The test asks the real font database about the same two names that faceNameFrom tries, so
    // faceName must find a face exactly when either name is present.
    const bool hasFace = QFontDatabase::hasFamily(QStringLiteral("IBM Plex Sans"))
        || QFontDatabase::hasFamily(QStringLiteral("IBMPlexSans"));
    EXPECT_EQ(ThemeFace::faceName().has_value(), hasFace);
    const QString text = QStringLiteral("Kestrune");
    // At each size, the number passed to font must come out as the resolved pixel size. Bold must
    // be wider than regular, and regular must be wider than two sizes down; for 11 the comparison
    // is against 9.
    for (const int points : {11, 13, 20}) {
        const QFont font = ThemeFace::font(points);
        EXPECT_EQ(QFontInfo(font).pixelSize(), points);
        EXPECT_EQ(font.family(), ThemeFace::faceName().value_or(QGuiApplication::font().family()));
        EXPECT_GT(QFontMetricsF(ThemeFace::font(points, QFont::Bold)).horizontalAdvance(text),
            QFontMetricsF(font).horizontalAdvance(text))
            << points;
        EXPECT_GT(QFontMetricsF(font).horizontalAdvance(text),
            QFontMetricsF(ThemeFace::font(points - 2)).horizontalAdvance(text))
            << points;
    }
}

} // namespace
