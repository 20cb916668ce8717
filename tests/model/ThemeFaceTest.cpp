#include "model/ThemeFace.h"

#include <QGuiApplication>
#include <QStringList>

#include <gtest/gtest.h>

namespace
{

struct FaceCase {
    QStringList installed;
    std::optional<QString> face;
    QStringList asked;
};

TEST(ThemeFace, PrefersTheSpacedNameThenTheJoinedOne)
{
    const FaceCase cases[] = {
        {{}, std::nullopt, {"IBM Plex Sans", "IBMPlexSans"}},
        {{"IBMPlexSans"}, QStringLiteral("IBMPlexSans"), {"IBM Plex Sans", "IBMPlexSans"}},
        {{"IBM Plex Sans"}, QStringLiteral("IBM Plex Sans"), {"IBM Plex Sans"}},
        {{"IBMPlexSans", "IBM Plex Sans"}, QStringLiteral("IBM Plex Sans"), {"IBM Plex Sans"}},
        {{"IBM Plex Mono", "ibm plex sans x"}, std::nullopt, {"IBM Plex Sans", "IBMPlexSans"}},
    };
    for (const FaceCase& c : cases) {
        QStringList asked;
        const auto face = Theme::faceNameFrom([&](const QString& family) {
            asked << family;
            return c.installed.contains(family);
        });
        EXPECT_EQ(face, c.face) << c.installed.join(", ").toStdString();
        EXPECT_EQ(asked, c.asked) << c.installed.join(", ").toStdString();
    }
}

TEST(ThemeFace, FallsBackToTheSystemFontAtTheAskedPixelSize)
{
    const QFont font = Theme::fontInFace(std::nullopt, 10, QFont::DemiBold);
    EXPECT_EQ(font.family(), QGuiApplication::font().family());
    EXPECT_EQ(font.pixelSize(), 10);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
}

TEST(ThemeFace, SetsTheFaceAtTheAskedPixelSize)
{
    const QFont font = Theme::fontInFace(QStringLiteral("IBM Plex Sans"), 12, QFont::Normal);
    EXPECT_EQ(font.family(), QStringLiteral("IBM Plex Sans"));
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(font.weight(), QFont::Normal);
}

TEST(ThemeFace, TheThemeFontIsSetInTheFaceFoundHere)
{
    EXPECT_EQ(Theme::font(13, QFont::Bold), Theme::fontInFace(Theme::faceName(), 13, QFont::Bold));
}

} // namespace
