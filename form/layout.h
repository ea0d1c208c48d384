#pragma once

// The main window as both windows build it, free of any toolkit: the controls with their places,
// sizes, anchors, captions and defaults, the tab order, the scaling of the layout to the monitor,
// and its fit to the desktop's font, the style and the screen. The Qt window (Linux) and the native
// Windows window read this one description; each only maps it onto its own controls. What assistive
// technology is told of each control stands beside this table, in accessibility.h.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings.h"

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
    bool ReadOnly = false;      // shows its text, selectable and copyable, and takes no typing
    bool DigitsOnly = false;    // refuses every typed character but 0 to 9; any count of digits
    bool SeparatorFont = false; // the bold "." between the octet boxes
    bool Checked = false;       // check boxes
    bool TabStop = true;        // false: takes the focus only from the mouse, and Tab passes it over
};

// A category's check box, in its group box's frame, ticked as the window's defaults say.
constexpr TControlInfo CategoryCheckBox(std::string_view name, std::string_view groupBox, TRect bounds,
                                        std::string_view caption)
{
    TControlInfo box{name, ctCheckBox, groupBox, bounds, caption};
    box.Checked = kDefaultCategorySwitch;
    return box;
}

// An edit the window writes a result to: in the text's colour, its text selectable and copyable with
// the mouse, not typed into, and passed over by Tab.
constexpr TControlInfo ResultEdit(std::string_view name, TRect bounds)
{
    TControlInfo edit{name, ctEdit, "", bounds, ""};
    edit.ReadOnly = true;
    edit.TabStop = false;
    return edit;
}

