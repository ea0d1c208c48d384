// The native Windows window, created for real and driven with the messages that the keyboard, the
// mouse and the message loop send; the modal dialogs and boxes are answered by a stand-in.

#include "unit1.h"

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "conversion_support.h"
#include "fileerror.h"
#include "selection.h"
#include "test_support.h"
#include "window_cases.h"

namespace {

using testsupport::PrintTo;

using windowcases::kDefaultInput;

// Every test of the suite makes windows. wine makes none without an X server (CreateWindowExW fails):
// the suite then skips as a whole, saying how it is run, instead of failing each test.
class TDesktopEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        const HWND probe = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                           GetModuleHandleW(nullptr), nullptr);
        if (probe == nullptr) {
            GTEST_SKIP() << "no window can be made here: under wine the suite needs an X server; run it as its "
                            "ctest entry app.windows.Form1 does, through tests/app/windows/run_with_display.sh";
        }
        DestroyWindow(probe);
    }
};

[[maybe_unused]] const testing::Environment* const kDesktopEnvironment =
    testing::AddGlobalTestEnvironment(new TDesktopEnvironment);

// What the stand-in was asked, in order, and what it answers.
class TFakePrompts : public TPrompts
{
public:
    std::optional<std::string> RunFileDialog(HWND /*owner*/, const std::string& lastName) override
    {
        DialogStarts.push_back(lastName);
        return NextFileName;
    }
    void RunMessageBox(HWND /*owner*/, const std::string& text) override { Boxes.push_back("message: " + text); }
    void RunInformationBox(HWND /*owner*/, const std::string& text) override
    {
        Boxes.push_back("information: " + text);
    }
    TErrorAnswer RunErrorBox(HWND /*owner*/, const std::string& text) override
    {
        Boxes.push_back("error: " + text);
        return ErrorAnswer;
    }

    std::optional<std::string> NextFileName;
    // With eaOk the form goes on after an error; a test that wants the program to end sets eaAbort
    // before the run.
    TErrorAnswer ErrorAnswer = eaOk;
    std::vector<std::string> DialogStarts;
    std::vector<std::string> Boxes;
};

std::string WindowText(HWND window)
{
    // GetWindowTextW also writes a terminating null, so the buffer is one longer than the text.
    // Its return value leaves the null out, and the resize cuts to that: a text of 5 characters
    // takes a buffer of 6 and ends as 5. An empty text takes a buffer of 1 and ends empty.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Utf8FromWide(text);
}

LONG_PTR Style(HWND window)
{
    return GetWindowLongPtrW(window, GWL_STYLE);
}

