#include "startup.h"

#include <cstdio>
#include <cstdlib>

#include <QString>

#include "form.h"

namespace {

constexpr char kNoDisplay[] = "korvaline-csv-to-obrivo-json: no display to open the window on; korvaline-ede2json "
                              "converts EDE files without one\n";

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
        std::fputs(kNoDisplay, stderr);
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
