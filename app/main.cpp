// Start-up: the application object, the one window, and the event loop until the window closes.

#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "startup.h"
#include "unit1.h"

int main(int argc, char* argv[])
{
    if (const std::optional<int> status =
            AnswerWithoutWindow(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc))) {
        return *status;
    }
    // Qt 6 always scales windows to the monitor's pixels per inch; keep fractional factors such as
    // 1.25 exact instead of rounding them to whole numbers.
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    std::optional<TDisplayGuard> displayGuard(std::in_place);
    QApplication Application(argc, argv);
    displayGuard.reset();
    QApplication::setApplicationName(QStringLiteral("korvaline-csv-to-obrivo-json"));
    QApplication::setDesktopFileName(QStringLiteral("korvaline-csv-to-obrivo-json"));

    TForm1 Form1;
    Form1.show();
    return QApplication::exec();
}
