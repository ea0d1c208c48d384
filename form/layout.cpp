/*
 * Turns the control table of layout.h into window pixels in four steps. FitLayout finds how far
 * each axis must grow for the texts, and ArrangeForm scales by that, takes back height and width
 * to fit the screen, and records what was given up in a TFormLayout. ArrangeClient then settles
 * the scroll bars and the extent for a client size, and PlaceOf computes one control's bounds from
 * that layout and extent. Nothing is kept between calls: the tables are constant, and the
 * TFormLayout carries the results on. Positions are compared in the table's own pixels, while
 * amounts given up are in scaled pixels.
 */
#include "layout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "document.h"

namespace {

// The empty parent is tested first because Control throws for a name that is not in the table, the
// empty one included.
bool InGroupBox(const TControlInfo& control)
{
    return !control.Parent.empty() && Control(control.Parent).Kind == ctGroupBox;
}

// A label's room: across to the nearest control that starts right of it in its row, and as high
// as the tallest control of that row.
TSize LabelRoom(const TControlInfo& label)
{
    TSize room{label.Bounds.Width, label.Bounds.Height};
    // 0 stands for "none found yet"; a real distance is at least 1, since the other control must
    // start strictly further right.
    int nearest = 0;
    for (const TControlInfo& other : kControls) {
        // Strict comparisons: controls that merely touch, one's bottom at the other's top, are not
        // in the same row.
        const bool sameRow = other.Parent == label.Parent && other.Bounds.Top < label.Bounds.Bottom() &&
                             label.Bounds.Top < other.Bounds.Bottom();
        if (!sameRow || &other == &label) {
            continue;
        }
        room.Height = std::max(room.Height, other.Bounds.Height);
        if (other.Bounds.Left > label.Bounds.Left &&
            (nearest == 0 || other.Bounds.Left - label.Bounds.Left < nearest)) {
            nearest = other.Bounds.Left - label.Bounds.Left;
        }
    }
    // With nothing to its right the label keeps its own width. Label8 at 797 has edcode at 840, so
    // its room is 43 wide instead of 38, and 35 high because of the "." labels in its row.
    if (nearest > 0) {
        room.Width = nearest;
    }
    return room;
}

// How far a length of the layout grows with the window: 0, or the difference when the control is
// anchored to the far edge (moving when it is not anchored to the near edge as well).
void Anchor(int& place, int& length, bool nearEdge, bool farEdge, int difference)
{
    if (!farEdge) {
        return;
    }
    if (nearEdge) {
        length += difference;
    } else {
        place += difference;
    }
}

// What a room across can give up at scaleX.
int RoomWidth(const TElasticRoom& room, double scaleX)
{
    // The edges are rounded one by one and then subtracted. At scale 1 the room 448 to 464 with
    // least 4 gives 12; a room already below its least gives 0, never a negative amount.
    return std::max(0, Scaled(room.Right, scaleX) - Scaled(room.Left, scaleX) - Scaled(room.Least, scaleX));
}

bool InBand(const TElasticRoom& room, int top)
{
    return top >= room.Top && top < room.Bottom;
}

// The most every band can give up at scaleX: what the band that can give the least gives.
int WidthRoomAt(double scaleX)
{
    // -1 marks that no band has been summed yet; 0 would not do, being a possible sum.
    int least = -1;
    // A band comes up once for each of its rooms, with the same sum each time, which leaves the
    // minimum unchanged. At scale 1 the sums are 272, 604, 36, 36 and 380, so the window can
    // narrow by 36.
    for (const TElasticRoom& band : kElasticRooms) {
        int room = 0;
        for (const TElasticRoom& other : kElasticRooms) {
            if (other.Top == band.Top && other.Bottom == band.Bottom) {
                room += RoomWidth(other, scaleX);
            }
        }
        least = least < 0 ? room : std::min(least, room);
    }
    return std::max(0, least);
}

// What the rooms of the band at top that end at or left of a control's edge at x gave up, when the
// band gives up given in all, its rightmost room first.
int GivenLeftOf(int top, int x, int given, double scaleX)
{
    int left = 0;
    // Walking backwards takes the rightmost room first only as long as the table lists each band's
    // rooms from left to right. With 20 given at scale 1, the address band's margin gives 4, the
    // room before 797 gives 13 and the one before 587 gives 3; a control at 797 therefore moves
    // left by 16.
    for (auto room = std::rbegin(kElasticRooms); room != std::rend(kElasticRooms); ++room) {
        if (!InBand(*room, top)) {
            continue;
        }
        const int part = std::min(given, RoomWidth(*room, scaleX));
        given -= part;
        if (room->Right <= x) {
            left += part;
        }
    }
    return left;
}

int RoomHeight(const TElasticRoomDown& room, double scaleY)
{
    return std::max(0, Scaled(room.Bottom, scaleY) - Scaled(room.Top, scaleY) - Scaled(room.Least, scaleY));
}

// Unlike the bands across, these rooms lie one below another, so what they can give adds up: 35 at
// scale 1.
int HeightRoomAt(double scaleY)
{
    int room = 0;
    for (const TElasticRoomDown& down : kElasticRoomsDown) {
        room += RoomHeight(down, scaleY);
    }
    return room;
}

// What the rooms between the rows that end at or above y gave up, when they give up given in all,
// the lowest first.
int GivenAbove(int y, int given, double scaleY)
{
    int above = 0;
    // Relies on the table running from top to bottom. With 10 given at scale 1, the margin below
    // "Run" gives 8 and the room above it 2, so "Run" at 776 moves up by 2.
    for (auto room = std::rbegin(kElasticRoomsDown); room != std::rend(kElasticRoomsDown); ++room) {
        const int part = std::min(given, RoomHeight(*room, scaleY));
        given -= part;
        if (room->Bottom <= y) {
            above += part;
        }
    }
    return above;
}

} // namespace

