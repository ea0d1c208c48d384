/*
 * Builds the contents of the message and error boxes, and turns whatever a handler throws into an
 * error box and its answer. Both of RunGuarded's catch paths pass through ErrorBoxText, while
 * ErrorBoxInfo takes its text as it comes.
 */
#include "boxes.h"

#include <exception>
#include <utility>

#include "layout.h"

std::string ErrorBoxText(std::string_view what)
{
    std::string text(what);
    // The empty test must come first: back() on an empty string is undefined. An empty text
    // becomes ".".
    if (text.empty() || text.back() != '.') {
        text += '.';
    }
    return text;
}

TErrorAnswer RunGuarded(const std::function<void()>& handler,
                        const std::function<TErrorAnswer(const std::string& text)>& errorBox)
{
    try {
        handler();
    } catch (const std::exception& error) {
        return errorBox(ErrorBoxText(error.what()));
    } catch (...) {
        return errorBox(ErrorBoxText(SUnknownError));
    }
    return eaOk;
}

namespace {

// Buttons is a span that only points at these arrays, so they need static storage to outlive the
// box.
constexpr TErrorAnswer kOkOnly[] = {eaOk};
constexpr TErrorAnswer kOkAndAbort[] = {eaOk, eaAbort};

} // namespace

std::string_view ButtonCaption(TErrorAnswer button)
{
    return button == eaAbort ? "Abort" : "OK";
}

TBoxInfo MessageBoxInfo(std::string text, bool information)
{
    return {SFormCaption, std::move(text), {}, information ? biInformation : biNone, kOkOnly, eaOk, eaOk};
}

TBoxInfo ErrorBoxInfo(std::string text)
{
    return {SErrorBoxCaption, std::move(text), SErrorBoxNote, biError, kOkAndAbort, eaOk, eaOk};
}
