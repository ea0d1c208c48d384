#pragma once

// The main window as both windows build it, free of any toolkit: the controls with their places,
// sizes, anchors, captions and defaults, the tab order, the scaling of the layout to the monitor and
// to the desktop's font, and what each handler decides. The Qt window (Linux) and the native
// Windows window read this one description; each only maps it onto its own controls.

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion.h"

// ---- The layout ----

// The resolution the layout is drawn at: every position and size below is in pixels at 120 ppi.
inline constexpr int kDesignPpi = 120;

inline constexpr char SFormCaption[] = "Korvaline CSV to Obrivo JSON";
inline constexpr int kClientWidth = 954;
inline constexpr int kClientHeight = 819;
// Where the window opens, in screen pixels (left, top); only its size follows the monitor.
inline constexpr int kFormLeft = 322;
inline constexpr int kFormTop = 75;

struct TRect
{
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;

    constexpr int Right() const { return Left + Width; }
    constexpr int Bottom() const { return Top + Height; }
    friend constexpr bool operator==(const TRect&, const TRect&) = default;
};

struct TSize
{
    int Width = 0;
    int Height = 0;
    friend constexpr bool operator==(const TSize&, const TSize&) = default;
};

enum TControlKind {
    ctPanel,      // a coloured strip with a centred caption
    ctPicture,    // a PNG picture drawn at the largest size that fits, from the top-left corner
    ctButton,     // push button
    ctEdit,       // single-line edit
    ctLabel,      // sizes itself to its text
    ctComboBox,   // drop-down list with an editable field
    ctGroupBox,   // frame without a caption of its own
    ctCheckBox,   // caption left of the tick box
    ctCheckGroup, // captioned box of check items in columns
    ctMemo,       // multi-line text box
};

// The edges of its parent that a control keeps its distance to; left and top unless said.
enum TAnchor : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

struct TControlInfo
{
    std::string_view Name;
    TControlKind Kind;
    std::string_view Parent; // empty: the window's client area
    TRect Bounds;            // in the parent's client area, at kDesignPpi
    std::string_view Text;   // caption, or the initial text of an edit
    unsigned Anchors = akLeft | akTop;
    bool Enabled = true;
    bool ReadOnly = false;
    bool DigitsOnly = false;    // refuses every typed character but 0 to 9; any count of digits
    bool SeparatorFont = false; // the bold "." between the octet boxes
    bool Checked = false;       // check boxes
};

// A category's check box, in its group box's frame, ticked as the window's defaults say.
constexpr TControlInfo CategoryCheckBox(std::string_view name, std::string_view groupBox, TRect bounds,
                                        std::string_view caption)
{
    TControlInfo box{name, ctCheckBox, groupBox, bounds, caption};
    box.Checked = kDefaultCategorySwitch;
    return box;
}

