#pragma once

// The program's one window: every input of a conversion run, the "Run" button, and the run's
// results (output path, device MAC text, device documents). Its controls, their places and what
// its handlers decide come from the window's description (form/); this is its Qt form.

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>
#include <QWidget>

#include "conversion.h"
#include "handlers.h"
#include "layout.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScreen;
class QScrollBar;
class TCheckGroup;
class TImage;
class TMemo;

class TForm1 : public QWidget, public ConversionView, public TFormControls, public TCategoryHandlers<TForm1, QObject*>
{
    Q_OBJECT

public:
    // The window is fitted to the screen it opens on: screen, or the primary one.
    explicit TForm1(QWidget* parent = nullptr, QScreen* screen = nullptr);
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
    const TFormLayout& FormLayout() const { return FFormLayout; }
    // Whether the client area shows a scroll bar now.
    bool Scrolls() const;

    // Event handlers; each takes the control that sent the event.
    void FormCreate(QObject* sender);
    void Button1Click(QObject* sender);
    void Button2Click(QObject* sender);
    // ckbroadcastChange, ckdevicesChange, ckgroupsChange and ckscenesChange: TCategoryHandlers.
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
    // The controls follow the window's size, and the window is placed again with the frame the
    // window manager gives it (geometry.cpp).
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // The octet boxes' "." and paste, files dragged over the text boxes, which are the window's,
    // and Enter on a focused button, which presses it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void ConnectHandlers();
    void SetTabOrder();
    // The window's geometry, in geometry.cpp. Measures the desktop's font in the controls at the
    // monitor's resolution, grows each axis of the layout as far as the texts need and fits the
    // window to its screen's available area.
    void FitLayoutToFont();
    // Fits the window with a frame of this size to its screen's available area and places it.
    void PlaceOnScreen(QSize frame);
    // Places every control for the client area's size now, with the scroll bars it needs.
    void ArrangeControls();
    // The text's extent in the desktop's font and what its control keeps beside it, as placed now.
    TTextExtent MeasureText(const TFitText& text) const;
    // Scrolls the client area so that the focused control is in view.
    void ScrollIntoView(QWidget* focused);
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
    // The bytes of a path set in an edit that are not valid UTF-8, with the text the edit shows for
    // them, by the edit's name.
    std::map<std::string, std::pair<QString, std::string>, std::less<>> FKeptBytes;
    // The factor from the layout's 120 ppi to logical pixels, the fit on top of it, and the layout
    // on the window's screen.
    double FPpiFactor = 1;
    TLayoutFit FLayoutFit;
    TFormLayout FFormLayout;
    // The client area's scroll bars, shown only where the layout does not fit it.
    QScrollBar* FHorizontalBar = nullptr;
    QScrollBar* FVerticalBar = nullptr;
    bool FArranging = false;
    QMetaObject::Connection FFocusConnection;
    // The memo's line and what it keeps beside its lines, the frame the window was placed with, and
    // whether that was the window manager's.
    qreal FMemoLine = 0;
    qreal FMemoChrome = 0;
    QSize FFrame;
    bool FFramePlaced = false;
    // The folder where the last file choice ended; the next one starts there.
    QString FDialogFolder;
    // ComboBox1's selected item: the one last picked, or -1 once the user typed into its field.
    int FInstanceIndex = kInitialInstanceIndex;
    LocalClock FClock = LocalNow;
};

template <typename TControl> TControl* TForm1::Find(std::string_view name) const
{
    const auto found = FControls.find(name);
    auto* control = found != FControls.end() ? qobject_cast<TControl*>(found->second) : nullptr;
    if (control == nullptr) {
        throw std::logic_error("the window has no control " + std::string(name) + " of that kind");
    }
    return control;
}
