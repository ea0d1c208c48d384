#pragma once

// Memo1 for assistive technology: its UI Automation provider (an edit control with the Text and
// Value patterns) and its MSAA object (editable text with its value and state), and the events
// they raise. Positions are byte offsets into the memo's UTF-8 text; what goes out is UTF-16, each
// line feed as CR LF, as the memo gives its text away.
//
// mingw-w64's UI Automation headers declare the provider's first interface only: the Text and
// Value patterns' interfaces are declared here as the system defines them, and uiautomationcore.dll,
// which mingw-w64 has no import library for, is called through the functions it exports, taken at
// run time.

#include <windows.h>

#include <oleacc.h>
#include <uiautomationcore.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ---- What the system's headers leave out ----

// (uiautomationcoreapi.h cannot be read by a C++ compiler: a parameter of it is named new.)
inline constexpr LONG kUiaRootObjectId = -25;

inline constexpr PATTERNID kUiaValuePatternId = 10002;
inline constexpr PATTERNID kUiaTextPatternId = 10014;
inline constexpr PROPERTYID kUiaControlTypePropertyId = 30003;
inline constexpr PROPERTYID kUiaNamePropertyId = 30005;
inline constexpr PROPERTYID kUiaHasKeyboardFocusPropertyId = 30008;
inline constexpr PROPERTYID kUiaIsKeyboardFocusablePropertyId = 30009;
inline constexpr PROPERTYID kUiaIsEnabledPropertyId = 30010;
inline constexpr PROPERTYID kUiaAutomationIdPropertyId = 30011;
inline constexpr PROPERTYID kUiaClassNamePropertyId = 30012;
inline constexpr PROPERTYID kUiaIsPasswordPropertyId = 30019;
inline constexpr PROPERTYID kUiaIsTextPatternAvailablePropertyId = 30040;
inline constexpr PROPERTYID kUiaIsValuePatternAvailablePropertyId = 30043;
inline constexpr CONTROLTYPEID kUiaEditControlTypeId = 50004;
inline constexpr EVENTID kUiaAutomationFocusChangedEventId = 20005;
inline constexpr EVENTID kUiaTextSelectionChangedEventId = 20014;
inline constexpr EVENTID kUiaTextChangedEventId = 20015;

enum TTextUnit { tuCharacter = 0, tuFormat = 1, tuWord = 2, tuLine = 3, tuParagraph = 4, tuPage = 5, tuDocument = 6 };
enum TRangeEndpoint { reStart = 0, reEnd = 1 };
struct TUiaPoint
{
    double X;
    double Y;
};

struct ITextRangeProvider;

// The Value pattern, Text pattern and text range interfaces; their get_ names are the system's.
MIDL_INTERFACE("c7935180-6fb3-4201-b174-7df73adbf64a")
IValueProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR value) = 0;
    // NOLINTNEXTLINE(readability-identifier-naming): the system's own name
    virtual HRESULT STDMETHODCALLTYPE get_Value(BSTR * value) = 0;
    // NOLINTNEXTLINE(readability-identifier-naming): the system's own name
    virtual HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL * readOnly) = 0;
};

MIDL_INTERFACE("3589c92c-63f3-4367-99bb-ada653b77cf2")
ITextProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY * *ranges) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY * *ranges) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple * child,
                                                     ITextRangeProvider * *range) = 0;
    virtual HRESULT STDMETHODCALLTYPE RangeFromPoint(TUiaPoint point, ITextRangeProvider * *range) = 0;
    // NOLINTNEXTLINE(readability-identifier-naming): the system's own name
    virtual HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider * *range) = 0;
    // NOLINTNEXTLINE(readability-identifier-naming): the system's own name
    virtual HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(int* selection) = 0;
};