// Every control of the window, parents before their children, from top to bottom.
inline constexpr TControlInfo kControls[] = {
    {"Panel1", ctPanel, "", {0, 0, 960, 152}, "Panel1", akLeft | akTop | akRight},
    {"Image1", ctPicture, "Panel1", {248, 0, 424, 145}, ""},
    {"Button2", ctButton, "", {10, 163, 120, 31}, "File to Import:"},
    {"Edit1", ctEdit, "", {140, 164, 800, 28}, "C:\\shared\\Documents\\example_EDE.csv"},
    {"Label1", ctLabel, "", {10, 210, 54, 20}, "Out File:"},
    {"Edit2", ctEdit, "", {140, 204, 800, 28}, "", akLeft | akTop, false},
    {"Label2", ctLabel, "", {10, 253, 70, 20}, "IP address:"},
    {"edip1", ctEdit, "", {140, 248, 40, 28}, kDefaultIpOctets[0], akLeft | akTop, true, false, true},
    {"Label4", ctLabel, "", {180, 242, 7, 35}, ".", akLeft | akTop, true, false, false, true},
    {"edip2", ctEdit, "", {190, 248, 40, 28}, kDefaultIpOctets[1], akLeft | akTop, true, false, true},
    {"Label6", ctLabel, "", {230, 242, 7, 35}, ".", akLeft | akTop, true, false, false, true},
    {"edip3", ctEdit, "", {240, 248, 40, 28}, kDefaultIpOctets[2], akLeft | akTop, true, false, true},
    {"Label7", ctLabel, "", {281, 242, 7, 35}, ".", akLeft | akTop, true, false, false, true},
    {"edip4", ctEdit, "", {291, 248, 40, 28}, kDefaultIpOctets[3], akLeft | akTop, true, false, true},
    {"Label3", ctLabel, "", {338, 250, 29, 20}, "Port:"},
    {"Edit4", ctEdit, "", {378, 248, 70, 28}, kDefaultPort},
    {"Edit5", ctEdit, "", {464, 248, 112, 28}, "", akLeft | akTop, true, true},
    {"Label5", ctLabel, "", {587, 253, 57, 20}, "Instance:"},
    {"ComboBox1", ctComboBox, "", {650, 248, 130, 28}, kDefaultInstance},
    {"Label8", ctLabel, "", {797, 253, 38, 20}, "Code:"},
    {"edcode", ctEdit, "", {840, 248, 100, 28}, kDefaultDeviceCode},
    {"gbbroadcast", ctGroupBox, "", {10, 282, 454, 168}, ""},
    CategoryCheckBox("ckbroadcast", "gbbroadcast", {8, -8, 90, 24}, "Broadcast"),
    {"ckgimportbroadcast", ctCheckGroup, "gbbroadcast", {8, 24, 432, 114}, " Import: "},
    {"gbdevices", ctGroupBox, "", {486, 282, 454, 168}, ""},
    CategoryCheckBox("ckdevices", "gbdevices", {8, -8, 75, 24}, "Devices"),
    {"ckgimportdevices", ctCheckGroup, "gbdevices", {8, 24, 432, 114}, " Import: "},
    {"gbgroups", ctGroupBox, "", {10, 452, 454, 168}, ""},
    CategoryCheckBox("ckgroups", "gbgroups", {8, -8, 71, 24}, "Groups"),
    {"ckgimportgroups", ctCheckGroup, "gbgroups", {8, 24, 432, 114}, " Import: "},
    {"gbscenes", ctGroupBox, "", {486, 452, 454, 168}, ""},
    CategoryCheckBox("ckscenes", "gbscenes", {8, -8, 69, 24}, "Scenes"),
    {"ckgimportscenes", ctCheckGroup, "gbscenes", {8, 24, 432, 114}, " Import: "},
    {"Memo1", ctMemo, "", {10, 627, 930, 143}, ""},
    {"Button1", ctButton, "", {846, 776, 94, 31}, "Run"},
};
inline constexpr std::size_t kControlCount = std::size(kControls);

// The control named so; fails with std::logic_error for a name the layout does not have.
const TControlInfo& Control(std::string_view name);

// ComboBox1's items, in this order; item 0 is selected when the window opens.
inline constexpr std::string_view kInstanceItems[] = {kDefaultInstance, "Bacnet_ip"};
inline constexpr int kInitialInstanceIndex = 0;

// A group box's client area, and a check group's: nine items (the captions of kImportKinds) in
// three columns filled row by row, in cells of equal size, kCheckGroupSpacing pixels from the
// client area's edges.
inline constexpr TSize kGroupBoxClientSize{450, 143};
inline constexpr TSize kCheckGroupClientSize{428, 89};
inline constexpr int kCheckGroupColumns = 3;
inline constexpr int kCheckGroupSpacing = 6;

// Where the client area of a group box or a check group starts inside its outer bounds: inside a
// frame of kGroupClientLeft pixels at the left, right and bottom, below the band of the caption.
inline constexpr int kGroupClientLeft = 2;
inline constexpr int kGroupClientTop = 23;

// The cell of check item index in a check group's client area of clientSize, with spacing around
// the cells (all at the same scale).
TRect CheckItemCell(int index, int itemCount, TSize clientSize, int spacing);

// The separator font of the three "." labels: bold, 25 pixels high at kDesignPpi (15 points).
inline constexpr int kSeparatorFontHeight = 25;
inline constexpr int kSeparatorFontPoints = 15;

// The keyboard focus goes through these in this order; inside a group box, its check box and then
// its check group. Edit2 is passed over while disabled, and Panel1 holds nothing that takes it.
inline constexpr std::string_view kTabOrder[] = {
    "Button2",   "Edit1",  "Edit2",       "edip1",     "edip2",    "edip3",    "edip4", "Edit4",   "Edit5",
    "ComboBox1", "edcode", "gbbroadcast", "gbdevices", "gbgroups", "gbscenes", "Memo1", "Button1", "Panel1"};

// ---- Scaling ----

// A length of the layout at kDesignPpi, multiplied by factor and rounded to the nearest pixel.
int Scaled(int length, double factor);
TRect Scaled(const TRect& rect, double factor);
TSize Scaled(TSize size, double factor);

// The factor from the layout's resolution to a monitor's.
constexpr double PpiFactor(double monitorPpi)
{
    return monitorPpi / kDesignPpi;
}

