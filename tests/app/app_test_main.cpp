// Runs the window tests headless: without a display named, Qt's offscreen platform draws the
// windows in memory.

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication Application(argc, argv);
    return RUN_ALL_TESTS();
}
