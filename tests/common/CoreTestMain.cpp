#include <QCoreApplication>

#include <gtest/gtest.h>

// The platform and VLANKit suites need timers, the event loop and file watching, and nothing
// of the widgets.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