// Dispatches what the window's handlers posted, as the message loop would.
void ProcessMessages()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // PM_REMOVE has already taken the quit message, so it is posted again with its exit code
        // for a test that looks for it later. Returning at once matters, as the loop would
        // otherwise fetch the new quit message again without end.
        if (message.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

class Form1Test : public testing::Test
{
public:
    // Public, unlike the helpers below, because the settings cases reach the form from lambdas
    // outside the class.
    TForm1 Form;

    Form1Test()
    {
        SetPrompts(&FPrompts);
        Form.SetClock(testsupport::FixedClock);
    }
    ~Form1Test() override { SetPrompts(nullptr); }

protected:
    HWND Handle(std::string_view name) const { return Form.ControlHandle(name); }
    std::string Text(std::string_view name) const { return WindowText(Handle(name)); }
    void Click(std::string_view name) { SendMessageW(Handle(name), BM_CLICK, 0, 0); }
    // Each character as the keyboard sends it to the focused control.
    static void Type(HWND control, const std::wstring& text)
    {
        for (wchar_t character : text) {
            SendMessageW(control, WM_CHAR, character, 1);
        }
    }
    // The edit field of ComboBox1, with the caret at the end of its text.
    HWND ComboField() const
    {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        GetComboBoxInfo(Handle("ComboBox1"), &info);
        const int length = GetWindowTextLengthW(info.hwndItem);
        SendMessageW(info.hwndItem, EM_SETSEL, static_cast<WPARAM>(length), length);
        return info.hwndItem;
    }
    // A path of the window cases' tables ("{dir}/plant.csv") in the scratch folder, with the
    // system's separators.
    std::string InDir(std::string text) const
    {
        const std::string dir = Utf8FromWide(FOlder.Path().wstring());
        for (std::size_t at; (at = text.find("{dir}")) != std::string::npos;) {
            text.replace(at, 5, dir);
        }
        std::replace(text.begin(), text.end(), '/', '\\');
        return text;
    }
    // Copies the hall fixture into the temporary folder and names it in Edit1.
    std::string UseHallFile()
    {
        const std::string path =
            FOlder.Write("hall_EDE.csv", testsupport::ReadBytes(testsupport::FixturePath("hall_EDE.csv")));
        Form.SetText("Edit1", path);
        return path;
    }

    TFakePrompts FPrompts;
    testsupport::TempFolder FOlder;
};

TEST_F(Form1Test, FreshStartShowsTheDefaults)
{
    EXPECT_EQ(WindowText(Form.Handle()), "Korvaline CSV to Obrivo JSON");
    for (const TControlInfo& layout : kControls) {
        SCOPED_TRACE(std::string(layout.Name));
        const HWND control = Handle(layout.Name);
        if (layout.Kind != ctPicture && layout.Kind != ctMemo) {
            EXPECT_EQ(WindowText(control), layout.Text);
        }
        EXPECT_EQ(IsWindowEnabled(control) != FALSE, layout.Enabled);
        if (layout.Kind == ctCheckBox) {
            EXPECT_TRUE(Form.Checked(layout.Name));
        }
    }
    for (const CategoryInfo& info : kCategories) {
        for (int kind = 0; kind < static_cast<int>(kImportKindCount); ++kind) {
            EXPECT_EQ(WindowText(Form.CheckItem(info.CheckGroupName, kind)), kImportKinds[kind].Caption);
            EXPECT_TRUE(IsWindowEnabled(Form.CheckItem(info.CheckGroupName, kind)));
        }
    }
    EXPECT_EQ(Text("Edit2"), "");
    EXPECT_EQ(Text("Edit5"), "");
    EXPECT_EQ(Text("Memo1"), "");
    EXPECT_EQ(SendMessageW(Handle("ComboBox1"), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(Handle("ComboBox1"), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(testsupport::SettingsText(SettingsFromControls(Form)), windowcases::kDefaultSettings);
}

TEST_F(Form1Test, ControlsHaveTheirModes)
{
    EXPECT_NE(Style(Handle("Edit5")) & ES_READONLY, 0);
    // The output path can be selected and copied, not edited, and Tab passes it over.
    EXPECT_NE(Style(Handle("Edit2")) & ES_READONLY, 0);
    EXPECT_EQ(Style(Handle("Edit2")) & WS_TABSTOP, 0);
    EXPECT_TRUE(IsWindowEnabled(Handle("Edit2")));
    EXPECT_EQ(Style(Handle("Edit1")) & ES_READONLY, 0);
    // Every edit is read-only as the layout says, and every control that takes the focus is a tab
    // stop unless the layout says it is none.
    for (const TControlInfo& layout : kControls) {
        SCOPED_TRACE(std::string(layout.Name));
        if (layout.Kind == ctEdit) {
            EXPECT_EQ((Style(Handle(layout.Name)) & ES_READONLY) != 0, layout.ReadOnly);
        }
        if (layout.Kind == ctButton || layout.Kind == ctEdit || layout.Kind == ctComboBox ||
            layout.Kind == ctCheckBox || layout.Kind == ctMemo) {
            EXPECT_EQ((Style(Handle(layout.Name)) & WS_TABSTOP) != 0, layout.TabStop);
        }
    }
    for (const char* name : {"edip1", "edip2", "edip3", "edip4"}) {
        EXPECT_NE(Style(Handle(name)) & ES_NUMBER, 0) << name;
    }
    EXPECT_EQ(Style(Handle("Edit4")) & ES_NUMBER, 0);
    // A drop-down list with an editable field.
    EXPECT_EQ(Style(Handle("ComboBox1")) & 3, CBS_DROPDOWN);
    // Neither push button is the default one, so Enter presses neither.
    for (const char* name : {"Button1", "Button2"}) {
        EXPECT_EQ(Style(Handle(name)) & BS_TYPEMASK, BS_PUSHBUTTON) << name;
    }
    for (const CategoryInfo& info : kCategories) {
        EXPECT_NE(Style(Handle(info.CheckBoxName)) & BS_LEFTTEXT, 0) << info.CheckBoxName;
        EXPECT_EQ(Style(Handle(info.CheckGroupName)) & BS_TYPEMASK, BS_GROUPBOX) << info.CheckGroupName;
    }
    // Multi-line with word wrap: no horizontal scrolling.
    const LONG_PTR memo = Style(Handle("Memo1"));
    EXPECT_NE(memo & ES_MULTILINE, 0);
    EXPECT_EQ(memo & (ES_AUTOHSCROLL | WS_HSCROLL), 0);
    EXPECT_EQ(memo & ES_READONLY, 0);
}

TEST_F(Form1Test, CarriesItsBannerAndIcon)
{
    // A null module means the running executable, so the resources must be linked into the test
    // program itself. Type 10 is RT_RCDATA, raw data.
    EXPECT_NE(FindResourceW(nullptr, L"BANNER", MAKEINTRESOURCEW(10)), nullptr);
    EXPECT_NE(GetClassLongPtrW(Form.Handle(), GCLP_HICON), 0);
    EXPECT_NE(GetClassLongPtrW(Form.Handle(), GCLP_HICONSM), 0);
    // The icon's images: each size drawn in 32-bit colour (a width of 0 stands for 256).
    HRSRC group = FindResourceW(nullptr, L"IDI_ICON1", MAKEINTRESOURCEW(14)); // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const auto* directory = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, group)));
    // The icon directory starts with three 16-bit words in little-endian order, and the third is
    // the number of images. Bytes 8 and 0 give 8 | 0 << 8, which is 8, since the shift is done
    // before the or.
    const int count = directory[4] | directory[5] << 8;
    std::vector<int> sizes;
    for (int entry = 0; entry < count; ++entry) {
        // Entries of 14 bytes follow the 6-byte header, so entry 2 starts at byte 34. Its first
        // byte is the width and its bytes 6 and 7 are the bits per pixel.
        const BYTE* image = directory + 6 + 14 * entry;
        sizes.push_back(image[0] == 0 ? 256 : image[0]);
        EXPECT_EQ(image[6] | image[7] << 8, 32) << "bits per pixel of " << sizes.back();
    }
    // Sorting makes the order of the images in the resource irrelevant. The comparison is for the
    // exact list, so a missing, doubled or additional size fails.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48, 128, 256}));
}

// The changes of windowcases::kSettingsCases, made with this window's controls.
class Form1SettingsTest : public Form1Test, public testing::WithParamInterface<windowcases::SettingsCase>
{
public:
    using Form1Test::ComboField;
    using Form1Test::Handle;
    using Form1Test::Type;
    // The Down key in ComboBox1's field picks the next item.
    void PickNextInstance() { SendMessageW(ComboField(), WM_KEYDOWN, VK_DOWN, 1); }
    // ComboField is evaluated first and only places the caret; the range from 0 to -1 then selects
    // the whole text, so the next typed character replaces it.
    void SelectAllOfCombo() { SendMessageW(ComboField(), EM_SETSEL, 0, -1); }
};

const std::map<std::string, std::function<void(Form1Test&)>> kSettingsChanges = {
    {"TypedTexts",
     [](Form1Test& test) {
         auto& form = static_cast<Form1SettingsTest&>(test);
         SetWindowTextW(form.Handle("Edit1"), L"D:\\data\\plant.csv");
         SetWindowTextW(form.Handle("edip1"), L"300");
         SetWindowTextW(form.Handle("edip4"), L"");
         SetWindowTextW(form.Handle("Edit4"), L"bac");
         SetWindowTextW(form.Handle("edcode"), L"Sal\u00f3n");
     }},
    {"TicksOfADisabledGroupStillCount",
     [](Form1Test& test) {
         auto& form = static_cast<Form1SettingsTest&>(test);
         SendMessageW(form.Form.CheckItem("ckgimportgroups", 8), BM_CLICK, 0, 0);
         SendMessageW(form.Form.CheckItem("ckgimportgroups", 2), BM_CLICK, 0, 0);
         SendMessageW(form.Handle("ckgroups"), BM_CLICK, 0, 0);
     }},
    {"PickedItem", [](Form1Test& test) { static_cast<Form1SettingsTest&>(test).PickNextInstance(); }},
    {"TypedIntoTheComboLeavesNoInstance",
     [](Form1Test& test) {
         auto& form = static_cast<Form1SettingsTest&>(test);
         Form1SettingsTest::Type(form.ComboField(), L"x");
     }},
    {"TypedTheTextOfAnItemStillNone",
     [](Form1Test& test) {
         auto& form = static_cast<Form1SettingsTest&>(test);
         const HWND field = form.ComboField();
         form.SelectAllOfCombo();
         Form1SettingsTest::Type(field, L"Bacnet_ip");
     }},
    {"PickedAgainAfterTyping",
     [](Form1Test& test) {
         auto& form = static_cast<Form1SettingsTest&>(test);
         Form1SettingsTest::Type(form.ComboField(), L"x");
         // The typed text matches no item, so the list has none selected: Down picks the first
         // item, and Down again the second.
         form.PickNextInstance();
         form.PickNextInstance();
     }},
};
TEST_P(Form1SettingsTest, TakesTheRunInputsFromTheControls)
{
    kSettingsChanges.at(GetParam().Name)(*this);
    EXPECT_EQ(testsupport::SettingsText(SettingsFromControls(Form)), GetParam().Expected);
}
INSTANTIATE_TEST_SUITE_P(Controls, Form1SettingsTest, testing::ValuesIn(windowcases::kSettingsCases),
                         testsupport::RowName());

// Whether the pixel at x, y of a shown control is white.
bool IsWhite(HWND control, int x, int y)
{
    HDC dc = GetDC(control);
    // GetPixel returns CLR_INVALID for a point outside the visible area, and that counts as not
    // white. The control therefore has to be shown and unclipped at the point for the answer to
    // mean something.
    const COLORREF colour = GetPixel(dc, x, y);
    ReleaseDC(control, dc);
    return colour == RGB(255, 255, 255);
}

TEST_F(Form1Test, BannerKeepsItsProportionsFromTheTopLeftCorner)
{
    ShowWindow(Form.Handle(), SW_SHOW);
    const HWND image = Handle("Image1");
    // Twice as wide as the picture fits: the picture stays at the left, the right half is white.
    // Small enough that the doubled sizes stay inside Panel1, which clips its picture.
    const int height = 60;
    // The picture is 1584 by 544 pixels, so at a height of 60 its width is 95040 / 544, cut to
    // 174. The first control is then 348 by 60, and the points looked at are x = 87 inside the
    // picture and x = 261 in the white half.
    const int fittedWidth = 1584 * height / 544;
    SetWindowPos(image, nullptr, 0, 0, 2 * fittedWidth, height, SWP_NOMOVE | SWP_NOZORDER);
    UpdateWindow(Form.Handle());
    // RDW_UPDATENOW paints before the call returns, so the pixels read next belong to the new
    // size.
    RedrawWindow(image, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_FALSE(IsWhite(image, fittedWidth / 2, height / 2));
    EXPECT_TRUE(IsWhite(image, fittedWidth + fittedWidth / 2, height / 2));
    // Twice as high: the picture stays at the top.
    SetWindowPos(image, nullptr, 0, 0, fittedWidth, 2 * height, SWP_NOMOVE | SWP_NOZORDER);
    RedrawWindow(image, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_FALSE(IsWhite(image, fittedWidth / 2, height / 2));
    EXPECT_TRUE(IsWhite(image, fittedWidth / 2, height + height / 2));
}

TEST_F(Form1Test, ClosingTheWindowEndsTheLoopWithSuccess)
{
    SendMessageW(Form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(Form.Handle()));
    MSG quit{};
    // This has to be an assertion that stops the test: quit starts as zeros and EXIT_SUCCESS is 0,
    // so the next check would pass even with no quit message. PM_REMOVE also keeps the message
    // from reaching the next test on this thread.
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, static_cast<WPARAM>(EXIT_SUCCESS));
}

struct CategoryCase
{
    std::string Name;
    std::string_view CheckBox;
    std::string_view CheckGroup;
};

class Form1CategoryTest : public Form1Test, public testing::WithParamInterface<CategoryCase>
{
};

TEST_P(Form1CategoryTest, CheckBoxDisablesAndEnablesItsGroupKeepingTheTicks)
{
    const CategoryCase& row = GetParam();
    // Item 0 is ticked in addition to item 8, which is ticked from the start, so the test covers a
    // tick made later as well as a default one.
    Form.SetItemChecked(row.CheckGroup, 0, true);
    Click(row.CheckBox);
    EXPECT_FALSE(Form.Checked(row.CheckBox));
    EXPECT_FALSE(IsWindowEnabled(Handle(row.CheckGroup)));
    for (int kind = 0; kind < static_cast<int>(kImportKindCount); ++kind) {
        EXPECT_FALSE(IsWindowEnabled(Form.CheckItem(row.CheckGroup, kind))) << kind;
    }
    // The run still reads the ticks of a disabled group.
    const ConversionSettings off = SettingsFromControls(Form);
    EXPECT_TRUE(Form.ItemChecked(row.CheckGroup, 0));
    EXPECT_TRUE(Form.ItemChecked(row.CheckGroup, 8));
    // Exactly one switch is off, so the click on this check box left the other three categories
    // alone.
    EXPECT_EQ(std::count(off.CategorySwitch.begin(), off.CategorySwitch.end(), false), 1);

    Click(row.CheckBox);
    EXPECT_TRUE(Form.Checked(row.CheckBox));
    EXPECT_TRUE(IsWindowEnabled(Handle(row.CheckGroup)));
    EXPECT_TRUE(IsWindowEnabled(Form.CheckItem(row.CheckGroup, 4)));
    EXPECT_TRUE(Form.ItemChecked(row.CheckGroup, 0));
    EXPECT_TRUE(Form.ItemChecked(row.CheckGroup, 8));
    // Item 1 was never ticked. If enabling the group again ticked all of its items, the two checks
    // above would still pass and this one would fail.
    EXPECT_FALSE(Form.ItemChecked(row.CheckGroup, 1));
}

INSTANTIATE_TEST_SUITE_P(Categories, Form1CategoryTest,
                         testing::Values(CategoryCase{"ckbroadcast", "ckbroadcast", "ckgimportbroadcast"},
                                         CategoryCase{"ckdevices", "ckdevices", "ckgimportdevices"},
                                         CategoryCase{"ckgroups", "ckgroups", "ckgimportgroups"},
                                         CategoryCase{"ckscenes", "ckscenes", "ckgimportscenes"}),
                         testsupport::RowName());

// The name a control of the window is known by: its own, its check group's with the item index, or
// that of the control it is part of (the field of a combo box).
std::string ControlName(const TForm1& form, HWND window)
{
    for (const TControlInfo& layout : kControls) {
        const HWND control = form.ControlHandle(layout.Name);
        // With the focus in a combo box, the focused window is the edit field inside it, so its
        // parent is compared too.
        if (window == control || (layout.Kind == ctComboBox && GetParent(window) == control)) {
            return std::string(layout.Name);
        }
        if (layout.Kind == ctCheckGroup) {
            // The items of a check group are windows of their own and are not listed in kControls,
            // so they are looked up through their group.
            for (int index = 0; index < static_cast<int>(kImportKindCount); ++index) {
                if (form.CheckItem(layout.Name, index) == window) {
                    return std::string(layout.Name) + '[' + std::to_string(index) + ']';
                }
            }
        }
    }
    // Focus that is lost or lands on an unknown window still gets a name, so a failed comparison
    // of the tab order shows where it went wrong.
    return window == nullptr ? "(none)" : "(other)";
}

// A key as the message loop hands it to the window's dialog keys.
void PressKey(HWND form, WPARAM key)
{
    // The message is built by hand for the focused control. IsDialogMessageW gets it first because
    // that call moves the focus on Tab and turns Enter and Escape into button commands. A key it
    // does not take is translated and dispatched, and ProcessMessages then delivers what that
    // posted, such as the character message.
    MSG down{GetFocus(), WM_KEYDOWN, key, 1, 0, {}};
    if (!IsDialogMessageW(form, &down)) {
        TranslateMessage(&down);
        DispatchMessageW(&down);
    }
    ProcessMessages();
}

TEST_F(Form1Test, TabGoesFromEdit1StraightToTheOctetsAndOnInLayoutOrder)
{
    // The walk starts and ends at Button2, which shows that the order closes into a ring. It has
    // 10 stops here, 4 times 10 for the categories and 3 at the end: 53 stops, or 52 presses of
    // Tab. Edit2 is not among them, while the read-only Edit5 is.
    std::vector<std::string> expected{"Button2", "Edit1", "edip1", "edip2",     "edip3",
                                      "edip4",   "Edit4", "Edit5", "ComboBox1", "edcode"};
    for (const char* category : {"broadcast", "devices", "groups", "scenes"}) {
        expected.push_back(std::string("ck") + category);
        for (int index = 0; index < 9; ++index) {
            expected.push_back(std::string("ckgimport") + category + '[' + std::to_string(index) + ']');
        }
    }
    expected.insert(expected.end(), {"Memo1", "Button1", "Button2"});

    // The dialog keys pass over controls that are not visible, so the window must be on screen
    // before Tab is tried.
    ShowWindow(Form.Handle(), SW_SHOW);
    SetForegroundWindow(Form.Handle());
    SetFocus(Handle("Button2"));
    std::vector<std::string> visited{ControlName(Form, GetFocus())};
    // The loop is bound by the number of stops and not by reaching Button2 again, so it also ends
    // when the focus gets stuck.
    while (visited.size() < expected.size()) {
        PressKey(Form.Handle(), VK_TAB);
        visited.push_back(ControlName(Form, GetFocus()));
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(Form1Test, EnterAndEscapePressNoButton)
{
    UseHallFile();
    ShowWindow(Form.Handle(), SW_SHOW);
    SetForegroundWindow(Form.Handle());
    for (const char* focus : {"Button1", "Edit1", "edcode"}) {
        SCOPED_TRACE(focus);
        SetFocus(Handle(focus));
        PressKey(Form.Handle(), VK_RETURN);
        PressKey(Form.Handle(), VK_ESCAPE);
        EXPECT_EQ(Text("Edit2"), "");
        EXPECT_TRUE(FPrompts.DialogStarts.empty());
    }
    // Space presses the focused button.
    SetFocus(Handle("Button1"));
    SendMessageW(Handle("Button1"), WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(Handle("Button1"), WM_KEYUP, VK_SPACE, 0xC0000001);
    EXPECT_EQ(Text("Edit2"), FOlder.OutputPath());
}

// The digits-only octet boxes: what typing leaves in an emptied box.
class Form1OctetTest : public Form1Test, public testing::WithParamInterface<windowcases::OctetCase>
{
};

TEST_P(Form1OctetTest, KeepsOnlyTypedDigits)
{
    for (const char* name : {"edip1", "edip2", "edip3", "edip4"}) {
        SCOPED_TRACE(name);
        const HWND octet = Handle(name);
        // The box is emptied as a user would do it, by selecting all and pressing Backspace, and
        // not by setting its text. The code of the Backspace key is also its character code, so it
        // can be sent as a character.
        SendMessageW(octet, EM_SETSEL, 0, -1);
        SendMessageW(octet, WM_CHAR, VK_BACK, 1);
        EXPECT_EQ(WindowText(octet), "");
        Type(octet, WideFromUtf8(GetParam().Typed));
        EXPECT_EQ(WindowText(octet), GetParam().Expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Typing, Form1OctetTest, testing::ValuesIn(windowcases::kOctetCases), testsupport::RowName());

// A "." typed in an octet box and a dotted address pasted into one.
class Form1OctetEntryTest : public Form1Test, public testing::WithParamInterface<windowcases::OctetEntryCase>
{
};

// Puts text on the clipboard, as another program's copy does.
void SetClipboardText(HWND owner, const std::string& text)
{
    const std::wstring wide = WideFromUtf8(text);
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    std::copy(wide.c_str(), wide.c_str() + wide.size() + 1, static_cast<wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
}

TEST_P(Form1OctetEntryTest, GoesOnOrFillsTheFourBoxes)
{
    ShowWindow(Form.Handle(), SW_SHOW);
    SetForegroundWindow(Form.Handle());
    const HWND box = Handle(GetParam().Box);
    SetFocus(box);
    SendMessageW(box, EM_SETSEL, 0, -1);
    for (wchar_t character : WideFromUtf8(GetParam().Typed)) {
        SendMessageW(GetFocus(), WM_CHAR, character, 1);
    }
    if (GetParam().Pasted) {
        SetClipboardText(Form.Handle(), *GetParam().Pasted);
        SendMessageW(box, WM_PASTE, 0, 0);
    }
    std::array<std::string, 4> octets;
    for (std::size_t index = 0; index < octets.size(); ++index) {
        octets[index] = Text(kOctetBoxes[index]);
    }
    EXPECT_EQ(octets, GetParam().After);
    EXPECT_EQ(ControlName(Form, GetFocus()), GetParam().Focus);
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(Text(GetParam().Focus).substr(start, end - start), GetParam().Selected);
}

INSTANTIATE_TEST_SUITE_P(Addresses, Form1OctetEntryTest, testing::ValuesIn(windowcases::kOctetEntryCases),
                         testsupport::RowName());

// An HDROP as the shell hands it over with WM_DROPFILES: the DROPFILES header, then the wide paths,
// each ended by a null, and one more null.
HDROP MakeDrop(const std::vector<std::wstring>& paths)
{
    std::wstring names;
    for (const std::wstring& path : paths) {
        names += path;
        names += L'\0';
    }
    names += L'\0';
    HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::copy(names.begin(), names.end(), reinterpret_cast<wchar_t*>(header + 1));
    GlobalUnlock(drop);
    return static_cast<HDROP>(drop);
}

// Paths dropped on the window, over Edit1: the window takes them, the edit does not.
class Form1DropTest : public Form1Test, public testing::WithParamInterface<windowcases::DropCase>
{
};

TEST_P(Form1DropTest, OneFileIsAFileChoiceSeveralOrAFolderAreRefused)
{
    FOlder.Write("plant.csv", "");
    std::filesystem::create_directory(FOlder.Path() / "folder.csv");
    std::vector<std::wstring> paths;
    for (const std::string& path : GetParam().Dropped) {
        paths.push_back(WideFromUtf8(InDir(path)));
    }
    EXPECT_NE(GetWindowLongPtrW(Form.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    EXPECT_EQ(GetWindowLongPtrW(Handle("Edit1"), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    SendMessageW(Form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
    EXPECT_EQ(Text("Edit1"), InDir(GetParam().Edit1After));
    EXPECT_EQ(Text("Edit2"), InDir(GetParam().Edit2After));
    EXPECT_EQ(FPrompts.Boxes, GetParam().Message.empty() ? std::vector<std::string>{}
                                                         : std::vector<std::string>{"message: " + GetParam().Message});
}

// A whole conversion of a dropped file: the drop as the shell posts it, then "Run".
TEST_F(Form1Test, DroppedFileIsConvertedByteForByte)
{
    const std::filesystem::path input = FOlder.Path() / L"J\u00fcrgen \u65e5\u672c_EDE.csv";
    testsupport::WriteBytes(input, testsupport::ReadBytes(testsupport::FixturePath("hall_EDE.csv")));
    PostMessageW(Form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({input.wstring()})), 0);
    ProcessMessages();
    EXPECT_EQ(Text("Edit1"), Utf8FromWide(input.wstring()));
    EXPECT_EQ(Text("Edit2"), FOlder.OutputPath());
    Click("Button1");
    EXPECT_EQ(testsupport::ReadBytes(FOlder.Path() / testsupport::kFixedOutputName), testsupport::HallDocument());
    EXPECT_TRUE(FPrompts.Boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Drops, Form1DropTest, testing::ValuesIn(windowcases::kDropCases), testsupport::RowName());

// One press of "File to Import:": what the dialog answers and what the two edits show after it.
class Form1FileChoiceTest : public Form1Test, public testing::WithParamInterface<windowcases::FileChoiceCase>
{
};

TEST_P(Form1FileChoiceTest, ShowsTheChosenFileAndItsOutputPath)
{
    FOlder.Write("plant.csv", "");
    std::filesystem::create_directory(FOlder.Path() / "folder.csv");
    if (!GetParam().Edit1Before.empty()) {
        Form.SetText("Edit1", InDir(GetParam().Edit1Before));
    }
    if (GetParam().Answer) {
        FPrompts.NextFileName = InDir(*GetParam().Answer);
    }

    Click("Button2");

    EXPECT_EQ(FPrompts.DialogStarts.size(), 1U);
    EXPECT_EQ(Text("Edit1"), InDir(GetParam().Edit1After));
    EXPECT_EQ(Text("Edit2"), InDir(GetParam().Edit2After));
    const std::vector<std::string> noFileBox{"message: No se ha seleccionado Fichero"};
    EXPECT_EQ(FPrompts.Boxes, GetParam().NoFileMessage ? noFileBox : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Answers, Form1FileChoiceTest, testing::ValuesIn(windowcases::kFileChoiceCases),
                         testsupport::RowName());

const std::string kOutputName = testsupport::kFixedOutputName;

TEST_F(Form1Test, FileDialogStartsFromTheNameChosenLast)
{
    const std::string plant = FOlder.Write("plant.csv", "");
    FPrompts.NextFileName = plant;
    Click("Button2");
    FPrompts.NextFileName.reset();
    Click("Button2");
    EXPECT_EQ(FPrompts.DialogStarts, (std::vector<std::string>{"", plant}));
}

TEST_F(Form1Test, ChoosesAFileInAFolderWithANonAsciiName)
{
    const std::filesystem::path folder = FOlder.Path() / L"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac "
                                                         L"\u65e5\u672c\u8a9e J\u00fcrgen";
    std::filesystem::create_directory(folder);
    testsupport::WriteBytes(folder / "hall_EDE.csv", testsupport::ReadBytes(testsupport::FixturePath("hall_EDE.csv")));
    const std::string chosen = Utf8FromWide((folder / "hall_EDE.csv").wstring());
    FPrompts.NextFileName = chosen;
    Click("Button2");
    EXPECT_EQ(Text("Edit1"), chosen);
    Click("Button1");
    const std::string output = Utf8FromWide((folder / kOutputName).wstring());
    EXPECT_EQ(Text("Edit2"), output);
    EXPECT_EQ(testsupport::ReadBytes(folder / kOutputName), testsupport::HallDocument());
}

// The memo shows the document with CR LF line ends; the file keeps the document's LF.
std::string WithCrLf(const std::string& text)
{
    std::string result;
    for (char character : text) {
        // A carriage return is put before each line feed, so "a\nb" becomes "a\r\nb". The text
        // must not have CR LF already, or it would get a second carriage return.
        if (character == '\n') {
            result += '\r';
        }
        result += character;
    }
    return result;
}

TEST_F(Form1Test, RunShowsPathMacAndDocumentAndSavesTheFile)
{
    UseHallFile();
    Click("Button1");
    EXPECT_EQ(Text("Edit2"), FOlder.OutputPath());
    EXPECT_EQ(Text("Edit5"), testsupport::kDefaultMac);
    EXPECT_EQ(Text("Memo1"), WithCrLf(testsupport::HallDocument()));
    EXPECT_EQ(testsupport::ReadBytes(FOlder.Path() / kOutputName), testsupport::HallDocument());
    EXPECT_TRUE(FPrompts.Boxes.empty());
}

bool VerticalScrollBarShown(HWND window)
{
    SCROLLBARINFO bar{};
    // As with other structures of this kind, the size has to be filled in before the call.
    bar.cbSize = sizeof(bar);
    GetScrollBarInfo(window, OBJID_VSCROLL, &bar);
    // The first state entry describes the scroll bar as a whole; the later ones are for its arrows
    // and its thumb.
    return (bar.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0;
}

TEST_F(Form1Test, MemoShowsItsScrollBarOnlyWhenNeeded)
{
    EXPECT_FALSE(VerticalScrollBarShown(Handle("Memo1")));
    // A short document shows that the bar depends on the length of the text and not on the memo
    // being empty.
    Form.AppendDocument("{}");
    EXPECT_FALSE(VerticalScrollBarShown(Handle("Memo1")));
    UseHallFile();
    Click("Button1");
    EXPECT_TRUE(VerticalScrollBarShown(Handle("Memo1")));
}

// The height of a row of text in a control's font.
int RowHeight(HWND control)
{
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics.tmHeight;
}

TEST_F(Form1Test, MemoWrapsALongLineAtItsBlanksAndScrollsThroughItsRows)
{
    std::string line;
    for (int word = 0; word < 400; ++word) {
        line += "word ";
    }
    Form.AppendDocument(line);
    ShowWindow(Form.Handle(), SW_SHOW);
    const HWND memo = Handle("Memo1");
    EXPECT_EQ(SendMessageW(memo, EM_GETLINECOUNT, 0, 0), 1);
    // One line, yet more rows than the memo shows.
    EXPECT_TRUE(VerticalScrollBarShown(memo));
    EXPECT_EQ(Style(memo) & WS_HSCROLL, 0);

    // A click at the start of the top row and of the row below it: the second row starts at a word.
    SendMessageW(memo, WM_VSCROLL, SB_TOP, 0);
    const int row = RowHeight(memo);
    std::vector<DWORD> starts;
    for (int y : {row / 2, row + row / 2}) {
        SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, y));
        SendMessageW(memo, WM_LBUTTONUP, 0, MAKELPARAM(1, y));
        DWORD begin = 0;
        DWORD end = 0;
        SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&begin), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(begin, end);
        starts.push_back(begin);
    }
    EXPECT_EQ(starts[0], 0U);
    EXPECT_GT(starts[1], 0U);
    EXPECT_LT(starts[1], line.size() / 4);
    EXPECT_EQ(starts[1] % 5, 0U) << "a row starts within a word";
    // Scrolling by a row shows the second row at the top.
    SendMessageW(memo, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessageW(memo, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, row / 2));
    SendMessageW(memo, WM_LBUTTONUP, 0, MAKELPARAM(1, row / 2));
    DWORD top = 0;
    SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&top), 0);
    EXPECT_EQ(top, starts[1]);
}

TEST_F(Form1Test, TwoRunsLeaveTwoDocumentsInTheMemo)
{
    UseHallFile();
    Click("Button1");
    Click("Button1");
    const std::string document = WithCrLf(testsupport::HallDocument());
    // The second run adds to the memo instead of replacing its text. The line break stands between
    // the documents, since a single run leaves none after its document.
    EXPECT_EQ(Text("Memo1"), document + "\r\n" + document);
}

// A window whose memo cannot take the document, as when memory runs out while it is filled.
class TFormThatCannotShow : public TForm1
{
public:
    void AppendDocument(const std::string& /*text*/) override { throw std::bad_alloc(); }
};

TEST(Form1ShowFailureTest, ReportsAFailureToShowInTheErrorBoxWithTheFileSaved)
{
    TFakePrompts prompts;
    SetPrompts(&prompts);
    testsupport::TempFolder folder;
    TFormThatCannotShow form;
    form.SetClock(testsupport::FixedClock);
    form.SetText("Edit1",
                 folder.Write("hall_EDE.csv", testsupport::ReadBytes(testsupport::FixturePath("hall_EDE.csv"))));

    SendMessageW(form.ControlHandle("Button1"), BM_CLICK, 0, 0);
    SetPrompts(nullptr);

    EXPECT_EQ(prompts.Boxes, std::vector<std::string>{"error: std::bad_alloc."});
    EXPECT_FALSE(form.Aborted());
    EXPECT_EQ(form.Text("Edit2"), folder.OutputPath());
    EXPECT_EQ(testsupport::ReadBytes(folder.Path() / kOutputName), testsupport::HallDocument());
    EXPECT_EQ(WindowText(form.ControlHandle("Memo1")), "");
}

// A document of 2^31 characters would pass kMemoTextLimit; the limit lowered around the hall
// document's length (EM_SETLIMITTEXT) shows what the window then does. The limit counts all that
// the memo holds, the line break before a second document too, and typing stops at it.
TEST_F(Form1Test, DocumentTooLongForTheMemoIsRefusedInTheErrorBoxWithTheFileSaved)
{
    UseHallFile();
    const HWND memo = Handle("Memo1");
    const std::string shown = WithCrLf(testsupport::HallDocument());
    const std::size_t length = WideFromUtf8(shown).size();
    const auto refusal = [&](std::size_t limit) {
        return "error: Unable to show the document in the window: its " + std::to_string(length) +
               " characters would take the text box past its limit of " + std::to_string(limit) + ". The file \"" +
               FOlder.OutputPath() + "\" holds it in full.";
    };

    SendMessageW(memo, EM_SETLIMITTEXT, length - 1, 0);
    Click("Button1");
    EXPECT_EQ(FPrompts.Boxes, std::vector<std::string>{refusal(length - 1)});
    EXPECT_FALSE(Form.Aborted());
    EXPECT_EQ(Text("Edit2"), FOlder.OutputPath());
    EXPECT_EQ(testsupport::ReadBytes(FOlder.Path() / kOutputName), testsupport::HallDocument());
    EXPECT_EQ(Text("Memo1"), "");

    FPrompts.Boxes.clear();
    SendMessageW(memo, EM_SETLIMITTEXT, length, 0);
    Click("Button1");
    EXPECT_TRUE(FPrompts.Boxes.empty());
    EXPECT_EQ(Text("Memo1"), shown);
    SetFocus(memo);
    Type(memo, L"x");
    EXPECT_EQ(Text("Memo1"), shown);

    SendMessageW(memo, EM_SETLIMITTEXT, 2 * length + 1, 0);
    Click("Button1");
    EXPECT_EQ(FPrompts.Boxes, std::vector<std::string>{refusal(2 * length + 1)});
    EXPECT_EQ(Text("Memo1"), shown);
    SendMessageW(memo, EM_SETLIMITTEXT, 2 * length + 2, 0);
    Click("Button1");
    EXPECT_EQ(Text("Memo1"), shown + "\r\n" + shown);
}

// The system's UTF-8 and UTF-16 conversions count in int: a longer text is refused whole, never
// cut or wrapped. The texts are views of memory never touched, which costs nothing.
TEST(Utf16Test, TextsBeyondTheSystemsCountAreRefused)
{
    constexpr std::size_t size = kMaxConvertedSize + 1;
    const std::unique_ptr<char[]> bytes(new char[size]);
    const std::unique_ptr<wchar_t[]> units(new wchar_t[size]);
    const auto message = [](const std::function<void()>& convert) {
        try {
            convert();
        } catch (const std::length_error& error) {
            return std::string(error.what());
        }
        return std::string("(nothing thrown)");
    };
    EXPECT_EQ(message([&] { WideFromUtf8(std::string_view(bytes.get(), size)); }),
              "Unable to convert a text of 2147483648 bytes to UTF-16: the system converts at most 2147483647");
    EXPECT_EQ(message([&] { Utf8FromWide(std::wstring_view(units.get(), size)); }),
              "Unable to convert a text of 2147483648 UTF-16 units to UTF-8: the system converts at most 2147483647");
}

// An export of many object lines, all selected by the window's defaults: its document is some
// megabytes, of more than 100,000 lines.
std::string BigExport()
{
    std::string text = "OBJECT_DEVICE;1;Gw;8;1;x\n";
    for (int object = 0; object < 10'000; ++object) {
        const std::string number = std::to_string(object);
        text += "OBJECT_ANALOG_VALUE:" + number + ";1;Device " + number + " Level \xE2\x86\x92 Sal\xC3\xB3n;2;" +
                number + ";x\n";
    }
    return text;
}

std::wstring ClipboardText(HWND owner)
{
    std::wstring text;
    if (OpenClipboard(owner)) {
        if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            text = static_cast<const wchar_t*>(GlobalLock(data));
            GlobalUnlock(data);
        }
        CloseClipboard();
    }
    return text;
}

TEST_F(Form1Test, BigDocumentIsShownAsSavedWithCrLfAndGivenBackWhole)
{
    Form.SetText("Edit1", FOlder.Write("site_EDE.csv", BigExport()));
    ShowWindow(Form.Handle(), SW_SHOW);
    Click("Button1");
    const std::string saved = testsupport::ReadBytes(FOlder.Path() / kOutputName);
    ASSERT_GT(saved.size(), 2'000'000U);
    const std::wstring shown = WideFromUtf8(WithCrLf(saved));
    const HWND memo = Handle("Memo1");

    // Compared whole, without printing megabytes when they differ.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(memo)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(memo, text.data(), static_cast<int>(text.size()))));
    ASSERT_EQ(text.size(), shown.size());
    EXPECT_TRUE(text == shown);
    EXPECT_EQ(SendMessageW(memo, EM_GETLINECOUNT, 0, 0), std::count(saved.begin(), saved.end(), '\n') + 1);
    EXPECT_TRUE(VerticalScrollBarShown(memo));
    // The view is at the end of the new document.
    SCROLLINFO bar{};
    bar.cbSize = sizeof(bar);
    bar.fMask = SIF_ALL;
    GetScrollInfo(memo, SB_VERT, &bar);
    EXPECT_EQ(bar.nPos, bar.nMax - static_cast<int>(bar.nPage) + 1);

    // The whole text and a part of it, selected and copied: positions count CR LF as two, as an
    // edit control's do.
    SendMessageW(memo, EM_SETSEL, 0, -1);
    DWORD begin = 1;
    DWORD end = 0;
    SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&begin), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(begin, 0U);
    EXPECT_EQ(end, shown.size());
    SendMessageW(memo, WM_COPY, 0, 0);
    const std::wstring copied = ClipboardText(Form.Handle());
    ASSERT_EQ(copied.size(), shown.size());
    EXPECT_TRUE(copied == shown);
    const std::size_t from = shown.find(L"Device 5000 Level");
    const std::size_t to = shown.find(L"Device 5002 Level");
    SendMessageW(memo, EM_SETSEL, from, static_cast<LPARAM>(to));
    SendMessageW(memo, WM_COPY, 0, 0);
    EXPECT_TRUE(ClipboardText(Form.Handle()) == shown.substr(from, to - from));

    // It stays editable: what is typed over the selection replaces it, and Enter ends a line.
    SetFocus(memo);
    Type(memo, L"typed\r!");
    SendMessageW(memo, EM_SETSEL, from, static_cast<LPARAM>(from + 8));
    SendMessageW(memo, WM_COPY, 0, 0);
    EXPECT_EQ(Utf8FromWide(ClipboardText(Form.Handle())), "typed\r\n!");
    EXPECT_EQ(GetWindowTextLengthW(memo), static_cast<int>(shown.size() - (to - from) + 8));
}

// A run whose document the drive cannot hold, on the small drive that ctest's fixture mounts
// (KORVALINE_SMALL_DRIVE, drive K: under wine): the disk fills during the save, and the error box
// says so in the system's words, as for a disk full before the save; nothing is left on the drive
// but the input.
TEST_F(Form1Test, RunOntoAFullDriveSaysTheDiskIsFull)
{
    const char* drive = std::getenv("KORVALINE_SMALL_DRIVE");
    if (drive == nullptr || *drive == '\0') {
        GTEST_SKIP() << "no small drive: KORVALINE_SMALL_DRIVE names none (ctest's fixture mounts one, as root)";
    }
    std::error_code error;
    const std::filesystem::space_info space = std::filesystem::space(std::string(drive) + "\\", error);
    if (error || space.capacity > (std::uintmax_t{1} << 20)) {
        GTEST_SKIP() << drive << " is no small drive of its own (mounting one needs root)";
    }
    std::string text = "#keyname;device obj.-instance;object-name;object-type;object-instance\n";
    for (int object = 0; object < 400; ++object) {
        const std::string number = std::to_string(object);
        text += "OBJECT_ANALOG_VALUE:" + number + ";1;Device " + number + " Level;2;" + number + ";x\n";
    }
    // Its document, where there is room: larger than what the drive has left beside the export.
    Form.SetText("Edit1", FOlder.Write("room_EDE.csv", text));
    Click("Button1");
    ASSERT_EQ(FPrompts.Boxes, std::vector<std::string>{});
    ASSERT_GT(testsupport::ReadBytes(FOlder.Path() / kOutputName).size() + text.size(), space.capacity);

    const std::string input = std::string(drive) + "\\small_EDE.csv";
    testsupport::WriteBytes(input, text);
    Form.SetText("Edit1", input);
    Click("Button1");
    EXPECT_EQ(FPrompts.Boxes, std::vector<std::string>{"error: Unable to write file \"" + Text("Edit2") +
                                                       "\": " + OsErrorText(ENOSPC) + "."});
    std::vector<std::string> left;
    for (std::filesystem::directory_iterator entry(std::string(drive) + "\\", error), end; !error && entry != end;
         entry.increment(error)) {
        left.push_back(Utf8FromWide(entry->path().filename().wstring()));
    }
    std::filesystem::remove(input, error);
    EXPECT_EQ(left, std::vector<std::string>{"small_EDE.csv"});
}

// What the run's clock, which the run calls on its own thread while it lasts, sees of the window.
struct TSeenDuringRun
{
    HWND Window = nullptr;
    HWND Button = nullptr;
    bool Answered = false;
    HCURSOR Cursor = nullptr;
    bool Repainted = false;
} SeenDuringRun;

std::tm ClockThatWatchesTheWindow()
{
    TSeenDuringRun& seen = SeenDuringRun;
    DWORD_PTR result = 0;
    seen.Answered = SendMessageTimeoutW(seen.Window, WM_SETCURSOR, reinterpret_cast<WPARAM>(seen.Window),
                                        MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), SMTO_NORMAL, 5000, &result) != 0 &&
                    result == TRUE;
    CURSORINFO cursor{};
    cursor.cbSize = sizeof(cursor);
    GetCursorInfo(&cursor);
    seen.Cursor = cursor.hCursor;
    InvalidateRect(seen.Button, nullptr, TRUE);
    for (int wait = 0; wait < 500 && GetUpdateRect(seen.Button, nullptr, FALSE); ++wait) {
        Sleep(10);
    }
    seen.Repainted = GetUpdateRect(seen.Button, nullptr, FALSE) == FALSE;
    return testsupport::FixedClock();
}

TEST_F(Form1Test, WindowRepaintsUnderTheBusyCursorWhileARunLasts)
{
    UseHallFile();
    ShowWindow(Form.Handle(), SW_SHOW);
    UpdateWindow(Form.Handle());
    SeenDuringRun = {Form.Handle(), Handle("Button1")};
    Form.SetClock(ClockThatWatchesTheWindow);
    Click("Button1");
    EXPECT_TRUE(SeenDuringRun.Answered);
    EXPECT_EQ(SeenDuringRun.Cursor, LoadCursorW(nullptr, MAKEINTRESOURCEW(32514))); // IDC_WAIT
    EXPECT_TRUE(SeenDuringRun.Repainted);
    EXPECT_EQ(testsupport::ReadBytes(FOlder.Path() / kOutputName), testsupport::HallDocument());
    // Over the window again, the pointer is no longer busy.
    SendMessageW(Form.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Form.Handle()),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, MAKEINTRESOURCEW(32512))); // IDC_ARROW
}

TEST_F(Form1Test, RunOfAMissingFileChangesNothing)
{
    Form.SetText("Edit2", "kept");
    Form.SetText("Edit1", Utf8FromWide((FOlder.Path() / "missing.csv").wstring()));
    Click("Button1");
    EXPECT_EQ(Text("Edit2"), "kept");
    EXPECT_EQ(Text("Edit5"), "");
    EXPECT_EQ(Text("Memo1"), "");
    EXPECT_TRUE(FPrompts.Boxes.empty());
}

// A run on a file that gives no document, after a run that gave one: the information box says
// why, and nothing else changes.
class Form1NothingUsedTest : public Form1Test, public testing::WithParamInterface<windowcases::NothingUsedCase>
{
};

TEST_P(Form1NothingUsedTest, RunSaysWhyNothingWasWritten)
{
    UseHallFile();
    Click("Button1");
    ASSERT_TRUE(FPrompts.Boxes.empty());
    std::filesystem::create_directory(FOlder.Path() / "site");
    const std::filesystem::path input = FOlder.Path() / "site" / "site_EDE.csv";
    testsupport::WriteBytes(input, GetParam().Ede);
    Form.SetText("Edit1", Utf8FromWide(input.wstring()));

    Click("Button1");

    EXPECT_EQ(FPrompts.Boxes, std::vector<std::string>{"information: " + GetParam().Box});
    EXPECT_EQ(Text("Edit1"), Utf8FromWide(input.wstring()));
    EXPECT_EQ(Text("Edit2"), Utf8FromWide((FOlder.Path() / "site" / kOutputName).wstring()));
    EXPECT_EQ(Text("Edit5"), testsupport::kDefaultMac);
    EXPECT_EQ(Text("Memo1"), WithCrLf(testsupport::HallDocument()));
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(FOlder.Path() / "site")) {
        files.push_back(entry.path().filename());
    }
    EXPECT_EQ(files, std::vector<std::filesystem::path>{"site_EDE.csv"});
}

INSTANTIATE_TEST_SUITE_P(Reasons, Form1NothingUsedTest, testing::ValuesIn(windowcases::kNothingUsedCases),
                         testsupport::RowName());

TEST_F(Form1Test, TypedInstanceIsNoneAndPickingOneSelectsIt)
{
    Type(ComboField(), L"x");
    EXPECT_EQ(Text("ComboBox1"), "Bacnet_ip_wanx");
    EXPECT_EQ(SettingsFromControls(Form).Instance, std::nullopt);
    // Picking an item from the list selects it again.
    SendMessageW(Handle("ComboBox1"), CB_SETCURSEL, 1, 0);
    SendMessageW(Form.Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Handle("ComboBox1")), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Handle("ComboBox1")));
    EXPECT_EQ(SettingsFromControls(Form).Instance, std::optional<std::string>("Bacnet_ip"));
}

TEST_F(Form1Test, RunWithoutSelectedInstanceEndsInTheErrorBoxAndOkGoesOn)
{
    UseHallFile();
    Type(ComboField(), L"x");
    Click("Button1");
    EXPECT_EQ(FPrompts.Boxes, std::vector<std::string>{"error: Out of bounds."});
    EXPECT_FALSE(Form.Aborted());
    // What the run showed before the error stays; nothing was saved.
    EXPECT_EQ(Text("Edit2"), FOlder.OutputPath());
    EXPECT_FALSE(std::filesystem::exists(FOlder.Path() / kOutputName));
    EXPECT_EQ(Text("Memo1"), "");

    // The window stays usable: pick an item (the list has none selected after typing, so Down
    // picks the first and Down again the second) and run again.
    SendMessageW(ComboField(), WM_KEYDOWN, VK_DOWN, 1);
    SendMessageW(ComboField(), WM_KEYDOWN, VK_DOWN, 1);
    Click("Button1");
    EXPECT_EQ(FPrompts.Boxes.size(), 1U);
    EXPECT_EQ(testsupport::ReadBytes(FOlder.Path() / kOutputName), testsupport::HallDocument("Bacnet_ip"));
}

TEST_F(Form1Test, AbortInTheErrorBoxEndsTheProgramWithAFailureCode)
{
    UseHallFile();
    Type(ComboField(), L"x");
    FPrompts.ErrorAnswer = eaAbort;
    Click("Button1");
    EXPECT_TRUE(Form.Aborted());
    MSG quit{};
    ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, static_cast<WPARAM>(EXIT_FAILURE));
}

// Where a control lies in its parent's client area, in the window's pixels.
RECT Place(HWND control)
{
    RECT place;
    GetWindowRect(control, &place);
    // The rectangle is handed over as its two corner points, which is why the count is 2.
    // HWND_DESKTOP means that the coordinates start out as those of the screen.
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

std::string PlaceText(const RECT& place)
{
    std::ostringstream out;
    // Position first, then size: left 10, top 20, right 110 and bottom 50 give "10,20 100x30".
    // Comparing texts makes a failed check readable.
    out << place.left << ',' << place.top << ' ' << place.right - place.left << 'x' << place.bottom - place.top;
    return out.str();
}

// Every control's bounds: the table's, scaled across and down by the layout's own factors, a group
// box's children from the corner of its client area at 2, 23.
void ExpectScaledFromTheTable(const TForm1& form)
{
    const TFormLayout& layout = form.FormLayout();
    RECT client;
    GetClientRect(form.Handle(), &client);
    EXPECT_EQ(client.right, Scaled(kClientWidth, layout.ScaleX));
    EXPECT_EQ(client.bottom, Scaled(kClientHeight, layout.ScaleY));
    for (const TControlInfo& control : kControls) {
        if (control.Kind == ctLabel || control.Kind == ctComboBox) {
            continue; // sized by their text and their list
        }
        TRect bounds = control.Bounds;
        if (!control.Parent.empty() && Control(control.Parent).Kind == ctGroupBox) {
            bounds.Left += 2;
            bounds.Top += 23;
        }
        const TRect expected = Scaled(bounds, layout.ScaleX, layout.ScaleY);
        const RECT want{expected.Left, expected.Top, expected.Right(), expected.Bottom()};
        EXPECT_EQ(PlaceText(Place(form.ControlHandle(control.Name))), PlaceText(want)) << control.Name;
    }
    // The nine items in the cells of the check group's client area.
    const TSize groupClient = Scaled(kCheckGroupClientSize, layout.ScaleX, layout.ScaleY);
    for (int index = 0; index < 9; ++index) {
        const TRect across = CheckItemCell(index, 9, groupClient, Scaled(kCheckGroupSpacing, layout.ScaleX));
        const TRect down = CheckItemCell(index, 9, groupClient, Scaled(kCheckGroupSpacing, layout.ScaleY));
        const int left = across.Left + Scaled(2, layout.ScaleX);
        const int top = down.Top + Scaled(23, layout.ScaleY);
        const RECT want{left, top, left + across.Width, top + down.Height};
        EXPECT_EQ(PlaceText(Place(form.CheckItem("ckgimportscenes", index))), PlaceText(want)) << index;
    }
}

TEST_F(Form1Test, IsScaledFrom120PpiWithGroupBoxClientAreas)
{
    const TLayoutFit fit = Form.LayoutFit();
    EXPECT_GE(fit.WidthFactor, 1.0);
    EXPECT_GE(fit.HeightFactor, 1.0);
    EXPECT_DOUBLE_EQ(Form.FormLayout().ScaleX, PpiFactor(Form.Dpi()) * fit.WidthFactor);
    EXPECT_DOUBLE_EQ(Form.FormLayout().ScaleY, PpiFactor(Form.Dpi()) * fit.HeightFactor);
    ASSERT_FALSE(Form.Scrolls());
    ExpectScaledFromTheTable(Form);
}

// The desktop's message font, three quarters of its size for as long as it lives.
class TSmallerDesktopFont
{
public:
    TSmallerDesktopFont()
    {
        FSaved.cbSize = sizeof(FSaved);
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(FSaved), &FSaved, 0);
        NONCLIENTMETRICSW smaller = FSaved;
        smaller.lfMessageFont.lfHeight = smaller.lfMessageFont.lfHeight * 3 / 4;
        SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(smaller), &smaller, 0);
    }
    ~TSmallerDesktopFont() { SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(FSaved), &FSaved, 0); }
    TSmallerDesktopFont(const TSmallerDesktopFont&) = delete;
    TSmallerDesktopFont& operator=(const TSmallerDesktopFont&) = delete;

private:
    NONCLIENTMETRICSW FSaved{};
};

// The layout's own case: 120 ppi, and a desktop font whose texts fit the layout as drawn (wine's
// default font at three quarters of its size).
TEST_F(Form1Test, AtTheLayoutsOwnResolutionEveryPlaceAndSizeIsTheTables)
{
    const TSmallerDesktopFont font;
    const RECT workArea{0, 0, 1920, 1080};
    Form.FitToScreen(kDesignPpi, workArea);
    if (Form.LayoutFit() != TLayoutFit{}) {
        GTEST_SKIP() << "the desktop's font does not fit the layout as drawn at 120 ppi: across "
                     << Form.LayoutFit().WidthFactor << ", down " << Form.LayoutFit().HeightFactor;
    }
    RECT client;
    GetClientRect(Form.Handle(), &client);
    EXPECT_EQ(client.right, kClientWidth);
    EXPECT_EQ(client.bottom, kClientHeight);
    for (const TControlInfo& control : kControls) {
        if (control.Kind == ctLabel || control.Kind == ctComboBox) {
            continue;
        }
        TRect expected = control.Bounds;
        if (!control.Parent.empty() && Control(control.Parent).Kind == ctGroupBox) {
            expected.Left += 2;
            expected.Top += 23;
        }
        const RECT want{expected.Left, expected.Top, expected.Right(), expected.Bottom()};
        EXPECT_EQ(PlaceText(Place(Handle(control.Name))), PlaceText(want)) << control.Name;
    }
    EXPECT_EQ(PlaceText(Place(Form.CheckItem("ckgimportbroadcast", 8))), "284,79 138x25");
}

TEST_F(Form1Test, LabelsKeepTheirScaledCornerAndSeparatorsTheirFont)
{
    const TFormLayout& layout = Form.FormLayout();
    for (const TControlInfo& control : kControls) {
        if (control.Kind != ctLabel) {
            continue;
        }
        const RECT place = Place(Handle(control.Name));
        EXPECT_EQ(place.left, Scaled(control.Bounds.Left, layout.ScaleX)) << control.Name;
        EXPECT_EQ(place.top, Scaled(control.Bounds.Top, layout.ScaleY)) << control.Name;
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Handle(control.Name), WM_GETFONT, 0, 0)), sizeof(font), &font);
        if (control.SeparatorFont) {
            EXPECT_EQ(font.lfWeight, FW_BOLD) << control.Name;
            EXPECT_EQ(font.lfHeight,
                      -Scaled(kSeparatorFontHeight, PpiFactor(Form.Dpi()) * Form.LayoutFit().SeparatorFactor()))
                << control.Name;
        } else {
            EXPECT_NE(font.lfWeight, FW_BOLD) << control.Name;
        }
    }
}

