#pragma once

// The application's guard on Windows. Every handler of the window runs through it, so no exception
// ever crosses the system's dispatch of a message: what escapes a handler is shown in the error
// box, where OK goes on with the window as the handler left it and Abort ends the program with a
// failure exit code. The boxes and the open-file dialog are asked through TPrompts.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "boxes.h"

// The modal questions of the window. The default runs each dialog or box modally; tests put their
// own answers in place, so nothing waits for a person.
class TPrompts
{
public:
    virtual ~TPrompts() = default;
    // The open-file dialog over owner, starting from lastName (UTF-8, may be empty): the
    // confirmed name, or none when the user cancelled.
    virtual std::optional<std::string> RunFileDialog(HWND owner, const std::string& lastName);
    // A message box with text and an OK button.
    virtual void RunMessageBox(HWND owner, const std::string& text);
    // The same box with the information icon: why a run wrote nothing.
    virtual void RunInformationBox(HWND owner, const std::string& text);
    // The error box: the error's text, the note, and the buttons OK and Abort.
    virtual TErrorAnswer RunErrorBox(HWND owner, const std::string& text);
};

// The prompts in use; SetPrompts(nullptr) brings back the modal default.
TPrompts& Prompts();
void SetPrompts(TPrompts* value);

// Runs handler; whatever it throws is shown in the error box over owner, after shown has been
// given the box's text. On Abort the message loop is asked to end with EXIT_FAILURE. Returns the
// box's answer, eaOk when nothing was thrown.
TErrorAnswer RunGuarded(HWND owner, const std::function<void()>& handler,
                        const std::function<void(const std::string& text)>& shown);