// The reference points into the constant table, so it stays valid for the whole run.
const TControlInfo& Control(std::string_view name)
{
    for (const TControlInfo& control : kControls) {
        if (control.Name == name) {
            return control;
        }
    }
    throw std::logic_error("the window's layout has no control " + std::string(name));
}

TRect CheckItemCell(int index, int itemCount, TSize clientSize, int spacing)
{
    // Rounds up, so that a last row that is not full still counts. Nine items in 428 x 89 with
    // spacing 6 make 3 rows of cells 138 x 25, and item 4 starts at 144, 31; pixels left over by
    // the divisions stay unused at the right and bottom.
    const int rows = (itemCount + kCheckGroupColumns - 1) / kCheckGroupColumns;
    const int cellWidth = (clientSize.Width - 2 * spacing) / kCheckGroupColumns;
    const int cellHeight = rows > 0 ? (clientSize.Height - 2 * spacing) / rows : 0;
    return {spacing + (index % kCheckGroupColumns) * cellWidth, spacing + (index / kCheckGroupColumns) * cellHeight,
            cellWidth, cellHeight};
}

// Halves round away from zero, for negative lengths too: 31 at 1.5 becomes 47.
int Scaled(int length, double factor)
{
    return static_cast<int>(std::lround(length * factor));
}

// Position and size are rounded separately, so the right edge may be a pixel off the scaled edge:
// at 1.25, left 10 and width 930 become 13 and 1163, ending at 1176, while 940 scales to 1175.
// kRoundingAllowance covers such differences for the texts.
TRect Scaled(const TRect& rect, double factor)
{
    return {Scaled(rect.Left, factor), Scaled(rect.Top, factor), Scaled(rect.Width, factor),
            Scaled(rect.Height, factor)};
}

TSize Scaled(TSize size, double factor)
{
    return {Scaled(size.Width, factor), Scaled(size.Height, factor)};
}

TRect Scaled(const TRect& rect, double factorX, double factorY)
{
    return {Scaled(rect.Left, factorX), Scaled(rect.Top, factorY), Scaled(rect.Width, factorX),
            Scaled(rect.Height, factorY)};
}

TSize Scaled(TSize size, double factorX, double factorY)
{
    return {Scaled(size.Width, factorX), Scaled(size.Height, factorY)};
}