// The width of a text in a control's font.
int TextWidthIn(HWND control, const std::wstring& text)
{
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size.cx;
}

// The width of a control's caption in its own font.
int CaptionWidth(HWND control)
{
    return TextWidthIn(control, WideFromUtf8(WindowText(control)));
}

int Width(HWND control)
{
    RECT client;
    GetClientRect(control, &client);
    // A client rectangle starts at 0, so its right edge is the width.
    return client.right;
}

// The captions that do not fit their rooms across or whose room is lower than the font's line.
std::vector<std::string> CutTexts(const TForm1& form)
{
    std::vector<std::string> cut;
    const int tick = GetSystemMetricsForDpi(SM_CXMENUCHECK, form.Dpi());
    const auto height = [](HWND control) {
        RECT client;
        GetClientRect(control, &client);
        return static_cast<int>(client.bottom);
    };
    for (const CategoryInfo& info : kCategories) {
        const HWND box = form.ControlHandle(info.CheckBoxName);
        if (CaptionWidth(box) + tick > Width(box) || RowHeight(box) > height(box)) {
            cut.emplace_back(info.CheckBoxName);
        }
        for (int kind = 0; kind < static_cast<int>(kImportKindCount); ++kind) {
            const HWND item = form.CheckItem(info.CheckGroupName, kind);
            if (CaptionWidth(item) + tick > Width(item) || RowHeight(item) > height(item)) {
                cut.push_back(std::string(info.CheckGroupName) + '[' + std::to_string(kind) + ']');
            }
        }
    }
    for (const char* button : {"Button1", "Button2"}) {
        const HWND handle = form.ControlHandle(button);
        if (CaptionWidth(handle) >= Width(handle) || RowHeight(handle) > height(handle)) {
            cut.emplace_back(button);
        }
    }
    // Each label ends before the control it names.
    for (const auto& [label, control] : std::vector<std::pair<const char*, const char*>>{{"Label1", "Edit2"},
                                                                                         {"Label2", "edip1"},
                                                                                         {"Label3", "Edit4"},
                                                                                         {"Label5", "ComboBox1"},
                                                                                         {"Label8", "edcode"}}) {
        if (Place(form.ControlHandle(label)).right > Place(form.ControlHandle(control)).left) {
            cut.emplace_back(label);
        }
    }
    // The edits' texts inside their frames.
    for (const char* edit : {"edcode", "Edit1", "Edit4"}) {
        const HWND handle = form.ControlHandle(edit);
        if (RowHeight(handle) > height(handle)) {
            cut.emplace_back(edit);
        }
    }
    // Across, between the edit's margins: the texts the short edits start with, and the MAC text
    // that Edit5 shows after a run with the defaults.
    const std::vector<std::pair<const char*, std::string>> shortTexts{
        {"edcode", WindowText(form.ControlHandle("edcode"))},
        {"Edit4", WindowText(form.ControlHandle("Edit4"))},
        {"Edit5", DeviceMacText(WindowDefaultSettings())}};
    for (const auto& [edit, text] : shortTexts) {
        const HWND handle = form.ControlHandle(edit);
        const auto margins = static_cast<DWORD>(SendMessageW(handle, EM_GETMARGINS, 0, 0));
        if (TextWidthIn(handle, WideFromUtf8(text)) + LOWORD(margins) + HIWORD(margins) >= Width(handle)) {
            cut.emplace_back(edit);
        }
    }
    return cut;
}

