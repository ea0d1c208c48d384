/*
 * Runs an event handler and turns an exception that escapes it into a modal box, whose Abort
 * answer ends the event loop. RunGuarded catches, ShowHandlerError builds the box, and Prompts()
 * picks who runs it: the object last given to SetPrompts, or a shared default that blocks in
 * exec().
 */
#include "appguard.h"

#include <cstdlib>
#include <exception>

#include <QApplication>
#include <QFileDialog>

namespace {

TPrompts* CurrentPrompts = nullptr;

} // namespace

std::optional<QString> TPrompts::RunFileDialog(QFileDialog& Dialog)
{
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return std::nullopt;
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

QString ErrorBoxText(std::string_view What)
{
    QString Text = QString::fromUtf8(What.data(), static_cast<qsizetype>(What.size()));
    // Adds a full stop only where one is missing: "Disk full" becomes "Disk full.", and an empty
    // text becomes a lone ".".
    if (!Text.endsWith(QLatin1Char('.')))
        Text += QLatin1Char('.');
    return Text;
}

void ShowHandlerError(std::string_view What)
{
    QMessageBox Box(QMessageBox::Critical, QString::fromLatin1(SErrorBoxCaption), ErrorBoxText(What),
                    QMessageBox::Ok | QMessageBox::Abort, QApplication::activeWindow());
    Box.setInformativeText(QString::fromLatin1(SErrorBoxNote));
    Box.setDefaultButton(QMessageBox::Ok);
    // Escape only closes the box; ending the program takes the Abort button itself.
    Box.setEscapeButton(QMessageBox::Ok);
    // exit() only tells the event loop to return, so code after this call still runs.
    if (Prompts().RunMessageBox(Box) == QMessageBox::Abort)
        QCoreApplication::exit(EXIT_FAILURE);
}

void RunGuarded(const std::function<void()>& Handler)
{
    try {
        Handler();
    } catch (const std::exception& Error) {
        ShowHandlerError(Error.what());
    } catch (...) {
        ShowHandlerError("Unknown error");
    }
}