std::vector<TFitText> TextsThatMustFit()
{
    std::vector<TFitText> texts;
    for (const TControlInfo& control : kControls) {
        const TSize size{control.Bounds.Width, control.Bounds.Height};
        switch (control.Kind) {
        case ctLabel:
            if (!control.SeparatorFont) {
                texts.push_back({control.Name, -1, std::string(control.Text), tcLabel, LabelRoom(control)});
            }
            break;
        case ctButton:
            texts.push_back({control.Name, -1, std::string(control.Text), tcButton, size});
            break;
        case ctCheckBox:
            texts.push_back({control.Name, -1, std::string(control.Text), tcCheckBox, size});
            break;
        case ctCheckGroup:
            texts.push_back({control.Name, -1, std::string(control.Text), tcCheckGroupCaption, size});
            // Items are measured against their cells, not against the whole group, whose size
            // holds for the caption above.
            for (int index = 0; index < static_cast<int>(kImportKindCount); ++index) {
                const TRect cell =
                    CheckItemCell(index, static_cast<int>(kImportKindCount), kCheckGroupClientSize, kCheckGroupSpacing);
                texts.push_back({control.Name,
                                 index,
                                 std::string(kImportKinds[static_cast<std::size_t>(index)].Caption),
                                 tcCheckBox,
                                 {cell.Width, cell.Height}});
            }
            break;
        case ctComboBox:
            for (int index = 0; index < static_cast<int>(std::size(kInstanceItems)); ++index) {
                texts.push_back({control.Name, index, std::string(kInstanceItems[static_cast<std::size_t>(index)]),
                                 tcComboField, size});
            }
            break;
        case ctEdit:
            if (control.Name == "edcode") {
                texts.push_back({control.Name, -1, std::string(control.Text), tcEdit, size});
            }
            // The table leaves this edit's text empty, so the text to measure has to be computed.
            if (control.Name == "Edit5") {
                // The MAC text that the window's own default address and port give.
                texts.push_back({control.Name, -1, DeviceMacText(WindowDefaultSettings()), tcEdit, size});
            }
            break;
        default:
            break;
        }
    }
    return texts;
}

// The factors start at 1 and are only ever raised, so small texts never shrink the layout.
// monitorFactor is a divisor and must be above 0.
TLayoutFit FitLayout(const TMeasureText& measure, double monitorFactor)
{
    TLayoutFit fit;
    for (const TFitText& text : TextsThatMustFit()) {
        const TTextExtent extent = measure(text);
        // Skips rooms without width, which would divide by zero. A text 50 wide in a room of 43 at
        // monitorFactor 1 needs 52 / 43, about 1.21; at 1.25 the room is already 53.75 and the
        // factor stays 1.
        if (text.Room.Width > 0) {
            fit.WidthFactor = std::max(fit.WidthFactor, (extent.Width + extent.ChromeWidth + kRoundingAllowance) /
                                                            (text.Room.Width * monitorFactor));
        }
        if (text.Room.Height > 0) {
            fit.HeightFactor =
                std::max(fit.HeightFactor, (extent.LineHeight + extent.ChromeHeight + kRoundingAllowance) /
                                               (text.Room.Height * monitorFactor));
            fit.HeightFactor = std::max(fit.HeightFactor, extent.StyleHeight / (text.Room.Height * monitorFactor));
        }
    }
    return fit;
}