// The layout grows until the desktop's font fits: no caption is cut.
TEST_F(Form1Test, EveryCaptionFitsItsRoomAtTheDesktopFont)
{
    EXPECT_EQ(CutTexts(Form), std::vector<std::string>{});
}

// Every control by name with its place, one line each.
std::vector<std::string> Layout(const TForm1& form)
{
    std::vector<std::string> lines;
    for (const TControlInfo& layout : kControls) {
        // The lines follow the order of kControls, and the items of a check group come right after
        // their group, so two results can be compared line by line.
        lines.push_back(std::string(layout.Name) + ' ' + PlaceText(Place(form.ControlHandle(layout.Name))));
        if (layout.Kind == ctCheckGroup) {
            for (int index = 0; index < 9; ++index) {
                lines.push_back(std::to_string(index) + ' ' + PlaceText(Place(form.CheckItem(layout.Name, index))));
            }
        }
    }
    return lines;
}

TEST_F(Form1Test, ResizingWidensPanel1AndGivesTheMemoTheNewSizeWithRunBelowIt)
{
    std::vector<std::string> expected = Layout(Form);
    const auto replace = [&expected](const std::string& name, const RECT& place) {
        for (std::string& line : expected) {
            if (line.rfind(name + ' ', 0) == 0) {
                line = name + ' ' + PlaceText(place);
            }
        }
    };
    RECT client;
    GetClientRect(Form.Handle(), &client);
    const RECT panel = Place(Handle("Panel1"));
    const RECT memo = Place(Handle("Memo1"));
    const RECT run = Place(Handle("Button1"));
    replace("Panel1", {0, 0, panel.right + 200, panel.bottom});
    replace("Memo1", {memo.left, memo.top, memo.right + 200, memo.bottom + 100});
    replace("Button1", {run.left + 200, run.top + 100, run.right + 200, run.bottom + 100});

    RECT frame;
    GetWindowRect(Form.Handle(), &frame);
    SetWindowPos(Form.Handle(), nullptr, 0, 0, frame.right - frame.left + 200, frame.bottom - frame.top + 100,
                 SWP_NOMOVE | SWP_NOZORDER);
    RECT wider;
    GetClientRect(Form.Handle(), &wider);
    ASSERT_EQ(wider.right, client.right + 200);
    ASSERT_EQ(wider.bottom, client.bottom + 100);
    EXPECT_EQ(Layout(Form), expected);
    EXPECT_FALSE(Form.Scrolls());
}

