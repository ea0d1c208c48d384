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

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

// A failing table row is shown by its name rather than as bytes, and the tables name their rows
// with testsupport::RowName. (The unnamed namespace is the one of the test file, where the row
// types live.)
namespace {
using testsupport::PrintTo;
} // namespace

// Copies the hall fixture into dir and returns the copy's path.
inline QString CopyHallFixture(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("hall_EDE.csv"));
    if (!QFile::copy(QString::fromStdU16String(testsupport::FixturePath("hall_EDE.csv").u16string()), path)) {
        throw std::runtime_error("cannot copy the hall fixture");
    }
    return path;
}

// A message box as the user would have seen it.
struct TShownBox
{
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QString Caption;
    QString Text;
    QString Note; // the informative text
    QMessageBox::StandardButtons Buttons;

    bool operator==(const TShownBox& other) const
    {
        return Icon == other.Icon && Caption == other.Caption && Text == other.Text && Note == other.Note &&
               Buttons == other.Buttons;
    }
};

inline void PrintTo(const TShownBox& box, std::ostream* out)
{
    *out << "{icon " << box.Icon << ", caption ";
    PrintTo(box.Caption, out);
    *out << ", text ";
    PrintTo(box.Text, out);
    *out << ", note ";
    PrintTo(box.Note, out);
    *out << ", buttons 0x" << std::hex << box.Buttons.toInt() << std::dec << '}';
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

    std::optional<QString> RunFileDialog(QFileDialog& dialog) override
    {
        FileDialogs.push_back({&dialog, dialog.parent(), dialog.objectName(), dialog.fileMode(), dialog.acceptMode(),
                               dialog.viewMode(), dialog.selectedNameFilter(), dialog.directory().absolutePath()});
        return NextFileName;
    }

    QMessageBox::StandardButton RunMessageBox(QMessageBox& box) override
    {
        Boxes.push_back({box.icon(), box.windowTitle(), box.text(), box.informativeText(), box.standardButtons()});
        return NextButton;
    }

    std::optional<QString> NextFileName; // none: the user cancels
    QMessageBox::StandardButton NextButton = QMessageBox::Ok;

    std::vector<TShownFileDialog> FileDialogs;
    std::vector<TShownBox> Boxes;
};
