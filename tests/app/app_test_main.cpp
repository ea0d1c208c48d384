// Runs the window tests headless: without a platform named, Qt's offscreen platform draws the
// windows in memory, on the large screen the build describes.

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", KORVALINE_OFFSCREEN_PLATFORM);
    }
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
