#pragma once

// The program's one window: every input of a conversion run, the "Run" button, and the run's
// results (output path, device MAC text, device documents). Its controls, their places and what
// its handlers decide come from the window's description (form.h); this is its Qt form.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

#include "conversion.h"
#include "form.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCheckGroup;
class TImage;
class TMemo;

class TForm1 : public QWidget, public ConversionView, public TFormControls
{
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ConversionView: the run's results, each shown as soon as the run produces it.
    void ShowOutputPath(const std::string& path) override;
    void ShowDeviceMac(const std::string& mac) override;
    void AppendDocument(const std::string& text) override;

    // TFormControls: the controls as the handlers' decisions see them, by their names.
    std::string Text(std::string_view edit) const override;
    void SetText(std::string_view edit, const std::string& text) override;
    bool Checked(std::string_view checkBox) const override;
    bool ItemChecked(std::string_view checkGroup, int index) const override;
    void SetItemChecked(std::string_view checkGroup, int index, bool checked) override;
    void SetEnabled(std::string_view control, bool enabled) override;
    int SelectedIndex(std::string_view comboBox) const override;

    // The run's inputs as the controls hold them now.
    ConversionSettings Settings() const;
    // The clock of the file choice and of the runs; LocalNow unless a test fixes the time.
    void SetClock(LocalClock clock) { FClock = clock; }
    // How the layout was fitted to the desktop's font and the screen when the window was made.
    TLayoutFit LayoutFit() const { return FLayoutFit; }

    // Event handlers; each takes the control that sent the event.
    void FormCreate(QObject* sender);
    void Button1Click(QObject* sender);
    void Button2Click(QObject* sender);
    void ckbroadcastChange(QObject* sender);
    void ckdevicesChange(QObject* sender);
    void ckgroupsChange(QObject* sender);
    void ckscenesChange(QObject* sender);
    // Files dropped on the window, or given to the program on its command line (UTF-8 paths).
    void FormDropFiles(QObject* sender, const std::vector<std::string>& paths);

    // The controls, named as in the layout.
    QLabel* Panel1 = nullptr;
    TImage* Image1 = nullptr;
    QPushButton* Button2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edip1 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* edip2 = nullptr;
    QLabel* Label6 = nullptr;
    QLineEdit* edip3 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* edip4 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QLineEdit* Edit5 = nullptr;
    QLabel* Label5 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* edcode = nullptr;
    QGroupBox* gbbroadcast = nullptr;
    QCheckBox* ckbroadcast = nullptr;
    TCheckGroup* ckgimportbroadcast = nullptr;
    QGroupBox* gbdevices = nullptr;
    QCheckBox* ckdevices = nullptr;
    TCheckGroup* ckgimportdevices = nullptr;
    QGroupBox* gbgroups = nullptr;
    QCheckBox* ckgroups = nullptr;
    TCheckGroup* ckgimportgroups = nullptr;
    QGroupBox* gbscenes = nullptr;
    QCheckBox* ckscenes = nullptr;
    TCheckGroup* ckgimportscenes = nullptr;
    TMemo* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The octet boxes' "." and paste, and files dragged over the text boxes, which are the
    // window's.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A text whose room the layout fixes, shown by Control: Room is what the control leaves for it
    // as placed now, Width the control's width (or the room's, for a label) in the layout at the
    // monitor's resolution alone, and Chrome what the control keeps for itself beside the text
    // (frame, margins, tick box), which does not grow with the layout.
    struct TTextRoom
    {
        const QWidget* Control = nullptr;
        QString Text;
        qreal Room = 0;
        qreal Chrome = 0;
        qreal Width = 0;
    };

    void CreateControls();
    void ConnectHandlers();
    // Places every control at the layout's position and size times factor (logical pixels), the
    // window's size and the separator font with it.
    void PlaceControls(double factor);
    // Grows the layout until the desktop's font fits it, within the screen; lowers the font only
    // where the screen has no more room.
    void FitLayoutToFont();
    std::vector<TTextRoom> TextRooms() const;
    void SetTabOrder();
    // A "." typed in an octet box: the focus to the next one, its text selected.
    void OctetDot(QLineEdit* octet);
    // A paste of text into an octet box; true when it was a dotted address, which fills the four.
    bool OctetPaste(const QString& text);
    // Shows a text with an OK button, as the file choice's message box and the run's information
    // box do.
    void ShowMessage(const std::string& text, bool information);
    template <typename TControl> TControl* Find(std::string_view name) const;

    // Every control of the layout by name.
    std::map<std::string, QWidget*, std::less<>> FControls;
    // The factor from the layout's 120 ppi to logical pixels, and the fit on top of it.
    double FPpiFactor = 1;
    TLayoutFit FLayoutFit;
    // The controls anchored to their parent's right edge, with how far that edge stands beyond it.
    std::vector<std::pair<QWidget*, int>> FRightAnchored;
    // The folder where the last file choice ended; the next one starts there.
    QString FDialogFolder;
    // ComboBox1's selected item: the one last picked, or -1 once the user typed into its field.
    int FInstanceIndex = kInitialInstanceIndex;
    LocalClock FClock = LocalNow;
};
