// The top of the generation range, and the generation a reset finds in a damaged file: no
// commit or reset writes a generation its readers refuse, and none goes backwards.

#include "PlatformTestSupport.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

using namespace platform;
using platformtest::readFile;
using platformtest::writableSession;
using platformtest::writeFile;

namespace
{

constexpr qint64 kTop = std::numeric_limits<qint64>::max();

QString preferencesPath(const TempRoot& root)
{
    return root.file(QStringLiteral("preferences.json"));
}

// The machine's preferences with `generation` written in place of the sample's.
void setGeneration(const TempRoot& root, const QByteArray& generation)
{
    ASSERT_FALSE(SystemRoot().ensureMachine());
    QByteArray bytes = readFile(preferencesPath(root));
    const QByteArray head = "\"Generation\": 1,";
    ASSERT_TRUE(bytes.contains(head));
    bytes.replace(head, QByteArray("\"Generation\": " + generation + ','));
    ASSERT_TRUE(writeFile(preferencesPath(root), bytes));
}

qint64 writtenGeneration(const TempRoot& root)
{
    return QJsonDocument::fromJson(readFile(preferencesPath(root)))
        .object()
        .value(QStringLiteral("Generation"))
        .toInteger(-1);
}

} // namespace

TEST(GenerationRange, ACommitAfterTheLastReadableGenerationIsRefusedAndWritesNothing)
{
    TempRoot root;
    setGeneration(root, QByteArray::number(kTop - 1));
    const QByteArray before = readFile(preferencesPath(root));
    const auto session = writableSession();
    ASSERT_TRUE(session) << errorString(error()).toStdString();
    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(session), QStringLiteral("Mine")));

    EXPECT_FALSE(preferencesCommitChanges(session));
    EXPECT_EQ(error(), kStatusFailed);
    EXPECT_TRUE(errorString(error()).contains(QString::number(kTop - 1)))
        << errorString(error()).toStdString();
    EXPECT_EQ(readFile(preferencesPath(root)), before);
    EXPECT_TRUE(writableSession());
}

// Reset starts again from the clock there, which every reader takes, and the session that
// held the last generation is stale.
TEST(GenerationRange, AResetAtTheLastReadableGenerationWritesOneThatReads)
{
    TempRoot root;
    setGeneration(root, QByteArray::number(kTop - 1));
    const auto before = writableSession();
    ASSERT_TRUE(before);

    ASSERT_FALSE(SystemRoot().reset());
    const qint64 generation = writtenGeneration(root);
    EXPECT_GE(generation, QDateTime::currentMSecsSinceEpoch() * 1000 - 60'000'000);
    EXPECT_LT(generation, kTop - 1);
    EXPECT_TRUE(writableSession()) << errorString(error()).toStdString();
    ASSERT_TRUE(networkSetSetName(networkSetCopyCurrent(before), QStringLiteral("Mine")));
    EXPECT_FALSE(preferencesCommitChanges(before));
    EXPECT_EQ(error(), kStatusStale);
}

namespace
{

struct Damaged {
    const char* name;
    const char* generation; // as written in a file that cannot be read
    qint64 least; // the reset's generation is after it; -1: at the clock
};

class DamagedGeneration : public ::testing::TestWithParam<Damaged>
{
};

} // namespace

// A number is read whole or not at all: its first digits would be an older generation, and
// one no reader takes was never held by a session.
TEST_P(DamagedGeneration, IsReadWholeByAReset)
{
    TempRoot root;
    ASSERT_FALSE(SystemRoot().ensureMachine());
    ASSERT_TRUE(writeFile(preferencesPath(root),
        QByteArrayLiteral("{\"Generation\": ") + GetParam().generation + ", broken"));
    const qint64 clock = QDateTime::currentMSecsSinceEpoch() * 1000;

    ASSERT_FALSE(SystemRoot().reset());
    const qint64 generation = writtenGeneration(root);
    if (GetParam().least >= 0) {
        EXPECT_GT(generation, GetParam().least);
    } else {
        EXPECT_GE(generation, clock);
        EXPECT_LT(generation, clock + 60'000'000);
    }
    EXPECT_TRUE(writableSession()) << errorString(error()).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Platform, DamagedGeneration,
    ::testing::Values(Damaged{"NineteenDigits", "1000000000000000000", 1000000000000000000},
        Damaged{"TheLastReadable", "9223372036854775806", -1},
        Damaged{"BeyondEveryReader", "1234567890123456789012345", -1},
        Damaged{"Exponent", "1e18", 1000000000000000000}),
    [](const auto& info) { return std::string(info.param.name); });
