// The native Windows window as assistive technology reads it: every control through the system's
// accessibility interface (AccessibleObjectFromWindow), the memo's UI Automation provider through
// its interfaces, and the keyboard and mouse behaviours of the memo and of the focus that screen
// reader and keyboard users rely on. What wine cannot show (the real Windows proxies, Narrator,
// NVDA, input methods) the README says.

#include "unit1.h"

#include <commctrl.h>
#include <imm.h>
#include <oleacc.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "accessibility.h"
#include "accessible.h"
#include "comptr.h"
#include "memo.h"
#include "memoaccess.h"
#include "test_support.h"

namespace {

// COM in the test's thread before the window, as the program has it.
class TComApartment
{
public:
    TComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~TComApartment() { CoUninitialize(); }
    TComApartment(const TComApartment&) = delete;
    TComApartment& operator=(const TComApartment&) = delete;
};

// What a screen reader reads of a window's client area through MSAA.
struct TAccessibleRead
{
    bool Found = false;
    std::wstring Name;
    std::wstring Description;
    std::wstring Value;
    LONG Role = 0;
    LONG State = 0;
};

std::wstring Take(BSTR text)
{
    std::wstring taken = text != nullptr ? std::wstring(text, SysStringLen(text)) : std::wstring();
    SysFreeString(text);
    return taken;
}

TAccessibleRead ReadAccessible(HWND window)
{
    TAccessibleRead read;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIidAccessible,
                                          reinterpret_cast<void**>(&object))) ||
        object == nullptr) {
        return read;
    }
    read.Found = true;
    VARIANT self;
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (object->get_accName(self, &text) == S_OK) {
        read.Name = Take(text);
    }
    text = nullptr;
    if (object->get_accDescription(self, &text) == S_OK) {
        read.Description = Take(text);
    }
    text = nullptr;
    if (object->get_accValue(self, &text) == S_OK) {
        read.Value = Take(text);
    }
    VARIANT role;
    VariantInit(&role);
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4) {
        read.Role = role.lVal;
    }
    VARIANT state;
    VariantInit(&state);
    if (SUCCEEDED(object->get_accState(self, &state)) && state.vt == VT_I4) {
        read.State = state.lVal;
    }
    object->Release();
    return read;
}

std::string Utf8(const std::wstring& text)
{
    return Utf8FromWide(text);
}

std::wstring MemoText(HWND memo)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(memo)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(memo, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Holds keys down for GetKeyState while messages are sent, as the keyboard would.
class THeldKeys
{
public:
    explicit THeldKeys(std::initializer_list<int> keys)
    {
        GetKeyboardState(FSaved);
        BYTE state[256];
        std::copy(std::begin(FSaved), std::end(FSaved), state);
        for (int key : keys) {
            state[key] = 0x80;
        }
        SetKeyboardState(state);
    }
    ~THeldKeys() { SetKeyboardState(FSaved); }
    THeldKeys(const THeldKeys&) = delete;
    THeldKeys& operator=(const THeldKeys&) = delete;

private:
    BYTE FSaved[256]{};
};

// What the window's handlers and the system posted, dispatched as the message loop would.
void ProcessMessagesFor(HWND /*window*/)
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

std::pair<DWORD, DWORD> Selection(HWND memo)
{
    DWORD begin = 0;
    DWORD end = 0;
    SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&begin), reinterpret_cast<LPARAM>(&end));
    return {begin, end};
}

class AccessibilityTest : public testing::Test
{
public:
    TComApartment Com;
    TForm1 Form;

protected:
    HWND Handle(std::string_view name) const { return Form.ControlHandle(name); }
    HWND Memo() const { return Handle("Memo1"); }
    void ShowMemoText(const std::string& text)
    {
        ASSERT_TRUE(AppendMemoText(Memo(), text));
        ShowWindow(Form.Handle(), SW_SHOW);
        SetForegroundWindow(Form.Handle());
        SetFocus(Memo());
        ASSERT_EQ(GetFocus(), Memo());
    }
};

// The role the system gives each kind of control, as a screen reader announces it.
LONG ExpectedRole(TControlKind kind)
{
    switch (kind) {
    case ctEdit:
    case ctMemo:
        return ROLE_SYSTEM_TEXT;
    case ctComboBox:
        return ROLE_SYSTEM_COMBOBOX;
    case ctGroupBox:
    case ctCheckGroup:
        return ROLE_SYSTEM_GROUPING;
    case ctPicture:
        return ROLE_SYSTEM_GRAPHIC;
    case ctButton:
        return ROLE_SYSTEM_PUSHBUTTON;
    case ctCheckBox:
        return ROLE_SYSTEM_CHECKBUTTON;
    default:
        return 0;
    }
}

