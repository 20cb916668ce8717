// User defaults shared by processes, and values JSON has no form for.

#include "TempRoot.h"

#include "platform/UserDefaults.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using platform::UserDefaults;

namespace
{

constexpr int kKeysPerProcess = 150;

QString key(const QString& prefix, int i)
{
    return prefix + QString::number(i);
}

} // namespace

TEST(DefaultsFile, TwoProcessesKeepEachOthersKeys)
{
    TempRoot root;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString& prefix : {QStringLiteral("a."), QStringLiteral("b.")}) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-platform-helper"),
            {QStringLiteral("defaults-writer"), prefix, QString::number(kKeysPerProcess)});
        writers.push_back(std::move(process));
    }
    for (const auto& process : writers) {
        ASSERT_TRUE(process->waitForFinished(120000));
        ASSERT_EQ(process->exitCode(), 0);
    }
    UserDefaults defaults(root.defaultsPath());
    int lost = 0;
    for (const QString& prefix : {QStringLiteral("a."), QStringLiteral("b.")})
        for (int i = 0; i < kKeysPerProcess; ++i)
            lost += defaults.object(key(prefix, i)) != QVariant(i);
    EXPECT_EQ(lost, 0);
}

TEST(DefaultsFile, RealsWithoutAJSONFormKeepTheirType)
{
    TempRoot root;
    UserDefaults defaults(root.defaultsPath());
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* key;
        double value;
    } cases[] = {{"nan", std::numeric_limits<double>::quiet_NaN()}, {"inf", inf}, {"-inf", -inf},
        {"huge", 1e300}, {"whole", 3.0}, {"half", 0.5}};
    for (const auto& c : cases)
        defaults.set(QString::fromLatin1(c.key), c.value);
    for (const auto& c : cases) {
        const QVariant stored
            = UserDefaults(root.defaultsPath()).object(QString::fromLatin1(c.key));
        ASSERT_EQ(stored.typeId(), QMetaType::Double) << c.key;
        const double value = stored.toDouble();
        EXPECT_TRUE(std::isnan(c.value) ? std::isnan(value) : value == c.value) << c.key;
    }
}