TFormLayout ArrangeForm(double monitorFactor, TLayoutFit fit, double memoLineHeight, double memoChromeHeight,
                        const TScreenRoom& screen)
{
    TFormLayout layout;
    layout.ScaleX = monitorFactor * fit.WidthFactor;
    layout.ScaleY = monitorFactor * fit.HeightFactor;
    const TControlInfo& banner = Control(kBannerName);
    const TControlInfo& memo = Control(kMemoName);
    const TSize natural = Scaled(TSize{kClientWidth, kClientHeight}, layout.ScaleX, layout.ScaleY);
    const int memoHeight = Scaled(memo.Bounds.Height, layout.ScaleY);
    // Capped at the scaled height so that the upper bound of the clamp for MemoGiven cannot fall
    // below 0, which std::clamp does not allow.
    layout.MemoLeastHeight =
        std::min(memoHeight, static_cast<int>(std::ceil(kMemoLeastLines * memoLineHeight + memoChromeHeight)));

    // An available height of 0 means no known limit, and nothing is given up.
    int tooHigh = screen.Available.Height > 0 ? natural.Height + screen.Frame.Height - screen.Available.Height : 0;
    if (tooHigh > 0) {
        const int bannerRoom = Scaled(banner.Bounds.Height, layout.ScaleY) - Scaled(kBannerLeastHeight, layout.ScaleY);
        // Each step takes what it can and leaves the rest to the next. At scale 1 with 149 too
        // many, the banner gives 152 - 48 = 104 and the memo the other 45, if its least height
        // allows.
        layout.BannerGiven = std::clamp(tooHigh, 0, std::max(0, bannerRoom));
        tooHigh -= layout.BannerGiven;
        layout.MemoGiven = std::clamp(tooHigh, 0, memoHeight - layout.MemoLeastHeight);
        tooHigh -= layout.MemoGiven;
        layout.HeightGiven = std::clamp(tooHigh, 0, HeightRoomAt(layout.ScaleY));
    }
    layout.WidthRoom = WidthRoomAt(layout.ScaleX);
    layout.Content = {natural.Width, natural.Height - layout.BannerGiven - layout.MemoGiven - layout.HeightGiven};
    // Takes off what the memo could still give, so that a window made smaller later shrinks the
    // memo before it scrolls.
    layout.Least = {natural.Width - layout.WidthRoom,
                    layout.Content.Height - (memoHeight - layout.MemoGiven - layout.MemoLeastHeight)};

    // The outer size, with the scroll bars that a window the available area cuts needs; the rooms
    // across give up width first, the vertical scroll bar's included.
    TSize outer{layout.Content.Width + screen.Frame.Width, layout.Content.Height + screen.Frame.Height};
    if (screen.Available.Width > 0 && screen.Available.Height > 0) {
        bool vertical = outer.Height > screen.Available.Height;
        // The vertical bar takes its width from the client area, so it must be settled before the
        // rooms across are asked to give.
        const int across = screen.Available.Width - screen.Frame.Width - (vertical ? screen.ScrollBar.Width : 0);
        layout.WidthGiven = std::clamp(natural.Width - across, 0, layout.WidthRoom);
        layout.Content.Width = natural.Width - layout.WidthGiven;
        outer.Width = layout.Content.Width + screen.Frame.Width + (vertical ? screen.ScrollBar.Width : 0);
        const bool horizontal = outer.Width > screen.Available.Width;
        if (horizontal) {
            outer.Height += screen.ScrollBar.Height;
            // The horizontal bar's own height can call for a vertical one. WidthGiven needs no
            // second look: a horizontal bar appears only when the rooms have already given their
            // most.
            if (!vertical && outer.Height > screen.Available.Height) {
                vertical = true;
                outer.Width += screen.ScrollBar.Width;
            }
        }
        layout.Scrolls = horizontal || vertical;
        outer.Width = std::min(outer.Width, screen.Available.Width);
        outer.Height = std::min(outer.Height, screen.Available.Height);
        layout.Window = KeptOnScreen({screen.Left, screen.Top, outer.Width, outer.Height}, screen.Available);
    } else {
        layout.Window = {screen.Left, screen.Top, outer.Width, outer.Height};
    }
    return layout;
}

TClientArea ArrangeClient(const TFormLayout& layout, TSize client, TSize scrollBar)
{
    TClientArea area;
    // Each bar takes room that may make the other necessary. With a least area of 918 x 640, a
    // client of 925 x 630 and bars of 17, the first pass finds the vertical bar and the second the
    // horizontal one, as 925 - 17 is below 918. A third pass would change nothing.
    for (int pass = 0; pass < 2; ++pass) {
        area.HorizontalBar = layout.Least.Width > client.Width - (area.VerticalBar ? scrollBar.Width : 0);
        area.VerticalBar = layout.Least.Height > client.Height - (area.HorizontalBar ? scrollBar.Height : 0);
    }
    area.Visible = {client.Width - (area.VerticalBar ? scrollBar.Width : 0),
                    client.Height - (area.HorizontalBar ? scrollBar.Height : 0)};
    area.Extent = {std::max(area.Visible.Width, layout.Least.Width),
                   std::max(area.Visible.Height, layout.Least.Height)};
    return area;
}