// Every row of the table is what the control says: its name (none for the strip), its
// description, its role; Panel1 is never read out as "Panel1".
TEST_F(AccessibilityTest, EveryNamedControlSaysItsNameDescriptionAndRoleFromTheTable)
{
    for (const TAccessibleInfo& info : kAccessibleNames) {
        SCOPED_TRACE(std::string(info.Control));
        const TAccessibleRead read = ReadAccessible(Handle(info.Control));
        ASSERT_TRUE(read.Found);
        EXPECT_EQ(Utf8(read.Name), info.Name);
        EXPECT_EQ(Utf8(read.Description), info.Description);
        const LONG role = ExpectedRole(Control(info.Control).Kind);
        if (role != 0) {
            EXPECT_EQ(read.Role, role);
        }
    }
    EXPECT_EQ(Utf8(ReadAccessible(Handle("Panel1")).Name), "");
    // ComboBox1's value stays the item it shows; its field, where the focus is, has its name too.
    const TAccessibleRead combo = ReadAccessible(Handle("ComboBox1"));
    EXPECT_EQ(Utf8(combo.Value), kDefaultInstance);
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(Handle("ComboBox1"), &info));
    EXPECT_EQ(Utf8(ReadAccessible(info.hwndItem).Name), AccessibleInfoOf("ComboBox1")->Name);
}

// The controls that the table leaves to their captions say them, with their roles and states.
TEST_F(AccessibilityTest, ButtonsAndCheckBoxesSayTheirCaptions)
{
    for (const TControlInfo& layout : kControls) {
        if (layout.Kind != ctButton && layout.Kind != ctCheckBox) {
            continue;
        }
        SCOPED_TRACE(std::string(layout.Name));
        EXPECT_FALSE(AccessibleInfoOf(layout.Name).has_value());
        // Their roles and ticks are the system's proxy's: real Windows' says push button and check
        // button with the tick in the state; wine 8's knows no button and says "client".
        EXPECT_EQ(Utf8(ReadAccessible(Handle(layout.Name)).Name), layout.Text);
    }
    for (const CategoryInfo& info : kCategories) {
        for (int kind = 0; kind < static_cast<int>(kImportKindCount); ++kind) {
            EXPECT_EQ(Utf8(ReadAccessible(Form.CheckItem(info.CheckGroupName, kind)).Name), kImportKinds[kind].Caption);
        }
    }
}

// The output path and the MAC text are read-only text a screen reader can read; the edits the
// user types into are not read-only.
TEST_F(AccessibilityTest, OutputEditsAreReadOnlyTextAndTheOthersEditable)
{
    Form.SetText("Edit2", "C:\\out\\plant.json");
    for (const char* name : {"Edit2", "Edit5"}) {
        const TAccessibleRead read = ReadAccessible(Handle(name));
        EXPECT_NE(read.State & STATE_SYSTEM_READONLY, 0) << name;
        EXPECT_EQ(read.State & STATE_SYSTEM_UNAVAILABLE, 0) << name;
    }
    EXPECT_EQ(Utf8(ReadAccessible(Handle("Edit2")).Value), "C:\\out\\plant.json");
    for (const char* name : {"Edit1", "edip1", "Edit4", "edcode"}) {
        EXPECT_EQ(ReadAccessible(Handle(name)).State & STATE_SYSTEM_READONLY, 0) << name;
    }
}

// Each label stands directly before the control it names in the window's order, where the system's
// proxies look for an edit's name.
TEST_F(AccessibilityTest, EachLabelStandsJustBeforeTheControlItNames)
{
    int labelled = 0;
    std::vector<std::string_view> labels;
    for (const TAccessibleInfo& info : kAccessibleNames) {
        // One label names a row of controls (the octet boxes) through the first of them.
        if (info.LabelledBy.empty() || std::find(labels.begin(), labels.end(), info.LabelledBy) != labels.end()) {
            continue;
        }
        labels.push_back(info.LabelledBy);
        ++labelled;
        EXPECT_EQ(GetWindow(Handle(info.Control), GW_HWNDPREV), Handle(info.LabelledBy)) << info.Control;
        EXPECT_EQ(GetWindowLongPtrW(Handle(info.LabelledBy), GWL_STYLE) & WS_TABSTOP,
                  Control(info.LabelledBy).Kind == ctButton ? WS_TABSTOP : 0)
            << info.LabelledBy;
    }
    EXPECT_GT(labelled, 0);
}