TEST_F(Form1Test, AWindowLowerThanTheLayoutShrinksTheMemoThenScrollsAndTabBringsRunIntoView)
{
    RECT frame;
    GetWindowRect(Form.Handle(), &frame);
    SetWindowPos(Form.Handle(), nullptr, 0, 0, frame.right - frame.left, 300, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(Form.Scrolls());
    EXPECT_EQ(Place(Handle("Memo1")).bottom - Place(Handle("Memo1")).top, Form.FormLayout().MemoLeastHeight);
    SetFocus(Handle("Memo1"));
    SendMessageW(Form.Handle(), WM_NEXTDLGCTL, 0, 0); // Tab, as the message loop's dialog keys send it
    ASSERT_EQ(GetFocus(), Handle("Button1"));
    RECT client;
    GetClientRect(Form.Handle(), &client);
    const RECT run = Place(Handle("Button1"));
    EXPECT_GE(run.top, 0);
    EXPECT_LE(run.bottom, client.bottom);
}

// The desktop's message font set to another face at 9 points for as long as it lives: Noto Sans,
// wider than wine's own, as Segoe UI of Windows 10 and 11 is.
class TDesktopFontFace
{
public:
    explicit TDesktopFontFace(const wchar_t* face)
    {
        FSaved.cbSize = sizeof(FSaved);
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(FSaved), &FSaved, 0);
        NONCLIENTMETRICSW wider = FSaved;
        wcsncpy(wider.lfMessageFont.lfFaceName, face, LF_FACESIZE - 1);
        wider.lfMessageFont.lfHeight = -12; // 9 points at 96 ppi
        SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(wider), &wider, 0);
    }
    ~TDesktopFontFace() { SystemParametersInfoW(SPI_SETNONCLIENTMETRICS, sizeof(FSaved), &FSaved, 0); }
    TDesktopFontFace(const TDesktopFontFace&) = delete;
    TDesktopFontFace& operator=(const TDesktopFontFace&) = delete;

