#pragma once

// The program's one window: every input of a conversion run, the "Run" button, and the run's
// results (output path, device MAC text, device documents).

#include <array>
#include <memory>
#include <string>
#include <utility>

#include <QWidget>

#include "conversion.h"

class QCheckBox;
class QFileDialog;
class TCheckGroup;

namespace Ui {
class TForm1;
}

class TForm1 : public QWidget, public ConversionView
{
    Q_OBJECT

public:
    explicit TForm1(QWidget* Parent = nullptr);
    ~TForm1() override;

    // ConversionView: the run's results, each shown as soon as the run produces it.
    void ShowOutputPath(const std::string& Path) override;
    void ShowDeviceMac(const std::string& Mac) override;
    void AppendDocument(const std::string& Text) override;

    // The run's inputs as the controls hold them now.
    ConversionSettings Settings() const;
    // The clock of the file choice and of the runs; LocalNow unless a test fixes the time.
    void SetClock(LocalClock Clock) { FClock = Clock; }

    // Event handlers; each takes the control that sent the event.
    void FormCreate(QObject* Sender);
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void ckbroadcastChange(QObject* Sender);
    void ckdevicesChange(QObject* Sender);
    void ckgroupsChange(QObject* Sender);
    void ckscenesChange(QObject* Sender);

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    // The check box and the check group of each category, by ObjectCategory index.
    using TCategoryControls = std::array<std::pair<QCheckBox*, TCheckGroup*>, kCategoryCount>;
    TCategoryControls CategoryControls() const;
    void ScaleToLogicalPixels();
    void ScaleChildren(QWidget* Parent, QPoint ClientOrigin);
    void SetTabOrder();

    // The controls of the stored layout, named as in unit1.ui.
    std::unique_ptr<Ui::TForm1> FUi;
    QFileDialog* OpenDialog1 = nullptr;
    // ComboBox1's selected item: the one last picked, or -1 once the user typed into its field.
    int FInstanceIndex = 0;
    // How far Panel1's right edge stands beyond the client area; kept as the window widens.
    int FPanelOverhang = 0;
    LocalClock FClock = LocalNow;
};