// Edit2 in the text's colour on the window's background, at least 4.5:1, and its text copied.
double Luminance(COLORREF colour)
{
    const auto channel = [](int value) {
        const double part = value / 255.0;
        return part <= 0.03928 ? part / 12.92 : std::pow((part + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(colour)) + 0.7152 * channel(GetGValue(colour)) +
           0.0722 * channel(GetBValue(colour));
}

TEST_F(AccessibilityTest, OutputPathIsReadableAndCanBeCopied)
{
    const HWND edit = Handle("Edit2");
    HDC dc = GetDC(edit);
    SendMessageW(Form.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(edit));
    const double text = Luminance(GetTextColor(dc));
    const double background = Luminance(GetBkColor(dc));
    ReleaseDC(edit, dc);
    EXPECT_GE((std::max(text, background) + 0.05) / (std::min(text, background) + 0.05), 4.5);

    Form.SetText("Edit2", "C:\\out\\plant.json");
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_COPY, 0, 0);
    ASSERT_TRUE(OpenClipboard(Form.Handle()));
    std::wstring copied;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        copied = static_cast<const wchar_t*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    EXPECT_EQ(Utf8(copied), "C:\\out\\plant.json");
    // Typing changes nothing.
    SendMessageW(edit, WM_CHAR, L'x', 1);
    EXPECT_EQ(Form.Text("Edit2"), "C:\\out\\plant.json");
}

// The memo is editable text with its name, its whole text as value and its focus in its state.
TEST_F(AccessibilityTest, MemoReadsAsNamedEditableTextWithItsDocument)
{
    ShowMemoText("{\n\t\"name\": \"Hall\"\n}");
    const TAccessibleRead read = ReadAccessible(Memo());
    ASSERT_TRUE(read.Found);
    EXPECT_EQ(read.Role, ROLE_SYSTEM_TEXT);
    EXPECT_EQ(Utf8(read.Name), AccessibleInfoOf("Memo1")->Name);
    EXPECT_EQ(read.Value, MemoText(Memo()));
    EXPECT_EQ(Utf8(read.Value), "{\r\n\t\"name\": \"Hall\"\r\n}");
    EXPECT_NE(read.State & STATE_SYSTEM_FOCUSABLE, 0);
    EXPECT_NE(read.State & STATE_SYSTEM_FOCUSED, 0);
    EXPECT_EQ(read.State & STATE_SYSTEM_READONLY, 0);
}

// The provider's interfaces, as UI Automation calls them.
std::wstring RangeText(ITextRangeProvider* range, int maxLength = -1)
{
    BSTR text = nullptr;
    EXPECT_EQ(range->GetText(maxLength, &text), S_OK);
    return Take(text);
}

// The one range of a SAFEARRAY the provider gives.
std::wstring OnlyRangeText(SAFEARRAY* ranges)
{
    LONG lower = 0;
    LONG upper = -1;
    SafeArrayGetLBound(ranges, 1, &lower);
    SafeArrayGetUBound(ranges, 1, &upper);
    EXPECT_EQ(upper - lower, 0);
    IUnknown* item = nullptr;
    SafeArrayGetElement(ranges, &lower, &item);
    SafeArrayDestroy(ranges);
    if (item == nullptr) {
        return L"(none)";
    }
    TComPtr<ITextRangeProvider> range;
    item->QueryInterface(__uuidof(ITextRangeProvider), reinterpret_cast<void**>(range.Put()));
    item->Release();
    return range.Get() != nullptr ? RangeText(range.Get()) : L"(not a range)";
}

TEST_F(AccessibilityTest, MemoProviderGivesTheShownTextAndTheKeyboardsSelection)
{
    ShowMemoText("alpha beta gamma\ndelta epsilon");
    TComPtr<IUnknown> unknown(NewMemoAutomationProvider(Memo()));
    ASSERT_NE(unknown.Get(), nullptr);
    TComPtr<IRawElementProviderSimple> provider;
    ASSERT_EQ(unknown->QueryInterface(__uuidof(IRawElementProviderSimple), reinterpret_cast<void**>(provider.Put())),
              S_OK);
    VARIANT value;
    VariantInit(&value);
    ASSERT_EQ(provider->GetPropertyValue(kUiaControlTypePropertyId, &value), S_OK);
    EXPECT_EQ(value.lVal, kUiaEditControlTypeId);
    VariantClear(&value);
    ASSERT_EQ(provider->GetPropertyValue(kUiaNamePropertyId, &value), S_OK);
    ASSERT_EQ(value.vt, VT_BSTR);
    EXPECT_EQ(Utf8(value.bstrVal), AccessibleInfoOf("Memo1")->Name);
    VariantClear(&value);

    TComPtr<IUnknown> pattern;
    ASSERT_EQ(provider->GetPatternProvider(kUiaTextPatternId, pattern.Put()), S_OK);
    ASSERT_NE(pattern.Get(), nullptr);
    TComPtr<ITextProvider> text;
    ASSERT_EQ(pattern->QueryInterface(__uuidof(ITextProvider), reinterpret_cast<void**>(text.Put())), S_OK);
    TComPtr<ITextRangeProvider> document;
    ASSERT_EQ(text->get_DocumentRange(document.Put()), S_OK);
    EXPECT_EQ(RangeText(document.Get()), MemoText(Memo()));
    EXPECT_EQ(RangeText(document.Get(), 5), L"alpha");

    // Ctrl+Shift+Right twice from the start: the first two words are the provider's selection.
    SendMessageW(Memo(), EM_SETSEL, 0, 0);
    {
        const THeldKeys held{VK_CONTROL, VK_SHIFT};
        SendMessageW(Memo(), WM_KEYDOWN, VK_RIGHT, 1);
        SendMessageW(Memo(), WM_KEYDOWN, VK_RIGHT, 1);
    }
    SAFEARRAY* selection = nullptr;
    ASSERT_EQ(text->GetSelection(&selection), S_OK);
    EXPECT_EQ(OnlyRangeText(selection), L"alpha beta ");
    // The whole short text is in view.
    SAFEARRAY* visible = nullptr;
    ASSERT_EQ(text->GetVisibleRanges(&visible), S_OK);
    EXPECT_EQ(OnlyRangeText(visible), MemoText(Memo()));

    // A range moved by lines and words reads the text there, and selecting it selects in the memo.
    TComPtr<ITextRangeProvider> range;
    ASSERT_EQ(document->Clone(range.Put()), S_OK);
    int moved = 0;
    ASSERT_EQ(range->Move(tuLine, 1, &moved), S_OK);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(RangeText(range.Get()), L"delta epsilon");
    ASSERT_EQ(range->ExpandToEnclosingUnit(tuWord), S_OK);
    EXPECT_EQ(RangeText(range.Get()), L"delta ");
    ASSERT_EQ(range->Select(), S_OK);
    EXPECT_EQ(Selection(Memo()), (std::pair<DWORD, DWORD>{18, 24}));

    // The Value pattern gives the whole text, as the system's edit controls do.
    TComPtr<IUnknown> valuePattern;
    ASSERT_EQ(provider->GetPatternProvider(kUiaValuePatternId, valuePattern.Put()), S_OK);
    TComPtr<IValueProvider> valueProvider;
    ASSERT_EQ(valuePattern->QueryInterface(__uuidof(IValueProvider), reinterpret_cast<void**>(valueProvider.Put())),
              S_OK);
    BSTR whole = nullptr;
    ASSERT_EQ(valueProvider->get_Value(&whole), S_OK);
    EXPECT_EQ(Take(whole), MemoText(Memo()));
}

// The provider the system gets on WM_GETOBJECT: wine's UI Automation client reads its properties
// from the real window.
using TNodeFromHandle = HRESULT(WINAPI*)(HWND, void**);
using TGetPropertyValue = HRESULT(WINAPI*)(void*, PROPERTYID, VARIANT*);
using TNodeRelease = BOOL(WINAPI*)(void*);

TEST_F(AccessibilityTest, MemoAnswersUiAutomationThroughItsWindow)
{
    ShowMemoText("{}");
    HMODULE core = LoadLibraryW(L"uiautomationcore.dll");
    if (core == nullptr) {
        GTEST_SKIP() << "this system has no uiautomationcore.dll";
    }
    const auto nodeFromHandle =
        reinterpret_cast<TNodeFromHandle>(reinterpret_cast<void*>(GetProcAddress(core, "UiaNodeFromHandle")));
    const auto getPropertyValue =
        reinterpret_cast<TGetPropertyValue>(reinterpret_cast<void*>(GetProcAddress(core, "UiaGetPropertyValue")));
    const auto nodeRelease =
        reinterpret_cast<TNodeRelease>(reinterpret_cast<void*>(GetProcAddress(core, "UiaNodeRelease")));
    if (nodeFromHandle == nullptr || getPropertyValue == nullptr || nodeRelease == nullptr) {
        GTEST_SKIP() << "this system's UI Automation has no client side";
    }
    // The client in a thread of its own, as a screen reader is a program of its own; the window's
    // thread meanwhile answers its messages and the calls into the provider.
    struct TClientRead
    {
        HWND Memo;
        TNodeFromHandle NodeFromHandle;
        TGetPropertyValue GetPropertyValue;
        TNodeRelease NodeRelease;
        HRESULT Found = E_FAIL;
        LONG ControlType = 0;
        std::wstring Name;
    } read{Memo(), nodeFromHandle, getPropertyValue, nodeRelease, E_FAIL, 0, {}};
    const auto client = [](void* data) -> DWORD {
        auto* read = static_cast<TClientRead*>(data);
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        void* node = nullptr;
        read->Found = read->NodeFromHandle(read->Memo, &node);
        if (SUCCEEDED(read->Found) && node != nullptr) {
            VARIANT value;
            VariantInit(&value);
            if (SUCCEEDED(read->GetPropertyValue(node, kUiaControlTypePropertyId, &value)) && value.vt == VT_I4) {
                read->ControlType = value.lVal;
            }
            VariantClear(&value);
            if (SUCCEEDED(read->GetPropertyValue(node, kUiaNamePropertyId, &value)) && value.vt == VT_BSTR) {
                read->Name = value.bstrVal;
            }
            VariantClear(&value);
            read->NodeRelease(node);
        }
        CoUninitialize();
        return 0;
    };
    HANDLE thread = CreateThread(nullptr, 0, client, &read, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    const ULONGLONG deadline = GetTickCount64() + 20000;
    while (MsgWaitForMultipleObjects(1, &thread, FALSE, 100, QS_ALLINPUT) != WAIT_OBJECT_0 &&
           GetTickCount64() < deadline) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    const bool ended = WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
    ASSERT_TRUE(ended) << "the client thread did not end within 20 s";
    CloseHandle(thread);
    ASSERT_EQ(read.Found, S_OK);
    EXPECT_EQ(read.ControlType, kUiaEditControlTypeId);
    EXPECT_EQ(Utf8(read.Name), AccessibleInfoOf("Memo1")->Name);
}

// Ctrl+Left and Ctrl+Right go by words, a word with the blanks after it, a line's end a stop of
// its own; with Shift they select.
struct WordKeyCase
{
    std::string Name;
    DWORD Start;
    WPARAM Key;
    bool Shift;
    std::pair<DWORD, DWORD> Expected;
};

class AccessibilityWordTest : public AccessibilityTest, public testing::WithParamInterface<WordKeyCase>
{
};

// "one two  three\r\nfour": one 0-4, two 4-9, three 9-14, the line end 14-16, four 16-20.
const WordKeyCase kWordKeyCases[] = {
    {"RightFromTheStart", 0, VK_RIGHT, false, {4, 4}},      {"RightOverTwoBlanks", 4, VK_RIGHT, false, {9, 9}},
    {"RightFromInsideAWord", 6, VK_RIGHT, false, {9, 9}},   {"RightStopsAtTheLineEnd", 9, VK_RIGHT, false, {14, 14}},
    {"RightOverTheLineEnd", 14, VK_RIGHT, false, {16, 16}}, {"RightAtTheEndStays", 20, VK_RIGHT, false, {20, 20}},
    {"LeftFromInsideAWord", 11, VK_LEFT, false, {9, 9}},    {"LeftFromAWordsStart", 9, VK_LEFT, false, {4, 4}},
    {"LeftOverTheLineEnd", 16, VK_LEFT, false, {14, 14}},   {"ShiftRightSelectsAWord", 0, VK_RIGHT, true, {0, 4}},
    {"ShiftLeftSelectsBack", 9, VK_LEFT, true, {4, 9}},
};

TEST_P(AccessibilityWordTest, CtrlArrowsGoByWords)
{
    const WordKeyCase& row = GetParam();
    ShowMemoText("one two  three\nfour");
    SendMessageW(Memo(), EM_SETSEL, row.Start, row.Start);
    if (row.Shift) {
        const THeldKeys held{VK_CONTROL, VK_SHIFT};
        SendMessageW(Memo(), WM_KEYDOWN, row.Key, 1);
    } else {
        const THeldKeys held{VK_CONTROL};
        SendMessageW(Memo(), WM_KEYDOWN, row.Key, 1);
    }
    EXPECT_EQ(Selection(Memo()), row.Expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, AccessibilityWordTest, testing::ValuesIn(kWordKeyCases), testsupport::RowName());

// The memo's context menu as it opens: each item's caption and whether it can be chosen; then the
// key that the test presses in it (Escape, or an item's letter).
struct TMenuSeen
{
    std::vector<std::pair<std::wstring, bool>> Items;
    WPARAM Answer = VK_ESCAPE;
    int Opened = 0;
};

LRESULT CALLBACK MenuWatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR data)
{
    auto* seen = reinterpret_cast<TMenuSeen*>(data);
    if (message == WM_INITMENUPOPUP) {
        ++seen->Opened;
        seen->Items.clear();
        const auto menu = reinterpret_cast<HMENU>(wParam);
        for (int index = 0; index < GetMenuItemCount(menu); ++index) {
            wchar_t caption[64]{};
            GetMenuStringW(menu, static_cast<UINT>(index), caption, 64, MF_BYPOSITION);
            const UINT state = GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION);
            if ((state & MF_SEPARATOR) == 0) {
                seen->Items.emplace_back(caption, (state & (MF_GRAYED | MF_DISABLED)) == 0);
            }
        }
        // The menu's own loop reads the key from the queue.
        if (seen->Answer == VK_ESCAPE) {
            PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1);
        } else {
            PostMessageW(window, WM_CHAR, seen->Answer, 1);
        }
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

TEST_F(AccessibilityTest, MemoMenuOffersWhatItCanDoAndSelectAllSelectsTheText)
{
    ShowMemoText("alpha beta");
    OpenClipboard(Form.Handle());
    EmptyClipboard();
    CloseClipboard();
    TMenuSeen seen;
    SetWindowSubclass(Memo(), MenuWatchProc, 1, reinterpret_cast<DWORD_PTR>(&seen));
    using TItems = std::vector<std::pair<std::wstring, bool>>;

    // The right button, nothing selected, nothing to paste: only Select All.
    SendMessageW(Memo(), EM_SETSEL, 3, 3);
    SendMessageW(Memo(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(10, 5));
    SendMessageW(Memo(), WM_RBUTTONUP, 0, MAKELPARAM(10, 5));
    EXPECT_EQ(seen.Opened, 1);
    EXPECT_EQ(
        seen.Items,
        (TItems{{L"Cu&t", false}, {L"&Copy", false}, {L"&Paste", false}, {L"&Delete", false}, {L"Select &All", true}}));

    // A selection: Cut, Copy and Delete too; Shift+F10 opens the menu as the right button does.
    SendMessageW(Memo(), EM_SETSEL, 0, 5);
    {
        const THeldKeys held{VK_SHIFT};
        SendMessageW(Memo(), WM_SYSKEYDOWN, VK_F10, 1);
    }
    EXPECT_EQ(seen.Opened, 2);
    EXPECT_EQ(
        seen.Items,
        (TItems{{L"Cu&t", true}, {L"&Copy", true}, {L"&Paste", false}, {L"&Delete", true}, {L"Select &All", true}}));

    // The menu key opens it, and its Select All selects the whole text.
    seen.Answer = L'a';
    SendMessageW(Memo(), EM_SETSEL, 2, 2);
    SendMessageW(Memo(), WM_KEYDOWN, VK_APPS, 1);
    SendMessageW(Memo(), WM_KEYUP, VK_APPS, 1);
    EXPECT_EQ(seen.Opened, 3);
    EXPECT_EQ(Selection(Memo()), (std::pair<DWORD, DWORD>{0, 10}));
    RemoveWindowSubclass(Memo(), MenuWatchProc, 1);
}

// The memo's first line in view, for a text of lines too short to wrap.
int FirstLineInView(HWND memo)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    GetScrollInfo(memo, SB_VERT, &info);
    return info.nPos / 16; // the memo's scroll bar steps per line
}

std::string NumberedLines(int count)
{
    std::string text;
    for (int line = 0; line < count; ++line) {
        text += "line " + std::to_string(line) + '\n';
    }
    return text;
}

// Dispatches messages until done() or for at most two seconds; whether done() came true.
template <typename TDone> bool PumpUntil(TDone done)
{
    const ULONGLONG deadline = GetTickCount64() + 2000;
    while (!done() && GetTickCount64() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return done();
}

// Holding the button and going below the memo's edge, the view goes on scrolling and the
// selection on growing while the pointer stays there.
TEST_F(AccessibilityTest, DragSelectingBeyondTheEdgeScrollsOn)
{
    ShowMemoText(NumberedLines(200));
    SendMessageW(Memo(), WM_VSCROLL, SB_TOP, 0);
    RECT client;
    GetClientRect(Memo(), &client);
    SendMessageW(Memo(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    const DWORD anchor = Selection(Memo()).first;
    POINT below{5, client.bottom + 20};
    POINT screen = below;
    ClientToScreen(Memo(), &screen);
    SetCursorPos(screen.x, screen.y);
    POINT at{};
    GetCursorPos(&at);
    if (at.x != screen.x || at.y != screen.y) {
        GTEST_SKIP() << "the pointer cannot be placed on this display";
    }
    SendMessageW(Memo(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(below.x, below.y));
    const int first = FirstLineInView(Memo());
    const DWORD selected = Selection(Memo()).second;
    EXPECT_TRUE(PumpUntil([&] { return FirstLineInView(Memo()) >= first + 3; }))
        << "first line in view " << FirstLineInView(Memo()) << ", was " << first;
    EXPECT_GT(Selection(Memo()).second, selected);
    EXPECT_EQ(Selection(Memo()).first, anchor);
    SendMessageW(Memo(), WM_LBUTTONUP, 0, MAKELPARAM(below.x, below.y));
    // Released, it stays where it is.
    const int released = FirstLineInView(Memo());
    PumpUntil([] { return false; });
    EXPECT_EQ(FirstLineInView(Memo()), released);
}

// What the system tells clients of the memo's changes (the events MSAA clients hear).
struct TWinEvent
{
    DWORD Event;
    HWND Window;
    LONG Object;
    bool operator==(const TWinEvent&) const = default;
};

std::vector<TWinEvent>& HeardEvents()
{
    static std::vector<TWinEvent> heard;
    return heard;
}

void CALLBACK HearEvent(HWINEVENTHOOK /*hook*/, DWORD event, HWND window, LONG object, LONG /*child*/, DWORD /*thread*/,
                        DWORD /*time*/)
{
    HeardEvents().push_back({event, window, object});
}

TEST_F(AccessibilityTest, MemoTellsOfItsTextItsSelectionAndItsCaret)
{
    ShowMemoText("alpha");
    HeardEvents().clear();
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_TEXTSELECTIONCHANGED, nullptr,
                                         HearEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    const auto heard = [](TWinEvent event) {
        return std::find(HeardEvents().begin(), HeardEvents().end(), event) != HeardEvents().end();
    };
    ASSERT_TRUE(AppendMemoText(Memo(), "beta"));
    EXPECT_TRUE(PumpUntil([&] { return heard({EVENT_OBJECT_VALUECHANGE, Memo(), OBJID_CLIENT}); }));
    HeardEvents().clear();
    SendMessageW(Memo(), WM_KEYDOWN, VK_LEFT, 1);
    EXPECT_TRUE(PumpUntil([&] {
        return heard({EVENT_OBJECT_TEXTSELECTIONCHANGED, Memo(), OBJID_CLIENT}) &&
               heard({EVENT_OBJECT_LOCATIONCHANGE, Memo(), OBJID_CARET});
    }));
    UnhookWinEvent(hook);
}

// A notch of the wheel scrolls as many lines as the system's setting says.
TEST_F(AccessibilityTest, WheelScrollsTheSystemsLinesPerNotch)
{
    ShowMemoText(NumberedLines(200));
    UINT saved = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &saved, 0);
    const auto firstLine = [this] { return FirstLineInView(Memo()); };
    for (UINT lines : {1U, 5U}) {
        SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, lines, nullptr, 0);
        SendMessageW(Memo(), WM_VSCROLL, SB_TOP, 0);
        SendMessageW(Memo(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
        EXPECT_EQ(firstLine(), static_cast<int>(lines)) << lines;
        // Half notches add up to one.
        SendMessageW(Memo(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), 0);
        SendMessageW(Memo(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), 0);
        EXPECT_EQ(firstLine(), static_cast<int>(2 * lines)) << lines;
    }
    SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, saved, nullptr, 0);
}

// The input method's composition window is placed at the caret.
TEST_F(AccessibilityTest, CompositionWindowIsPlacedAtTheCaret)
{
    ShowMemoText("alpha\nbeta");
    SendMessageW(Memo(), EM_SETSEL, 8, 8);
    HIMC context = ImmGetContext(Memo());
    if (context == nullptr) {
        GTEST_SKIP() << "no input method context on this system";
    }
    SendMessageW(Memo(), WM_IME_STARTCOMPOSITION, 0, 0);
    COMPOSITIONFORM composition{};
    ASSERT_TRUE(ImmGetCompositionWindow(context, &composition));
    ImmReleaseContext(Memo(), context);
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_EQ(composition.dwStyle, static_cast<DWORD>(CFS_POINT));
    EXPECT_EQ(composition.ptCurrentPos.x, caret.x);
    EXPECT_EQ(composition.ptCurrentPos.y, caret.y);
    EXPECT_GT(caret.y, 0);
}

// On an 800 x 600 screen the client area scrolls; every control that gets the focus, by the
// dialog manager's Tab or directly as a click gives it, is brought into view.
// In view across and down: the whole control where it fits the client area, its start where it is
// larger than the client area.
bool InView(HWND form, HWND control)
{
    RECT client;
    GetClientRect(form, &client);
    RECT place;
    GetWindowRect(control, &place);
    MapWindowPoints(HWND_DESKTOP, form, reinterpret_cast<POINT*>(&place), 2);
    const auto along = [](LONG first, LONG last, LONG size) {
        return last - first <= size ? first >= 0 && last <= size : first >= 0 && first < size;
    };
    return along(place.left, place.right, client.right) && along(place.top, place.bottom, client.bottom);
}

// A control's name for the messages: its layout name, or its text.
std::string NameOf(const TForm1& form, HWND window)
{
    for (const TControlInfo& layout : kControls) {
        if (form.ControlHandle(layout.Name) == window || GetParent(window) == form.ControlHandle(layout.Name)) {
            return std::string(layout.Name) + (form.ControlHandle(layout.Name) == window ? "" : " item");
        }
    }
    wchar_t text[64]{};
    GetWindowTextW(window, text, 64);
    return Utf8FromWide(text);
}

TEST_F(AccessibilityTest, EveryFocusChangeBringsTheControlIntoViewOnASmallScreen)
{
    Form.FitToScreen(96, RECT{0, 0, 800, 600});
    ASSERT_TRUE(Form.Scrolls());
    ShowWindow(Form.Handle(), SW_SHOW);
    SetForegroundWindow(Form.Handle());
    SetFocus(Handle("Button2"));
    std::vector<std::string> outOfView;
    // Around the whole tab order with the dialog manager's Tab, and back with Shift+Tab.
    for (int shift = 0; shift < 2; ++shift) {
        for (int step = 0; step < 60; ++step) {
            MSG tab{GetFocus(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
            if (shift != 0) {
                const THeldKeys held{VK_SHIFT};
                IsDialogMessageW(Form.Handle(), &tab);
            } else {
                IsDialogMessageW(Form.Handle(), &tab);
            }
            const HWND focus = GetFocus();
            const HWND shown = GetParent(focus) == Handle("ComboBox1") ? Handle("ComboBox1") : focus;
            if (!InView(Form.Handle(), shown)) {
                outOfView.push_back(NameOf(Form, shown) + (shift != 0 ? " (Shift+Tab)" : " (Tab)"));
            }
        }
    }
    // The focus given directly, as a click gives it.
    for (const char* name : {"Button1", "Button2", "edcode", "Memo1", "Edit1"}) {
        SetFocus(Handle(name));
        if (!InView(Form.Handle(), Handle(name))) {
            outOfView.emplace_back(name);
        }
    }
    EXPECT_EQ(outOfView, std::vector<std::string>{});
}

} // namespace

namespace {

// A high-contrast theme's colours (light text on black), set for the test and put back after.
class THighContrastColours
{
public:
    THighContrastColours()
    {
        for (std::size_t index = 0; index < std::size(kElements); ++index) {
            FSaved[index] = GetSysColor(kElements[index]);
        }
        const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 255, 0)};
        SetSysColors(static_cast<int>(std::size(kElements)), kElements, colours);
    }
    ~THighContrastColours() { SetSysColors(static_cast<int>(std::size(kElements)), kElements, FSaved); }
    THighContrastColours(const THighContrastColours&) = delete;
    THighContrastColours& operator=(const THighContrastColours&) = delete;

private:
    static constexpr INT kElements[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_GRAYTEXT};
    COLORREF FSaved[std::size(kElements)]{};
};

// The pixels of a window's band (its client coordinates) that differ from a colour.
int PixelsOtherThan(HWND window, const RECT& band, COLORREF colour)
{
    HDC dc = GetDC(window);
    int count = 0;
    for (LONG y = band.top; y < band.bottom; ++y) {
        for (LONG x = band.left; x < band.right; ++x) {
            const COLORREF pixel = GetPixel(dc, x, y);
            count += pixel != CLR_INVALID && pixel != colour ? 1 : 0;
        }
    }
    ReleaseDC(window, dc);
    return count;
}

TEST_F(AccessibilityTest, HighContrastColoursKeepEveryCaptionAndTheBannerStripInTheThemesColour)
{
    ShowWindow(Form.Handle(), SW_SHOW);
    const THighContrastColours colours;
    RedrawWindow(Form.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    ProcessMessagesFor(Form.Handle());
    // The strip takes the window colour, where a fixed brush left it white.
    const HWND panel = Handle("Panel1");
    HDC dc = GetDC(panel);
    const COLORREF corner = GetPixel(dc, 1, 1);
    ReleaseDC(panel, dc);
    EXPECT_EQ(corner, GetSysColor(COLOR_WINDOW));
    // Each check group's " Import: " caption is drawn: its band holds pixels of another colour than
    // the background's.
    for (const CategoryInfo& info : kCategories) {
        const HWND group = Handle(info.CheckGroupName);
        RECT client;
        GetClientRect(group, &client);
        HDC groupDc = GetDC(group);
        HGDIOBJ old = SelectObject(groupDc, reinterpret_cast<HFONT>(SendMessageW(group, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        GetTextMetricsW(groupDc, &metrics);
        SIZE caption{};
        GetTextExtentPoint32W(groupDc, L" Import: ", 9, &caption);
        SelectObject(groupDc, old);
        ReleaseDC(group, groupDc);
        // Left of the caption the frame's line runs; the caption's own middle is text only.
        const RECT band{12, 1, 8 + caption.cx - 2, metrics.tmHeight - 1};
        EXPECT_GT(PixelsOtherThan(group, band, GetSysColor(COLOR_BTNFACE)), 5) << info.CheckGroupName;
    }
}

} // namespace
