// The user's defaults and the machine's preferences reached through symbolic links (a synced
// folder, a dotfiles setup): what the model writes lands in the files the links lead to, and
// the links stay.

#include "ModelTestSupport.h"
#include "model/AppModel.h"
#include "model/InternetMemory.h"
#include "model/ServiceEdit.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{

class AppModelLinkedFiles : public ::testing::Test
{
protected:
    // The folder the links lead to, beside the system root and the defaults file.
    QString synced() const
    {
        return QFileInfo(machine.temp.defaultsPath()).absolutePath() + QStringLiteral("/synced");
    }

    // `path` becomes a relative link to `name` in the synced folder, taking along what the file
    // held.
    void linkIntoSynced(const QString& path, const QString& name, const QByteArray& via) const
    {
        ASSERT_TRUE(QDir().mkpath(synced()));
        if (QFileInfo::exists(path)) {
            ASSERT_TRUE(QFile::rename(path, synced() + u'/' + name));
        }
        ASSERT_EQ(::symlink(via.constData(), QFile::encodeName(path).constData()), 0);
    }

    static QByteArray linkText(const QString& path)
    {
        char buffer[4096];
        const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
        return n > 0 ? QByteArray(buffer, n) : QByteArray();
    }

    ModelRoot machine;
};

} // namespace

TEST_F(AppModelLinkedFiles, AnInternetTickGoesToTheDefaultsTheLinkLeadsTo)
{
    const QString defaults = machine.temp.defaultsPath();
    linkIntoSynced(defaults, QStringLiteral("kestrune.json"), "synced/kestrune.json");
    platform::UserDefaults(synced() + QStringLiteral("/kestrune.json"))
        .set(QStringLiteral("set.elsewhere"), true);
    AppModel model;
    model.reload();
    const ServiceRecord ethernet = model.serviceOrder().first();
    const bool ticked = model.internetServiceIDs().contains(ethernet.serviceID);

    model.toggleInternet(ethernet);

    EXPECT_EQ(linkText(defaults), "synced/kestrune.json");
    platform::UserDefaults target(synced() + QStringLiteral("/kestrune.json"));
    EXPECT_TRUE(InternetMemory::holds(model.internetMarks(), QStringLiteral("Automatic"), target));
    EXPECT_EQ(target.object(QStringLiteral("set.elsewhere")), QVariant(true));
    // A second start reads the tick back through the link.
    AppModel again;
    again.reload();
    EXPECT_NE(again.internetServiceIDs().contains(ethernet.serviceID), ticked);
}

TEST_F(AppModelLinkedFiles, ASavedRowGoesToThePreferencesTheLinkLeadsTo)
{
    ModelRoot::addVLANs({10});
    const QString preferences = machine.temp.file(QStringLiteral("preferences.json"));
    linkIntoSynced(preferences, QStringLiteral("network.json"), "../synced/network.json");
    AppModel model;
    model.reload();
    ASSERT_EQ(model.vlanRows().size(), 1);
    ServiceEditPtr row = model.vlanRows().first();
    row->setName(QStringLiteral("10 - Lights"));

    RowReloads reloads(model);
    model.apply(model.allChanges());
    ASSERT_TRUE(model.result());
    ASSERT_TRUE(model.result()->succeeded) << model.result()->message.toStdString();
    ASSERT_TRUE(reloads.wait(2000));

    EXPECT_EQ(linkText(preferences), "../synced/network.json");
    QFile target(synced() + QStringLiteral("/network.json"));
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_TRUE(target.readAll().contains("10 - Lights"));
    // The machine as the platform's own tool and a fresh read see it.
    QProcess show;
    show.start(QStringLiteral(KESTRUNE_BIN_DIR "/kestrune-system"), {QStringLiteral("show")});
    ASSERT_TRUE(show.waitForFinished(10000));
    EXPECT_TRUE(show.readAllStandardOutput().contains("10 - Lights"));
    EXPECT_TRUE(model.vlanRows().first()->source().name.startsWith(QStringLiteral("10 - Lights")));
    // And the next write, with the picture read through the link, is not stale.
    model.vlanRows().first()->setName(QStringLiteral("10 - Sound"));
    model.apply(model.allChanges());
    ASSERT_TRUE(model.result());
    EXPECT_TRUE(model.result()->succeeded) << model.result()->message.toStdString();
    EXPECT_EQ(linkText(preferences), "../synced/network.json");
}
