#pragma once

// The application's guard. Every event handler of the window runs through it, so no exception
// ever crosses the toolkit's event dispatch: what escapes a handler is shown in the error box,
// where OK goes on with the window as the handler left it and Abort ends the program with a
// failure exit code.

#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include <QMessageBox>
#include <QString>

#include "boxes.h"

class QFileDialog;
class QWidget;

// The modal questions of the application. The default runs each dialog or box modally; tests put
// their own answers in place, so nothing waits for a person.
class TPrompts
{
public:
    virtual ~TPrompts() = default;
    // The confirmed name, or none when the user cancelled.
    virtual std::optional<QString> RunFileDialog(QFileDialog& dialog);
    // The button that closed the box.
    virtual QMessageBox::StandardButton RunMessageBox(QMessageBox& box);
};

// The prompts in use; SetPrompts(nullptr) brings back the modal default.
TPrompts& Prompts();
void SetPrompts(TPrompts* value);

// Shows a box described by form/ over parent through Prompts(): the answer of the button that
// closed it.
TErrorAnswer RunBox(const TBoxInfo& info, QWidget* parent);

// Shows the error box (SErrorBoxCaption, the error's text as ErrorBoxText gives it, SErrorBoxNote,
// OK and Abort) for an error that escaped a handler; on Abort the event loop ends with
// EXIT_FAILURE, which is the program's exit code.
void ShowHandlerError(std::string_view what);

// Runs handler and shows whatever it throws in the error box.
void RunGuarded(const std::function<void()>& handler);

// A slot for connect(): runs handler through the guard, whatever the signal's arguments.
template <typename THandler> auto Guarded(THandler handler)
{
    return [handler = std::move(handler)]() { RunGuarded(handler); };
}