private:
    NONCLIENTMETRICSW FSaved{};
};

TEST_F(Form1Test, ANarrowerWindowGivesUpWidthBeforeItScrolls)
{
    const RECT edit5 = Place(Handle("Edit5"));
    const RECT edit1 = Place(Handle("Edit1"));
    const int room = Form.FormLayout().WidthRoom;
    ASSERT_GT(room, 20);
    RECT frame;
    GetWindowRect(Form.Handle(), &frame);
    SetWindowPos(Form.Handle(), nullptr, 0, 0, frame.right - frame.left - room, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_FALSE(Form.Scrolls());
    // The MAC text's box keeps its width and moves left; Edit1 narrows; the right edges stay in line.
    const RECT narrower = Place(Handle("Edit5"));
    EXPECT_EQ(narrower.right - narrower.left, edit5.right - edit5.left);
    EXPECT_LT(narrower.left, edit5.left);
    EXPECT_LT(Place(Handle("Edit1")).right, edit1.right);
    for (const char* name : {"Edit2", "edcode", "gbscenes", "Memo1", "Button1"}) {
        EXPECT_NEAR(Place(Handle(name)).right, Place(Handle("Edit1")).right, 1) << name;
    }
    SetWindowPos(Form.Handle(), nullptr, 0, 0, frame.right - frame.left - room - 1, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(Form.Scrolls());
}

// The screens that laptops and desktops ship with, as their work area (no task bar) and
// resolution, with wine's default font and a wider one: the window keeps the font at its size,
// lies inside the work area (scrolling where it must, and then only for a character or more),
// cuts no text, hides the banner's placeholder caption, and the keyboard brings "Run" and every
// other control fully into view.
struct ScreenCase
{
    std::string Name;
    int Width;
    int Height;
    UINT Dpi;
    const wchar_t* Face; // none: wine's own
};

std::vector<ScreenCase> ScreenCases()
{
    const ScreenCase screens[] = {
        {"1366x768at100", 1366, 768, 96, nullptr},    {"1366x768at125", 1366, 768, 120, nullptr},
        {"1920x1080at100", 1920, 1080, 96, nullptr},  {"1920x1080at125", 1920, 1080, 120, nullptr},
        {"1920x1080at150", 1920, 1080, 144, nullptr}, {"1920x1080at200", 1920, 1080, 192, nullptr},
        {"1920x1200at200", 1920, 1200, 192, nullptr}, {"2560x1440at150", 2560, 1440, 144, nullptr},
        {"3840x2160at150", 3840, 2160, 144, nullptr}, {"3840x2160at200", 3840, 2160, 192, nullptr},
    };
    std::vector<ScreenCase> cases;
    for (const wchar_t* face : {static_cast<const wchar_t*>(nullptr), L"Noto Sans"}) {
        for (ScreenCase row : screens) {
            row.Face = face;
            row.Name += face == nullptr ? "_WineFont" : "_NotoSans9";
            cases.push_back(row);
        }
    }
    return cases;
}

class Form1ScreenTest : public Form1Test, public testing::WithParamInterface<ScreenCase>
{
};

TEST_P(Form1ScreenTest, DesktopFontInsideTheWorkAreaNoTextCutAndRunInReach)
{
    const ScreenCase& row = GetParam();
    std::unique_ptr<TDesktopFontFace> face;
    if (row.Face != nullptr) {
        face = std::make_unique<TDesktopFontFace>(row.Face);
        LOGFONTW wanted{};
        wcsncpy(wanted.lfFaceName, row.Face, LF_FACESIZE - 1);
        HFONT probe = CreateFontIndirectW(&wanted);
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, probe);
        wchar_t got[LF_FACESIZE] = {};
        GetTextFaceW(dc, LF_FACESIZE, got);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        DeleteObject(probe);
        if (std::wstring_view(got) != row.Face) {
            GTEST_SKIP() << "wine finds no Noto Sans (Debian package fonts-noto-core)";
        }
    }
    const RECT workArea{0, 0, row.Width, row.Height};
    Form.FitToScreen(row.Dpi, workArea);
    // The font is the desktop's own at this resolution.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, row.Dpi));
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Handle("Edit1"), WM_GETFONT, 0, 0)), sizeof(font), &font);
    EXPECT_EQ(font.lfHeight, metrics.lfMessageFont.lfHeight);
    RECT window;
    GetWindowRect(Form.Handle(), &window);
    EXPECT_GE(window.left, 0);
    EXPECT_GE(window.top, 0);
    EXPECT_LE(window.right, row.Width) << PlaceText(window);
    EXPECT_LE(window.bottom, row.Height) << PlaceText(window);
    EXPECT_EQ(CutTexts(Form), std::vector<std::string>{});
    const TFormLayout& layout = Form.FormLayout();
    // The system's least heights: the buttons' and check boxes' ideal sizes, the drop-down's field.
    for (const char* name : {"Button1", "Button2", "ckbroadcast", "ckscenes"}) {
        SIZE ideal{};
        SendMessageW(Handle(name), BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal));
        const RECT place = Place(Handle(name));
        EXPECT_GE(place.bottom - place.top, ideal.cy) << name;
    }
    // The placeholder caption is hidden while the banner gave up height.
    EXPECT_EQ(Form.CaptionShown(), layout.BannerGiven == 0);
    // A scroll bar only for a character's width or more.
    HDC dc = GetDC(Handle("Edit1"));
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Handle("Edit1"), WM_GETFONT, 0, 0)));
    TEXTMETRICW text{};
    GetTextMetricsW(dc, &text);
    SelectObject(dc, old);
    ReleaseDC(Handle("Edit1"), dc);
    std::string bars;
    for (const auto& [bar, style, name] :
         {std::tuple{SB_HORZ, WS_HSCROLL, "across"}, std::tuple{SB_VERT, WS_VSCROLL, "down"}}) {
        if ((Style(Form.Handle()) & style) == 0) {
            continue;
        }
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE | SIF_PAGE;
        GetScrollInfo(Form.Handle(), bar, &info);
        const int overflow = info.nMax + 1 - static_cast<int>(info.nPage);
        EXPECT_GE(overflow, text.tmAveCharWidth) << name;
        bars += std::string(", scrolls ") + name + ' ' + std::to_string(overflow);
    }
    // Tab from the memo to "Run", and then round every control: each comes fully into view.
    SetFocus(Handle("Memo1"));
    SendMessageW(Form.Handle(), WM_NEXTDLGCTL, 0, 0);
    ASSERT_EQ(GetFocus(), Handle("Button1"));
    RECT client;
    GetClientRect(Form.Handle(), &client);
    const RECT run = Place(Handle("Button1"));
    EXPECT_TRUE(run.left >= 0 && run.top >= 0 && run.right <= client.right && run.bottom <= client.bottom)
        << PlaceText(run);
    for (int step = 0; step < 60; ++step) {
        SendMessageW(Form.Handle(), WM_NEXTDLGCTL, 0, 0);
        const HWND focus = GetFocus();
        RECT place;
        GetWindowRect(focus, &place);
        MapWindowPoints(HWND_DESKTOP, Form.Handle(), reinterpret_cast<POINT*>(&place), 2);
        if (GetAncestor(focus, GA_PARENT) != Form.Handle() || focus == Handle("ComboBox1")) {
            // A check group's item, or the combo box's own field: inside the control's own place.
            if (focus == Handle("ComboBox1") || GetAncestor(focus, GA_PARENT) == Handle("ComboBox1")) {
                GetWindowRect(Handle("ComboBox1"), &place);
                MapWindowPoints(HWND_DESKTOP, Form.Handle(), reinterpret_cast<POINT*>(&place), 2);
                place.bottom = place.top + (Place(Handle("Edit4")).bottom - Place(Handle("Edit4")).top);
            }
        }
        const int width = std::min<int>(place.right - place.left, client.right);
        EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.left + width <= client.right &&
                    place.bottom <= client.bottom)
            << ControlName(Form, focus) << ' ' << PlaceText(place);
        if (focus == Handle("Button1")) {
            break;
        }
    }
    std::printf("[ screen   ] %s: across %g, down %g, banner gave %d, memo gave %d, rows gave %d, width gave %d%s\n",
                row.Name.c_str(), Form.LayoutFit().WidthFactor, Form.LayoutFit().HeightFactor, layout.BannerGiven,
                layout.MemoGiven, layout.HeightGiven, layout.WidthGiven, bars.c_str());
}