TRect PlaceOf(const TFormLayout& layout, const TControlInfo& control, TSize extent)
{
    TRect bounds = control.Bounds;
    // The table measures from the group box's client area, while the result counts from its outer
    // corner. The offset is added before scaling so that it grows with the layout.
    if (InGroupBox(control)) {
        bounds.Left += kGroupClientLeft;
        bounds.Top += kGroupClientTop;
    }
    TRect place = Scaled(bounds, layout.ScaleX, layout.ScaleY);
    const TControlInfo& banner = Control(kBannerName);
    const TControlInfo& memo = Control(kMemoName);
    // Children of a group box are only scaled: the room their box gives up begins at 452, where
    // the check group ends.
    if (control.Parent.empty()) {
        if (control.Name == kBannerName) {
            place.Height -= layout.BannerGiven;
        } else if (control.Bounds.Top >= banner.Bounds.Bottom()) {
            place.Top -= layout.BannerGiven;
        }
        if (control.Name == kMemoName) {
            place.Height -= layout.MemoGiven;
        } else if (control.Bounds.Top >= memo.Bounds.Bottom()) {
            place.Top -= layout.MemoGiven;
        }
        const int givenAbove = GivenAbove(control.Bounds.Top, layout.HeightGiven, layout.ScaleY);
        place.Top -= givenAbove;
        // What was given above the bottom edge but not above the top edge came from rooms the
        // control spans, and goes off its height.
        place.Height -= GivenAbove(control.Bounds.Bottom(), layout.HeightGiven, layout.ScaleY) - givenAbove;
        // Narrower than the scaled layout, the rooms across give up the difference as far as they can.
        const int natural = Scaled(kClientWidth, layout.ScaleX);
        // Computed from the actual extent rather than taken from WidthGiven, so it follows every
        // resize; an extent wider than the scaled layout gives 0.
        const int given = std::clamp(natural - extent.Width, 0, layout.WidthRoom);
        const int top = control.Bounds.Top;
        const int givenLeft = GivenLeftOf(top, control.Bounds.Left, given, layout.ScaleX);
        place.Left -= givenLeft;
        place.Width -= GivenLeftOf(top, control.Bounds.Right(), given, layout.ScaleX) - givenLeft;
        // The rooms' share is taken out, so the anchors act only on the rest. At scale 1, an
        // extent of 934 leaves 0 here, while 1054 leaves 100: the memo widens by 100 and "Run"
        // moves right by 100.
        Anchor(place.Left, place.Width, (control.Anchors & akLeft) != 0, (control.Anchors & akRight) != 0,
               extent.Width - (natural - given));
        // Negative when the window is lower than the content; the memo, anchored at top and
        // bottom, then shrinks.
        Anchor(place.Top, place.Height, (control.Anchors & akTop) != 0, (control.Anchors & akBottom) != 0,
               extent.Height - layout.Content.Height);
    } else if (control.Parent == kBannerName) {
        // The picture gives up what its strip gave up.
        place.Height = std::max(0, place.Height - layout.BannerGiven);
    }
    return place;
}

bool BannerCaptionShown(const TFormLayout& layout, TSize extent, int captionWidth)
{
    if (layout.BannerGiven == 0) {
        return true;
    }
    int pictureRight = 0;
    for (const TControlInfo& control : kControls) {
        if (control.Parent == kBannerName && control.Kind == ctPicture) {
            pictureRight = std::max(pictureRight, Scaled(control.Bounds.Right(), layout.ScaleX));
        }
    }
    const TRect strip = PlaceOf(layout, Control(kBannerName), extent);
    // Compares the centred caption's left edge with the picture's designed right edge, 672 at
    // scale 1. A caption 50 wide thus needs a strip of at least 1394.
    return (strip.Width - captionWidth) / 2 >= pictureRight;
}

TRect KeptOnScreen(const TRect& window, const TRect& available)
{
    TRect placed = window;
    // The outer max wins when the window is wider than the area, keeping its left edge in reach.
    // For an area from 0 to 1024, a window 970 wide wanted at 322 goes to 54; for one ending at
    // 900 it goes to 0, not -70.
    placed.Left = std::max(available.Left, std::min(window.Left, available.Right() - window.Width));
    placed.Top = std::max(available.Top, std::min(window.Top, available.Bottom() - window.Height));
    return placed;
}
