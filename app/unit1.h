#pragma once

// The program's one window: every input of a conversion run, the "Run" button, and the run's
// results (output path, device MAC text, device documents).

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "conversion.h"

class QCheckBox;
class TCheckGroup;

namespace Ui {
class TForm1;
}

// A text whose room the layout fixes: it must take at most Room logical pixels in Control's font,
// Room being what the control leaves for text at its size.
struct TTextRoom
{
    const QWidget* Control = nullptr;
    QString Text;
    qreal Room = 0;
};

class TForm1 : public QWidget, public ConversionView
{
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ConversionView: the run's results, each shown as soon as the run produces it.
    void ShowOutputPath(const std::string& path) override;
    void ShowDeviceMac(const std::string& mac) override;
    void AppendDocument(const std::string& text) override;

    // The run's inputs as the controls hold them now.
    ConversionSettings Settings() const;
    // The clock of the file choice and of the runs; LocalNow unless a test fixes the time.
    void SetClock(LocalClock clock) { FClock = clock; }

    // Event handlers; each takes the control that sent the event.
    void FormCreate(QObject* sender);
    void Button1Click(QObject* sender);
    void Button2Click(QObject* sender);
    void ckbroadcastChange(QObject* sender);
    void ckdevicesChange(QObject* sender);
    void ckgroupsChange(QObject* sender);
    void ckscenesChange(QObject* sender);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // A category's check box and the check group it enables, found by the names in kCategories.
    struct TCategoryControls
    {
        QCheckBox* Box = nullptr;
        TCheckGroup* Group = nullptr;
    };

    // The one job of the four category handlers: the sender's check group follows its tick.
    void CategoryBoxChange(QObject* sender);
    void ScaleToLogicalPixels();
    void ScaleChildren(QWidget* parent, QPoint clientOrigin);
    // Lowers the window's font until every text whose room the layout fixes fits that room.
    void FitFontToLayout();
    std::vector<TTextRoom> TextRooms() const;
    void SetTabOrder();

    // The controls of the stored layout, named as in unit1.ui.
    std::unique_ptr<Ui::TForm1> FUi;
    // The folder where the last file choice ended; the next one starts there.
    QString FDialogFolder;
    // By ObjectCategory index.
    std::array<TCategoryControls, kCategoryCount> FCategories;
    // ComboBox1's selected item: the one last picked, or -1 once the user typed into its field.
    int FInstanceIndex = 0;
    // How far Panel1's right edge stands beyond the client area; kept as the window widens.
    int FPanelOverhang = 0;
    LocalClock FClock = LocalNow;
};
