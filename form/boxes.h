#pragma once

// The window's modal boxes as both windows show them (the message box and the error box: caption,
// text, note, icon and buttons), and the guard that runs a handler and shows what it throws in the
// error box. Each window maps a TBoxInfo onto its own toolkit's box.

#include <functional>
#include <span>
#include <string>
#include <string_view>

inline constexpr char SErrorBoxCaption[] = "Error";
inline constexpr char SErrorBoxNote[] = "Press OK to ignore the error and go on, or Abort to end the program.";
inline constexpr char SUnknownError[] = "Unknown error";

// The error's text as the error box shows it: with a full stop added when it lacks one.
std::string ErrorBoxText(std::string_view what);

enum TErrorAnswer { eaOk, eaAbort };

// A modal box as both windows show it; each window maps it onto its own toolkit's box. The
// buttons are the answers they give, left to right.
enum TBoxIcon { biNone, biInformation, biError };
struct TBoxInfo
{
    std::string_view Caption;
    std::string Text;
    // A line below the text; empty for none.
    std::string_view Note;
    TBoxIcon Icon = biNone;
    std::span<const TErrorAnswer> Buttons;
    // The button that Enter presses, and the answer of Escape and of the box's close button.
    TErrorAnswer DefaultButton = eaOk;
    TErrorAnswer EscapeAnswer = eaOk;
};

// A button's caption.
std::string_view ButtonCaption(TErrorAnswer button);

// The window's message box (SFormCaption, the text, OK), with the information icon when it says
// why a run wrote nothing.
TBoxInfo MessageBoxInfo(std::string text, bool information);

// The error box of a text as ErrorBoxText gives it: SErrorBoxCaption, the error icon, the text,
// SErrorBoxNote, OK and Abort; OK is the default, and Escape only closes the box: ending the
// program takes the Abort button itself.
TBoxInfo ErrorBoxInfo(std::string text);

// Runs a handler; whatever it throws is shown through errorBox (given the error box's text), and
// the answer returned: eaAbort ends the program with EXIT_FAILURE. eaOk when nothing was thrown.
TErrorAnswer RunGuarded(const std::function<void()>& handler,
                        const std::function<TErrorAnswer(const std::string& text)>& errorBox);
