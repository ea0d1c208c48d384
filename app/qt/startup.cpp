#include "startup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include "handlers.h"

namespace {

constexpr char kNoDisplay[] = "korvaline-csv-to-obrivo-json: no display to open the window on; korvaline-ede2json "
                              "converts EDE files without one\n";

// A Wayland compositor is there (its socket, as WAYLAND_DISPLAY names it: a path, or a name in
// XDG_RUNTIME_DIR), there is no X display, no platform but Wayland's is asked for, and none of the
// toolkit's plugin folders holds a platform plugin for Wayland: the window could have opened, but
// the plugin that speaks Wayland (Debian's qt6-wayland) is missing. Asked when the toolkit has
// given up, so its own plugin folders (QT_PLUGIN_PATH, a qt.conf beside the program) are the ones
// searched.
std::string WaylandWithoutPlugin()
{
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty() || !qEnvironmentVariableIsEmpty("DISPLAY")) {
        return {};
    }
    // A platform asked for by name that is not Wayland's: the plugin would not be used.
    if (const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
        !platform.isEmpty() && !platform.contains(QStringLiteral("wayland"))) {
        return {};
    }
    std::filesystem::path socket = display.toStdString();
    if (socket.is_relative()) {
        const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtimeFolder.isEmpty()) {
            return {};
        }
        socket = std::filesystem::path(runtimeFolder.toStdString()) / socket;
    }
    std::error_code error;
    if (!std::filesystem::is_socket(socket, error)) {
        return {};
    }
    QStringList folders = QCoreApplication::libraryPaths();
    for (QString& folder : folders) {
        folder += QStringLiteral("/platforms");
    }
    if (const QString extra = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !extra.isEmpty()) {
        folders.append(extra);
    }
    for (const QString& folder : folders) {
        for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString(), error)) {
            if (entry.path().filename().string().starts_with("libqwayland")) {
                return {};
            }
        }
    }
    return std::string(kWindowProgramName) + ": no Qt platform plugin for the Wayland display " +
           display.toStdString() + " and no X display: install qt6-wayland, or start the program under X\n";
}

// The toolkit's messages held while the guard lives, with the category they were logged under.
struct HeldMessage
{
    QtMsgType Type;
    std::string Category;
    QString Text;
};

std::vector<HeldMessage>& HeldMessages()
{
    static std::vector<HeldMessage> held;
    return held;
}

void HoldOrFail(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        const std::string wayland = WaylandWithoutPlugin();
        std::fputs(wayland.empty() ? kNoDisplay : wayland.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(2);
    }
    HeldMessages().push_back({type, context.category != nullptr ? context.category : "", text});
}

} // namespace

std::optional<int> AnswerWithoutWindow(const std::vector<std::string>& arguments)
{
    const TStartRequest request = StartRequest(arguments);
    if (request == srWindow) {
        return std::nullopt;
    }
    const std::string answer =
        request == srHelp ? SWindowProgramHelp : std::string(kWindowProgramName) + " " KORVALINE_VERSION "\n";
    const bool written = std::fputs(answer.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? EXIT_SUCCESS : EXIT_FAILURE;
}

TDisplayGuard::TDisplayGuard() : FPrevious(qInstallMessageHandler(HoldOrFail)) {}

TDisplayGuard::~TDisplayGuard()
{
    qInstallMessageHandler(FPrevious);
    std::vector<HeldMessage> held;
    held.swap(HeldMessages());
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.Category.c_str());
        qt_message_output(message.Type, context, message.Text);
    }
}
