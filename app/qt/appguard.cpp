/*
 * Turns plain box descriptions into message boxes and maps the pressed button back to an answer.
 * RunBox does both, the error functions give it their box, and EndOnAbort acts on the answer. The
 * box runs through Prompts(), so an object set with SetPrompts can answer in place of a person.
 */
#include "appguard.h"

#include <cstdlib>
#include <string>

#include <QApplication>
#include <QFileDialog>

namespace {

TPrompts* CurrentPrompts = nullptr;

} // namespace

std::optional<QString> TPrompts::RunFileDialog(QFileDialog& dialog)
{
    // An accepted dialog with nothing selected counts as cancelled, which also keeps constFirst()
    // off an empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

QMessageBox::StandardButton TPrompts::RunMessageBox(QMessageBox& box)
{
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

TPrompts& Prompts()
{
    static TPrompts modal;
    return CurrentPrompts != nullptr ? *CurrentPrompts : modal;
}

void SetPrompts(TPrompts* value)
{
    CurrentPrompts = value;
}

namespace {

QMessageBox::StandardButton StandardButton(TErrorAnswer button)
{
    return button == eaAbort ? QMessageBox::Abort : QMessageBox::Ok;
}

QMessageBox::Icon BoxIcon(TBoxIcon icon)
{
    switch (icon) {
    case biInformation:
        return QMessageBox::Information;
    case biError:
        return QMessageBox::Critical;
    case biNone:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

TErrorAnswer RunBox(const TBoxInfo& info, QWidget* parent)
{
    QMessageBox::StandardButtons buttons;
    for (TErrorAnswer button : info.Buttons) {
        buttons |= StandardButton(button);
    }
    QMessageBox box(BoxIcon(info.Icon),
                    QString::fromUtf8(info.Caption.data(), static_cast<qsizetype>(info.Caption.size())),
                    QString::fromStdString(info.Text), buttons, parent);
    if (!info.Note.empty()) {
        box.setInformativeText(QString::fromUtf8(info.Note.data(), static_cast<qsizetype>(info.Note.size())));
    }
    // Both calls look the button up among those already in the box, so they come after the
    // constructor has added them.
    box.setDefaultButton(StandardButton(info.DefaultButton));
    box.setEscapeButton(StandardButton(info.EscapeAnswer));
    const QMessageBox::StandardButton pressed = Prompts().RunMessageBox(box);
    for (TErrorAnswer button : info.Buttons) {
        if (pressed == StandardButton(button)) {
            return button;
        }
    }
    // A result that matches none of the listed buttons, such as NoButton from a replaced prompt,
    // counts as the escape answer.
    return info.EscapeAnswer;
}

namespace {

// The error box for a text as ErrorBoxText gives it; the answer says whether the program goes on.
TErrorAnswer ShowErrorBox(const std::string& text)
{
    return RunBox(ErrorBoxInfo(text), QApplication::activeWindow());
}

void EndOnAbort(TErrorAnswer answer)
{
    if (answer == eaAbort) {
        QCoreApplication::exit(EXIT_FAILURE);
    }
}

} // namespace

void ShowHandlerError(std::string_view what)
{
    EndOnAbort(ShowErrorBox(ErrorBoxText(what)));
}

void RunGuarded(const std::function<void()>& handler)
{
    // ShowErrorBox goes in as a callback, and the answer that comes back meets the same exit check
    // as in ShowHandlerError.
    EndOnAbort(RunGuarded(handler, ShowErrorBox));
}