INSTANTIATE_TEST_SUITE_P(Screens, Form1ScreenTest, testing::ValuesIn(ScreenCases()), testsupport::RowName());

// The banner strip gave up height on a low screen: its placeholder caption stays hidden until the
// window is widened past the picture's designed place, and shows then as designed.
TEST_F(Form1Test, TheBannersCaptionShowsOnlyOnceWidenedPastThePicture)
{
    const RECT workArea{0, 0, 1366, 768};
    Form.FitToScreen(120, workArea);
    ASSERT_GT(Form.FormLayout().BannerGiven, 0);
    EXPECT_FALSE(Form.CaptionShown());
    const RECT picture = Place(Handle("Image1"));
    RECT frame;
    GetWindowRect(Form.Handle(), &frame);
    RECT client;
    GetClientRect(Form.Handle(), &client);
    // The picture's designed right edge (the lowered picture ends left of it); the caption, centred
    // in the strip, clears it once the client area is twice as wide and some.
    const int designedRight = Scaled(672, Form.FormLayout().ScaleX);
    ASSERT_GE(designedRight, picture.right);
    const int wider = 2 * designedRight + 200 - client.right;
    SetWindowPos(Form.Handle(), nullptr, 0, 0, frame.right - frame.left + wider, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_TRUE(Form.CaptionShown());
}

// The width of an icon's image, or 0.
int IconWidth(HICON icon)
{
    ICONINFO info{};
    // A window that answers with no icon gives 0 here, which then fails the comparison with the
    // system's icon size.
    if (icon == nullptr || !GetIconInfo(icon, &info)) {
        return 0;
    }
    BITMAP bitmap{};
    // An icon without colour has just the mask bitmap, so the width is taken from that one
    // instead.
    const int width = GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap) != 0
                          ? bitmap.bmWidth
                          : 0;
    // GetIconInfo makes copies of both bitmaps, and the caller has to delete them. This is done
    // after the width has been read.
    for (HBITMAP part : {info.hbmColor, info.hbmMask}) {
        if (part != nullptr) {
            DeleteObject(part);
        }
    }
    return width;
}

