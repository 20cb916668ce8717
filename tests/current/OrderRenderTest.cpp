// The render proof's "order" and "reorder" surfaces, drawn by the built program in both
// appearances on a machine with VLANs ranked above the internet path: each picture is written
// and the layout audit finds nothing cut short or at the edge.

#include "../model/ModelTestSupport.h"
#include "model/AppModel.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

TEST(OrderRender, TheSheetAndTheConfirmationDrawCleanInBothAppearances)
{
    ModelRoot machine;
    ModelRoot::addVLANs({10, 20, 3000});
    QStringList order;
    {
        AppModel model;
        model.reload();
        for (const ServiceRecord& service : model.serviceOrder())
            order.prepend(service.serviceID); // the VLANs on top
    }
    ModelRoot::write([&](VLANStore& store) { store.setServiceOrder(order); });

    const QString program = QStringLiteral(KESTRUNE_BIN_DIR "/kestrune");
    ASSERT_TRUE(QFileInfo::exists(program)) << "build the kestrune target first";
    for (const char* surface : {"order", "reorder"}) {
        for (const char* appearance : {"dark", "light"}) {
            const QString out = machine.temp.path() + QLatin1Char('/') + QLatin1String(surface)
                + QLatin1Char('-') + QLatin1String(appearance) + QStringLiteral(".png");
            QProcess process;
            process.start(program,
                {QStringLiteral("--no-care"), QStringLiteral("--render"),
                    QString::fromLatin1(surface), out, QStringLiteral("--appearance"),
                    QString::fromLatin1(appearance)});
            ASSERT_TRUE(process.waitForFinished(60000));
            const QString said = QString::fromUtf8(process.readAllStandardOutput());
            EXPECT_EQ(process.exitCode(), 0) << surface << ' ' << appearance << '\n'
                                             << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("0 cut short, 0 at the edge")));
            EXPECT_TRUE(said.contains(QStringLiteral("3 VLANs are ranked above")));
            EXPECT_FALSE(QImage(out).isNull()) << surface;
        }
    }
}