// A text whose room the layout fixes, measured in the window's font: the text's width, the
// control's width in the layout at the monitor's resolution, and what the control keeps for
// itself beside the text (frame, margins, tick box), which does not grow with the layout. The
// text fits when TextWidth <= ControlWidth * layoutFactor - Chrome.
struct TTextNeed
{
    double TextWidth = 0;
    double ControlWidth = 0;
    double Chrome = 0;
};

// How the window fits the desktop's font: every position and size of the layout is multiplied by
// LayoutFactor (on top of the monitor's factor), and the window's font by FontFactor.
struct TLayoutFit
{
    double LayoutFactor = 1;
    double FontFactor = 1;
    friend constexpr bool operator==(const TLayoutFit&, const TLayoutFit&) = default;
};

// The texts' needs with the window's font at fontFactor times the desktop's size.
using TMeasureTexts = std::function<std::vector<TTextNeed>(double fontFactor)>;

// How close a lowered font comes to the largest that fits, as a factor of the desktop's size.
inline constexpr double kFontFactorStep = 0.01;

// The smallest layout factor at or above 1 at which every text fits at the desktop's own font
// size. When the window (windowSize: its outer size at layout factor 1) would then not fit the
// screen's available area, the factor is capped so that it fits (never below 1), and only then is
// the font lowered: to the largest factor, within kFontFactorStep, at which the texts fit the
// capped layout.
TLayoutFit FitLayout(const TMeasureTexts& measure, TSize windowSize, TSize available);

// Where the window opens: window (its outer bounds at kFormLeft, kFormTop) moved left and up just
// as far as it takes to lie inside the screen's available area, never beyond that area's left or
// top edge. A grown layout must not put the window's far edges out of reach.
TRect KeptOnScreen(const TRect& window, const TRect& available);

// ---- The handlers' decisions ----

inline constexpr char SNoFileChosen[] = "No se ha seleccionado Fichero";

// What the handlers need of a window: its controls, by the names of kControls. Each window
// implements it over its own toolkit.
class TFormControls
{
public:
    virtual ~TFormControls() = default;
    // An edit's text.
    virtual std::string Text(std::string_view edit) const = 0;
    virtual void SetText(std::string_view edit, const std::string& text) = 0;
    // A check box's tick.
    virtual bool Checked(std::string_view checkBox) const = 0;
    // A check group's item tick, by ImportKind index.
    virtual bool ItemChecked(std::string_view checkGroup, int index) const = 0;
    virtual void SetItemChecked(std::string_view checkGroup, int index, bool checked) = 0;
    virtual void SetEnabled(std::string_view control, bool enabled) = 0;
    // ComboBox1's selected item index, or -1 when the user typed into its field after picking.
    virtual int SelectedIndex(std::string_view comboBox) const = 0;
};

// FormCreate: ticks the default kind ("Level") in the four check groups.
void FormCreateTicks(TFormControls& form);

// A category check box changed: its check group is enabled when the box is ticked; the items keep
// their ticks either way. checkBox is one of kCategories' CheckBoxName.
void CategoryBoxChanged(TFormControls& form, std::string_view checkBox);

// The run's settings as the controls hold them: the ticks count whether or not their group is
// enabled, and a typed instance is never used.
ConversionSettings SettingsFromControls(const TFormControls& form);

// Button1Click: one run with the window as its view.
void RunFromControls(const TFormControls& form, ConversionView& view, LocalClock clock);

// Button2Click after the open-file dialog closed: chosen is the confirmed name (none when the user
// cancelled), isFile tells whether a name is an existing file. A confirmed existing file replaces
// Edit1; any confirmed name shows Edit2 as the output path of Edit1's text at the clock's time.
// Returns false when the user cancelled: the window then shows SNoFileChosen with an OK button and
// nothing changes.
bool ApplyFileChoice(TFormControls& form, const std::optional<std::string>& chosen,
                     const std::function<bool(const std::string&)>& isFile, LocalClock clock);

// ---- The error box ----

inline constexpr char SErrorBoxCaption[] = "Error";
inline constexpr char SErrorBoxNote[] = "Press OK to ignore the error and go on, or Abort to end the program.";
inline constexpr char SUnknownError[] = "Unknown error";

// The error's text as the error box shows it: with a full stop added when it lacks one.
std::string ErrorBoxText(std::string_view what);

enum TErrorAnswer { eaOk, eaAbort };

// Runs a handler; whatever it throws is shown through errorBox (given the error box's text), and
// the answer returned: eaAbort ends the program with EXIT_FAILURE. eaOk when nothing was thrown.
TErrorAnswer RunGuarded(const std::function<void()>& handler,
                        const std::function<TErrorAnswer(const std::string& text)>& errorBox);