// Every control of the window, parents before their children, from top to bottom.
inline constexpr TControlInfo kControls[] = {
    {"Panel1", ctPanel, "", {0, 0, 960, 152}, "Panel1", akLeft | akTop | akRight},
    {"Image1", ctPicture, "Panel1", {248, 0, 424, 145}, ""},
    {"Button2", ctButton, "", {10, 163, 120, 31}, "File to Import:"},
    {"Edit1", ctEdit, "", {140, 164, 800, 28}, "C:\\shared\\Documents\\example_EDE.csv"},
    {"Label1", ctLabel, "", {10, 210, 54, 20}, "Out File:"},
    ResultEdit("Edit2", {140, 204, 800, 28}),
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
    // The memo takes what the window gives when it is resized, and "Run" stays below it at the right.
    {"Memo1", ctMemo, "", {10, 627, 930, 143}, "", akLeft | akTop | akRight | akBottom},
    {"Button1", ctButton, "", {846, 776, 94, 31}, "Run", akRight | akBottom},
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
// its check group. Edit2 is passed over, being no tab stop, and Panel1 holds nothing that takes it.
inline constexpr std::string_view kTabOrder[] = {
    "Button2",   "Edit1",  "Edit2",       "edip1",     "edip2",    "edip3",    "edip4", "Edit4",   "Edit5",
    "ComboBox1", "edcode", "gbbroadcast", "gbdevices", "gbgroups", "gbscenes", "Memo1", "Button1", "Panel1"};

// A length of the layout at kDesignPpi, multiplied by factor and rounded to the nearest pixel.
int Scaled(int length, double factor);
TRect Scaled(const TRect& rect, double factor);
TSize Scaled(TSize size, double factor);

// The factor from the layout's resolution to a monitor's.
constexpr double PpiFactor(double monitorPpi)
{
    return monitorPpi / kDesignPpi;
}

// A length of the layout scaled by one factor across and another down.
TRect Scaled(const TRect& rect, double factorX, double factorY);
TSize Scaled(TSize size, double factorX, double factorY);

// The fit to the desktop's font and to the screen. The font is always the desktop's own. Each axis
// of the layout grows by what the texts need on it: across, until every text fits its room beside
// what its control keeps for itself; down, until the font's line fits the edits, buttons, check
// items and labels. Where the grown window would not fit the screen's available area, the banner
// strip and then the memo give up height, down to their least heights; where even that does not
// fit, the client area scrolls.

// What a control keeps for itself beside its text (frame, margins, tick box, arrow button). Each
// window measures it for its own controls.
enum TTextChrome {
    tcLabel,             // nothing
    tcButton,            // push button: frame and margins
    tcEdit,              // single-line edit: frame, margins and the cursor
    tcComboField,        // the edit field of a drop-down list, beside its arrow button
    tcCheckBox,          // tick box and the space beside it
    tcCheckGroupCaption, // the caption in a check group's frame
};

// A text the window must show whole, and the room its control has for it in the layout.
struct TFitText
{
    std::string_view Control; // the control of kControls that shows it
    int Item = -1;            // a check group's item (ImportKind index), ComboBox1's item; -1: none
    std::string Text;         // UTF-8
    TTextChrome Chrome = tcLabel;
    // At kDesignPpi: the control's width and height. A label's room reaches across to the next
    // control in its row and is as high as the tallest control of that row; a check item's is its
    // cell.
    TSize Room;
};

// Every text whose room the layout fixes: the labels (but the bold separators, which grow with
// the layout), the push buttons, the check boxes, each check group's caption and items,
// ComboBox1's items, edcode's default and the MAC text of the window's default address and port.
std::vector<TFitText> TextsThatMustFit();

// A text as the window measures it in the desktop's font, in the window's pixels at the monitor's
// resolution. The chrome does not grow with the layout: frames and tick boxes keep their sizes.
struct TTextExtent
{
    double Width = 0;      // the text's width
    double LineHeight = 0; // the height of the font's line
    double ChromeWidth = 0;
    double ChromeHeight = 0;
    // The least height that the toolkit's style asks for the control around this text (its size
    // hint, its system metrics), so that the style cuts no letter and drops no frame or arrow; 0
    // for none. Whole pixels already: the room needs no allowance beyond it.
    double StyleHeight = 0;
};

// A text's room comes out of lengths rounded to whole pixels after they were scaled: it may be up
// to this much narrower or lower than the exact product.
inline constexpr double kRoundingAllowance = 2;

// How much each axis of the layout grows, on top of the monitor's factor.
struct TLayoutFit
{
    double WidthFactor = 1;
    double HeightFactor = 1;
    // The bold separators' font grows as far as both axes allow.
    constexpr double SeparatorFactor() const { return WidthFactor < HeightFactor ? WidthFactor : HeightFactor; }
    friend constexpr bool operator==(const TLayoutFit&, const TLayoutFit&) = default;
};

using TMeasureText = std::function<TTextExtent(const TFitText&)>;

// The least factor of each axis, at or above 1, at which every text of TextsThatMustFit fits its
// room: Width + ChromeWidth + allowance <= Room.Width * monitorFactor * WidthFactor, and so for
// the line's height; and StyleHeight <= Room.Height * monitorFactor * HeightFactor.
TLayoutFit FitLayout(const TMeasureText& measure, double monitorFactor);

// The elastic parts: the banner strip (Panel1, with Image1 in it) and the memo.
inline constexpr std::string_view kBannerName = "Panel1";
inline constexpr std::string_view kMemoName = "Memo1";
// The banner strip's least height at kDesignPpi (grown by the height factor); the picture is then
// drawn at the largest size that fits what is left of Image1.
inline constexpr int kBannerLeastHeight = 48;
// The memo keeps room for this many lines of its font.
inline constexpr int kMemoLeastLines = 4;

// The layout gives up width before the client area scrolls across, as the banner and the memo give
// up height before it scrolls down. Each band of rows (the controls of the client area whose top
// lies in it) has rooms across that narrow down to their least widths, at kDesignPpi and scaled
// across: the banner strip right of the picture, the insides of Edit1 and Edit2, the spare room
// between the controls of the address row, the inner right margins of the group boxes and the
// room between their columns, the inside of the memo, and in every band the margin right of the
// controls. Every band gives up the same width, its rightmost room first (the margin, so the
// right edges stay in line), as far as the band that can give the least allows. A control moves
// left by what the rooms left of it gave, and narrows by what the rooms it spans gave. No edge of a
// control of its band lies inside a room.
struct TElasticRoom
{
    int Top = 0; // the band: the controls whose top lies in [Top, Bottom)
    int Bottom = 0;
    int Left = 0;
    int Right = 0;
    int Least = 0;
};
inline constexpr TElasticRoom kElasticRooms[] = {
    {0, 152, 672, 940, 0},   {0, 152, 940, 954, 10},   // the banner strip, right of the picture
    {152, 242, 300, 900, 0}, {152, 242, 940, 954, 10}, // inside Edit1 and Edit2
    {242, 282, 448, 464, 4}, {242, 282, 576, 587, 4},  // the address row: after the port,
    {242, 282, 780, 797, 4}, {242, 282, 940, 954, 10}, // after the MAC text, after the instance
    {282, 627, 452, 464, 4}, {282, 627, 464, 486, 6},  // the group boxes: the left ones' inner
    {282, 627, 928, 940, 4}, {282, 627, 940, 954, 10}, // margin, between them, the right ones'
    {627, 819, 470, 846, 0}, {627, 819, 940, 954, 10}, // inside the memo, left of "Run"
};

// Down, once the banner strip and the memo are at their least heights, the rooms between the rows
// give up height before the client area scrolls: below the banner, between the file rows, above
// the address row, between the group boxes and the memo, between the memo and "Run", and the
// margin below "Run", each down to its least height (at kDesignPpi, scaled down), the lowest
// first. No edge of a control of the client area lies inside one.
struct TElasticRoomDown
{
    int Top = 0;
    int Bottom = 0;
    int Least = 0;
};
inline constexpr TElasticRoomDown kElasticRoomsDown[] = {
    {152, 163, 3}, {194, 204, 4}, {232, 242, 4}, {620, 627, 4}, {770, 776, 2}, {807, 819, 4},
};

// The window's layout on one screen: the scale of each axis from kDesignPpi to the window's pixels,
// what the elastic parts gave up so that the window fits the available area, and the window's
// outer bounds on the screen.
struct TFormLayout
{
    double ScaleX = 1;
    double ScaleY = 1;
    int BannerGiven = 0;
    int MemoGiven = 0;
    int MemoLeastHeight = 0;
    // What the elastic rooms across gave up, and the most they can give; what the rooms between
    // the rows gave up.
    int WidthGiven = 0;
    int WidthRoom = 0;
    int HeightGiven = 0;
    // The client area the layout takes: 954 x 819 scaled, less what was given up.
    TSize Content;
    // The least client area: the memo at its least height, the rooms across at their least widths.
    TSize Least;
    // Where the window opens, its outer bounds; smaller than the content and its frame where the
    // client area must scroll.
    TRect Window;
    bool Scrolls = false;
    friend constexpr bool operator==(const TFormLayout&, const TFormLayout&) = default;
};

// What the screen gives the window: its available area, the window's wanted top-left corner, the
// frame and title bar around the client area, and the size of the scroll bars.
struct TScreenRoom
{
    TRect Available;
    int Left = kFormLeft;
    int Top = kFormTop;
    TSize Frame;
    TSize ScrollBar;
};

// The layout at monitorFactor grown by fit, fitted to the screen: where the window and its frame
// would not fit the available area's height, the banner strip gives up height down to its least,
// then the memo down to kMemoLeastLines lines (memoLineHeight) within memoChromeHeight, then the
// rooms of kElasticRoomsDown; where they would not fit its width (with the vertical scroll bar,
// when the height needs one), the rooms of kElasticRooms give up width; what still does not fit
// scrolls. The window opens at the wanted corner, moved left and up just as far as it takes to lie
// inside the available area (KeptOnScreen), with room for the scroll bars it needs.
TFormLayout ArrangeForm(double monitorFactor, TLayoutFit fit, double memoLineHeight, double memoChromeHeight,
                        const TScreenRoom& screen);

// How the layout fills a client area of this size (scroll bars not taken off): the scroll bars it
// needs, what they leave visible, and the extent the controls are laid out over, at least the
// layout's least client area. Beyond the content's size the memo takes what the window gives.
struct TClientArea
{
    TSize Extent;
    TSize Visible;
    bool HorizontalBar = false;
    bool VerticalBar = false;
    friend constexpr bool operator==(const TClientArea&, const TClientArea&) = default;
};
TClientArea ArrangeClient(const TFormLayout& layout, TSize client, TSize scrollBar);

// A control's bounds in its parent's client area (a group box's: from its outer corner), in the
// window's pixels, when the layout extends over extent: the table's place scaled per axis; below
// the banner moved up by what it gave up, below the memo by what the memo gave up, below a room
// between the rows by what it gave up; narrower than the scaled layout, the rooms of kElasticRooms
// give up the difference, as far as they can; a control anchored to the right or bottom edge keeps
// its distance to that edge (and grows when it is anchored to the left or top edge as well).
TRect PlaceOf(const TFormLayout& layout, const TControlInfo& control, TSize extent);

// Whether the banner's placeholder caption (Panel1's text, captionWidth wide, centred in the strip)
// is drawn when the layout extends over extent. As designed it lies behind the picture and comes
// into view only where the window is widened past it; while the strip gave up height, the smaller
// picture no longer covers it, and the caption stays hidden until it clears the picture's designed
// place.
bool BannerCaptionShown(const TFormLayout& layout, TSize extent, int captionWidth);

// Where the window opens: window (its outer bounds at kFormLeft, kFormTop) moved left and up just
// as far as it takes to lie inside the screen's available area, never beyond that area's left or
// top edge. A grown layout must not put the window's far edges out of reach.
TRect KeptOnScreen(const TRect& window, const TRect& available);
