#include "appguard.h"

#include <cstdlib>
#include <string>

#include <QApplication>
#include <QFileDialog>

namespace {

TPrompts* CurrentPrompts = nullptr;

} // namespace

std::optional<QString> TPrompts::RunFileDialog(QFileDialog& Dialog)
{
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return Dialog.selectedFiles().constFirst();
}

QMessageBox::StandardButton TPrompts::RunMessageBox(QMessageBox& Box)
{
    return static_cast<QMessageBox::StandardButton>(Box.exec());
}

TPrompts& Prompts()
{
    static TPrompts Modal;
    return CurrentPrompts != nullptr ? *CurrentPrompts : Modal;
}

void SetPrompts(TPrompts* Value)
{
    CurrentPrompts = Value;
}

namespace {

// The error box for a text as ErrorBoxText gives it; the answer says whether the program goes on.
TErrorAnswer ShowErrorBox(const std::string& Text)
{
    QMessageBox Box(QMessageBox::Critical, QString::fromLatin1(SErrorBoxCaption), QString::fromStdString(Text),
                    QMessageBox::Ok | QMessageBox::Abort, QApplication::activeWindow());
    Box.setInformativeText(QString::fromLatin1(SErrorBoxNote));
    Box.setDefaultButton(QMessageBox::Ok);
    // Escape only closes the box; ending the program takes the Abort button itself.
    Box.setEscapeButton(QMessageBox::Ok);
    return Prompts().RunMessageBox(Box) == QMessageBox::Abort ? eaAbort : eaOk;
}

void EndOnAbort(TErrorAnswer Answer)
{
    if (Answer == eaAbort) {
        QCoreApplication::exit(EXIT_FAILURE);
    }
}

} // namespace

void ShowHandlerError(std::string_view What)
{
    EndOnAbort(ShowErrorBox(ErrorBoxText(What)));
}

void RunGuarded(const std::function<void()>& Handler)
{
    EndOnAbort(RunGuarded(Handler, ShowErrorBox));
}
