#pragma once

// What the window tests share: a stand-in for the modal dialogs and boxes that answers in place of
// a person, and readable output of Qt values in test failures.

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include "appguard.h"
#include "test_support.h"

inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

inline void PrintTo(const QRect& Rect, std::ostream* Out)
{
    *Out << Rect.x() << ',' << Rect.y() << ' ' << Rect.width() << 'x' << Rect.height();
}

// A failing table row is shown by its name rather than as bytes, and the tables name their rows
// with testsupport::RowName. (The unnamed namespace is the one of the test file, where the row
// types live.)
namespace {
using testsupport::PrintTo;
} // namespace

// Copies the hall fixture into dir and returns the copy's path.
inline QString CopyHallFixture(const QTemporaryDir& Dir)
{
    const QString Path = Dir.filePath(QStringLiteral("hall_EDE.csv"));
    if (!QFile::copy(QString::fromStdU16String(testsupport::FixturePath("hall_EDE.csv").u16string()), Path)) {
        throw std::runtime_error("cannot copy the hall fixture");
    }
    return Path;
}

// A message box as the user would have seen it.
struct TShownBox
{
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Caption;
    QString Text;
    QString Note; // the informative text
    QMessageBox::StandardButtons Buttons;

    bool operator==(const TShownBox& Other) const
    {
        return Icon == Other.Icon && Caption == Other.Caption && Text == Other.Text && Note == Other.Note &&
               Buttons == Other.Buttons;
    }
};

inline void PrintTo(const TShownBox& Box, std::ostream* Out)
{
    *Out << "{icon " << Box.Icon << ", caption ";
    PrintTo(Box.Caption, Out);
    *Out << ", text ";
    PrintTo(Box.Text, Out);
    *Out << ", note ";
    PrintTo(Box.Note, Out);
    *Out << ", buttons 0x" << std::hex << Box.Buttons.toInt() << std::dec << '}';
}

// A file dialog as it was when it opened; Dialog turns null once the dialog is gone.
struct TShownFileDialog
{
    QPointer<QFileDialog> Dialog;
    QObject* Parent = nullptr;
    QString ObjectName;
    QFileDialog::FileMode FileMode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode AcceptMode = QFileDialog::AcceptOpen;
    QFileDialog::ViewMode ViewMode = QFileDialog::Detail;
    QString SelectedNameFilter;
    QString Directory;
};

// Installed for its lifetime: records every dialog and box and answers with the Next* values.
class TFakePrompts : public TPrompts
{
public:
    TFakePrompts() { SetPrompts(this); }
    ~TFakePrompts() override { SetPrompts(nullptr); }
    TFakePrompts(const TFakePrompts&) = delete;
    TFakePrompts& operator=(const TFakePrompts&) = delete;

    std::optional<QString> RunFileDialog(QFileDialog& Dialog) override
    {
        FileDialogs.push_back({&Dialog, Dialog.parent(), Dialog.objectName(), Dialog.fileMode(), Dialog.acceptMode(),
                               Dialog.viewMode(), Dialog.selectedNameFilter(), Dialog.directory().absolutePath()});
        return NextFileName;
    }

    QMessageBox::StandardButton RunMessageBox(QMessageBox& Box) override
    {
        Boxes.push_back({Box.icon(), Box.windowTitle(), Box.text(), Box.informativeText(), Box.standardButtons()});
        return NextButton;
    }

    std::optional<QString> NextFileName; // none: the user cancels
    QMessageBox::StandardButton NextButton = QMessageBox::Ok;

    std::vector<TShownFileDialog> FileDialogs;
    std::vector<TShownBox> Boxes;
};
