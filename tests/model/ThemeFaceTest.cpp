#include "model/ThemeFace.h"

#include <QFontInfo>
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
    if (Theme::faceName())
        GTEST_SKIP() << "the shared face is installed here";
    const QFont font = Theme::font(10, QFont::DemiBold);
    EXPECT_EQ(font.family(), QGuiApplication::font().family());
    EXPECT_EQ(font.pixelSize(), 10);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
}

TEST(ThemeFace, UsesTheFaceWhenInstalled)
{
    const auto face = Theme::faceName();
    if (!face)
        GTEST_SKIP() << "the shared face is not installed here";
    const QFont font = Theme::font(12, QFont::Normal);
    EXPECT_EQ(QFontInfo(font).family(), *face);
    EXPECT_EQ(font.pixelSize(), 12);
}

} // namespace
