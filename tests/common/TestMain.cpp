#include "TestMain.h"

#include <QApplication>
#include <QtGlobal>

#include <gtest/gtest.h>

// Every test binary runs with an application object, so that timers, the event loop,
// fonts and widgets work; the offscreen platform keeps it headless.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepareSuite();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
