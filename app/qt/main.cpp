// Start-up: the application object, the one window, and the event loop until the window closes.

#include <optional>
#include <string>
#include <vector>

#include <QApplication>

#include "appguard.h"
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
    QApplication application(argc, argv);
    displayGuard.reset();
    QApplication::setApplicationName(QStringLiteral("korvaline-csv-to-obrivo-json"));
    QApplication::setDesktopFileName(QStringLiteral("korvaline-csv-to-obrivo-json"));

    TForm1 Form1;
    Form1.show();
    // A file given to the program ("Open with", a file manager's double-click) is chosen as if
    // dropped on the window. The toolkit has taken its own options out of the arguments (out of
    // argv too). On POSIX a path is argv's own bytes: a name that is not valid UTF-8 has no
    // QString that names its file. Windows gives the arguments in UTF-16, which the toolkit reads.
#if defined(Q_OS_WIN)
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1)) {
        arguments.push_back(argument.toUtf8().toStdString());
    }
#else
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
#endif
    if (const std::vector<std::string> paths = PathArguments(arguments); !paths.empty()) {
        RunGuarded([&Form1, &paths] { Form1.FormDropFiles(&Form1, paths); });
    }
    return QApplication::exec();
}
