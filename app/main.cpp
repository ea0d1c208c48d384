// Start-up: the application object, the one window, and the event loop until the window closes.

#include <QApplication>

#include "unit1.h"

int main(int argc, char* argv[])
{
    // Qt 6 always scales windows to the monitor's pixels per inch; keep fractional factors such as
    // 1.25 exact instead of rounding them to whole numbers.
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication Application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korvaline-csv-to-obrivo-json"));
    QApplication::setDesktopFileName(QStringLiteral("korvaline-csv-to-obrivo-json"));

    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