int WindowIconWidth(HWND window, WPARAM kind)
{
    return IconWidth(reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, kind, 0)));
}

TEST_F(Form1Test, RescalesWhenTheMonitorsResolutionChanges)
{
    RECT frame;
    GetWindowRect(Form.Handle(), &frame);
    const UINT dpi = Form.Dpi() * 5 / 4;
    SendMessageW(Form.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
    EXPECT_EQ(Form.Dpi(), dpi);
    RECT client;
    GetClientRect(Form.Handle(), &client);
    const TFormLayout& layout = Form.FormLayout();
    EXPECT_DOUBLE_EQ(layout.ScaleX, PpiFactor(dpi) * Form.LayoutFit().WidthFactor);
    EXPECT_EQ(client.right, Scaled(kClientWidth, layout.ScaleX));
    // "Run" keeps its size and its distance to the client area's right and bottom edges.
    const RECT run = Place(Handle("Button1"));
    EXPECT_EQ(run.right - run.left, Scaled(94, layout.ScaleX));
    EXPECT_EQ(run.bottom - run.top, Scaled(31, layout.ScaleY));
    EXPECT_EQ(client.right - run.right,
              Scaled(kClientWidth, layout.ScaleX) - Scaled(846, layout.ScaleX) - Scaled(94, layout.ScaleX));
    // The title bar's and the task bar's icons are drawn anew at the new resolution's sizes.
    EXPECT_EQ(WindowIconWidth(Form.Handle(), ICON_SMALL), GetSystemMetricsForDpi(SM_CXSMICON, dpi));
    EXPECT_EQ(WindowIconWidth(Form.Handle(), ICON_BIG), GetSystemMetricsForDpi(SM_CXICON, dpi));
}

} // namespace