MIDL_INTERFACE("5347ad7b-c355-46f8-aff5-909033582f63")
ITextRangeProvider : public IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider * *range) = 0;
    virtual HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider * range, BOOL * same) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareEndpoints(int endpoint, ITextRangeProvider* target, int targetEndpoint,
                                                       int* order) = 0;
    virtual HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(int unit) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID attribute, VARIANT value, BOOL backward,
                                                    ITextRangeProvider * *range) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase,
                                               ITextRangeProvider * *range) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT * value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY * *rectangles) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple * *element) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE Move(int unit, int count, int* moved) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count, int* moved) = 0;
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByRange(int endpoint, ITextRangeProvider* target,
                                                          int targetEndpoint) = 0;
    virtual HRESULT STDMETHODCALLTYPE Select() = 0;
    virtual HRESULT STDMETHODCALLTYPE AddToSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveFromSelection() = 0;
    virtual HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY * *children) = 0;
};

#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(IValueProvider, 0xc7935180, 0x6fb3, 0x4201, 0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a)
__CRT_UUID_DECL(ITextProvider, 0x3589c92c, 0x63f3, 0x4367, 0x99, 0xbb, 0xad, 0xa6, 0x53, 0xb7, 0x7c, 0xf2)
__CRT_UUID_DECL(ITextRangeProvider, 0x5347ad7b, 0xc355, 0x46f8, 0xaf, 0xf5, 0x90, 0x90, 0x33, 0x58, 0x2f, 0x63)
#endif

// ---- The memo as its objects see it ----

class TMemoAccess
{
public:
    virtual ~TMemoAccess() = default;
    virtual HWND Window() const = 0;
    virtual std::string_view Utf8() const = 0;
    virtual std::size_t Caret() const = 0;
    virtual std::size_t Anchor() const = 0;
    virtual bool Focused() const = 0;
    virtual const std::wstring& AccessibleName() const = 0;
    // Selects from anchor to caret and shows the caret, as the keyboard would.
    virtual void Select(std::size_t anchor, std::size_t caret) = 0;
    // The offsets of the first character in view and of the end of the last row in view.
    virtual std::pair<std::size_t, std::size_t> VisibleSpan() = 0;
    // The rows in view of the text from begin to end, in the memo's client coordinates.
    virtual std::vector<RECT> RowRects(std::size_t begin, std::size_t end) = 0;
    virtual std::size_t OffsetAtPoint(POINT client) = 0;
    // Scrolls the text at offset into view; the selection stays.
    virtual void Show(std::size_t offset) = 0;
    // Replaces the whole text as WM_SETTEXT does; false when the memo has no room for it.
    virtual bool SetAllText(std::wstring_view text) = 0;
};

// What the objects hold of the memo: they may outlive it, and then answer that it is gone.
struct TMemoLink
{
    TMemoAccess* Memo = nullptr;
};

// The answer to WM_GETOBJECT: the provider for UI Automation's request, the MSAA object for the
// client area's; 0 (to be passed on) for any other.
LRESULT AnswerMemoObject(const std::shared_ptr<TMemoLink>& link, WPARAM wParam, LPARAM lParam);

// A provider of the memo's, for its events and for a caller in the same program.
IRawElementProviderSimple* NewMemoProvider(const std::shared_ptr<TMemoLink>& link);

// The events: the focus, the text's change, the selection's (the caret's place moves with it).
void RaiseMemoFocus(const std::shared_ptr<TMemoLink>& link);
void RaiseMemoTextChanged(const std::shared_ptr<TMemoLink>& link);
void RaiseMemoSelectionChanged(const std::shared_ptr<TMemoLink>& link);
// Before the memo goes: what clients hold is told so.
void DisconnectMemo(const std::shared_ptr<TMemoLink>& link);

// Steps through the memo's text (UTF-8 with line feeds): by one character, and to the start of the
// next or previous word as the keyboard's Ctrl+Right and Ctrl+Left do (a word and the blanks after
// it; a line's end is a stop of its own).
std::size_t MemoNextCharacter(std::string_view text, std::size_t offset);
std::size_t MemoPreviousCharacter(std::string_view text, std::size_t offset);
std::size_t MemoNextWord(std::string_view text, std::size_t offset);
std::size_t MemoPreviousWord(std::string_view text, std::size_t offset);

// UTF-16 with CR LF of a part of the memo's text, at most maxUnits units of it (all when negative).
std::wstring MemoWideText(std::string_view text, std::size_t begin, std::size_t end, long long maxUnits = -1);
