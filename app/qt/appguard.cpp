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
    box.setDefaultButton(StandardButton(info.DefaultButton));
    box.setEscapeButton(StandardButton(info.EscapeAnswer));
    const QMessageBox::StandardButton pressed = Prompts().RunMessageBox(box);
    for (TErrorAnswer button : info.Buttons) {
        if (pressed == StandardButton(button)) {
            return button;
        }
    }
    return info.EscapeAnswer;
}

namespace {

// The error box for a text as ErrorBoxText gives it; the answer says whether the program goes on.
TErrorAnswer ShowErrorBox(const std::string& Text)
{
    return RunBox(ErrorBoxInfo(Text), QApplication::activeWindow());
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
