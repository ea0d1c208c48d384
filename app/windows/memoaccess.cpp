/*
 * Lets assistive technology read and drive a memo through a UI Automation provider with its text
 * ranges, and through an MSAA object. These COM objects share one TMemoLink with the memo and go
 * through its Memo pointer at each call, so none keeps a copy of the text. Requests enter at
 * AnswerMemoObject, the provider's text methods hand out ranges, and changes go out through the
 * Raise functions. Clients may hold the objects longer than the window lives: DisconnectMemo sets
 * the pointer to null, and calls that need the memo then fail or give nothing. Ranges are byte
 * offsets into the UTF-8 text, turned into UTF-16 on the way out.
 */
#include "memoaccess.h"

#include <algorithm>
#include <cwctype>
#include <optional>
#include <utility>

#include "accessible.h"
#include "utf16.h"

namespace {

// The answer to calls that need the memo once the link's Memo is null. The cast is needed because
// the value, with its top bit set, does not fit a signed 32-bit HRESULT as a positive number.
constexpr HRESULT kUiaElementNotAvailable = static_cast<HRESULT>(0x80040201);
constexpr HRESULT kUiaInvalidOperation = static_cast<HRESULT>(0x80131509);
constexpr TEXTATTRIBUTEID kUiaIsReadOnlyAttributeId = 40015;

// uiautomationcore.dll's functions, taken once; null where the system has none.
struct TUiaCore
{
    // A pointer is tested before it is called, as the library may be there without one of the
    // functions. Raise leaves that test to Listening.
    LRESULT(WINAPI* ReturnRawElementProvider)(HWND, WPARAM, LPARAM, IRawElementProviderSimple*) = nullptr;
    HRESULT(WINAPI* HostProviderFromHwnd)(HWND, IRawElementProviderSimple**) = nullptr;
    HRESULT(WINAPI* RaiseAutomationEvent)(IRawElementProviderSimple*, EVENTID) = nullptr;
    HRESULT(WINAPI* GetReservedNotSupportedValue)(IUnknown**) = nullptr;
    BOOL(WINAPI* ClientsAreListening)() = nullptr;
    HRESULT(WINAPI* DisconnectProvider)(IRawElementProviderSimple*) = nullptr;
};

// The function's type comes from the field it is stored in, so a field's signature must match the
// library's: nothing checks it. A name the library lacks leaves null in the field. The step
// through void* lets the cast between unlike function types pass without a compiler warning.
template <typename TFunction> void Take(HMODULE module, const char* name, TFunction& function)
{
    function = reinterpret_cast<TFunction>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const TUiaCore& UiaCore()
{
    // A local static is set up once, on the first call, even when threads race for it. The library
    // is not freed, so the pointers stay valid as long as the program runs.
    static const TUiaCore core = [] {
        TUiaCore functions;
        HMODULE module = LoadLibraryW(L"uiautomationcore.dll");
        if (module == nullptr) {
            return functions;
        }
        Take(module, "UiaReturnRawElementProvider", functions.ReturnRawElementProvider);
        Take(module, "UiaHostProviderFromHwnd", functions.HostProviderFromHwnd);
        Take(module, "UiaRaiseAutomationEvent", functions.RaiseAutomationEvent);
        Take(module, "UiaGetReservedNotSupportedValue", functions.GetReservedNotSupportedValue);
        Take(module, "UiaClientsAreListening", functions.ClientsAreListening);
        Take(module, "UiaDisconnectProvider", functions.DisconnectProvider);
        return functions;
    }();
    return core;
}

bool Listening()
{
    const TUiaCore& core = UiaCore();
    // Without a way to ask for listeners, the answer is yes and the event is raised anyway.
    // Without RaiseAutomationEvent it is no, which also keeps Raise from calling a null pointer.
    return core.RaiseAutomationEvent != nullptr &&
           (core.ClientsAreListening == nullptr || core.ClientsAreListening() != FALSE);
}

// The units' edges in the text: the start of the unit that holds offset, and the next and the
// previous edge from offset. A line is a line of the text, from line feed to line feed; the text
// has one format and one page.
std::size_t LineStart(std::string_view text, std::size_t offset)
{
    // The search begins one before offset, since a line feed belongs to the line it ends. In
    // "ab\ncd" offset 2, the line feed itself, gives 0, and offset 3 gives 3. Offset 0 is taken
    // apart because offset - 1 would wrap round to the largest size.
    const std::size_t found = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    return found == std::string_view::npos ? 0 : found + 1;
}

std::size_t NextEdge(std::string_view text, std::size_t offset, int unit)
{
    switch (unit) {
    case tuCharacter:
        return MemoNextCharacter(text, offset);
    case tuWord:
        return MemoNextWord(text, offset);
    case tuLine:
    case tuParagraph: {
        // The line feed is part of its line, so the edge lies just after it: in "ab\ncd" the edges
        // from 0 are 3 and then 5, the text's end.
        const std::size_t found = text.find('\n', offset);
        return found == std::string_view::npos ? text.size() : found + 1;
    }
    // Units other than character, word, line and paragraph are the whole text here, so their next
    // edge is its end and, in PreviousEdge, their previous one is 0.
    default:
        return text.size();
    }
}

std::size_t PreviousEdge(std::string_view text, std::size_t offset, int unit)
{
    switch (unit) {
    case tuCharacter:
        return MemoPreviousCharacter(text, offset);
    case tuWord:
        return MemoPreviousWord(text, offset);
    case tuLine:
    case tuParagraph:
        // Stepping back one byte first makes a line's start lead to the line before. In "ab\ncd"
        // offset 4 gives 3, the start of its own line, while offset 3 gives 0.
        return offset == 0 ? 0 : LineStart(text, offset - 1);
    default:
        return 0;
    }
}

std::size_t UnitStart(std::string_view text, std::size_t offset, int unit)
{
    // No character follows the end of the text, so the small units start at the end itself. For
    // the larger ones the one unit is the whole text, which starts at 0 from anywhere.
    if (offset >= text.size()) {
        return unit == tuCharacter || unit == tuWord || unit == tuLine || unit == tuParagraph ? text.size() : 0;
    }
    // The previous edge from just after offset's character is the start of its unit.
    return PreviousEdge(text, MemoNextCharacter(text, offset), unit);
}

HRESULT BoolVariant(bool value, VARIANT* out)
{
    // VARIANT_TRUE is -1, not the 1 of TRUE, so a BOOL must not be stored in boolVal as it is.
    out->vt = VT_BOOL;
    out->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT StringVariant(const std::wstring& text, VARIANT* out)
{
    out->vt = VT_BSTR;
    // The length is passed on, so a null character inside the text does not cut it short. The
    // string then belongs to whoever clears the variant.
    out->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return out->bstrVal != nullptr ? S_OK : E_OUTOFMEMORY;
}

// A COM object's counting, for the memo's objects.
class TCounted
{
public:
    // Drop deletes through a TCounted pointer, so without a virtual destructor the derived object,
    // with its share of the link, would not be destroyed properly.
    virtual ~TCounted() = default;

protected:
    // The count changes atomically, so references may be taken and dropped on different threads.
    ULONG Add() { return static_cast<ULONG>(InterlockedIncrement(&FReferences)); }
    ULONG Drop()
    {
        // The new count is kept in a local because FReferences is gone once the object has deleted
        // itself.
        const LONG count = InterlockedDecrement(&FReferences);
        if (count == 0) {
            delete this;
        }
        return static_cast<ULONG>(count);
    }

private:
    // The count starts at one, the creator's own reference. A method that returns a new object
    // passes that reference on without AddRef; code that hands the object to a function which
    // takes its own must Release it afterwards.
    LONG FReferences = 1;
};

class TMemoRange;

// The provider of the memo's element, with its Text and Value patterns.
class TMemoProvider : public IRawElementProviderSimple, public ITextProvider, public IValueProvider, public TCounted
{
public:
    explicit TMemoProvider(std::shared_ptr<TMemoLink> link) : FLink(std::move(link)) {}

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) {
            return E_POINTER;
        }
        // IUnknown is inherited along three paths, so the cast must name one. COM tells objects
        // apart by their IUnknown pointer, which therefore has to be the same at each query.
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IRawElementProviderSimple))) {
            *object = static_cast<IRawElementProviderSimple*>(this);
        } else if (IsEqualIID(iid, __uuidof(ITextProvider))) {
            *object = static_cast<ITextProvider*>(this);
        } else if (IsEqualIID(iid, __uuidof(IValueProvider))) {
            *object = static_cast<IValueProvider*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        Add();
        return S_OK;
    }
    // This one override serves all three interfaces, so references taken through any of them are
    // counted together.
    ULONG STDMETHODCALLTYPE AddRef() override { return Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return Drop(); }

    // IRawElementProviderSimple
    HRESULT STDMETHODCALLTYPE get_ProviderOptions(ProviderOptions* options) override
    {
        // UseComThreading has UI Automation follow COM's threading rules: a provider made in a
        // single-threaded apartment is called on that apartment's thread. The methods here take no
        // lock when they read the memo.
        if (options == nullptr) {
            return E_POINTER;
        }
        *options = static_cast<ProviderOptions>(ProviderOptions_ServerSideProvider | ProviderOptions_UseComThreading);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPatternProvider(PATTERNID pattern, IUnknown** provider) override
    {
        if (provider == nullptr) {
            return E_POINTER;
        }
        *provider = nullptr;
        if (pattern == kUiaTextPatternId) {
            *provider = static_cast<ITextProvider*>(this);
        } else if (pattern == kUiaValuePatternId) {
            *provider = static_cast<IValueProvider*>(this);
        } else {
            // A pattern the memo lacks is not an error: the answer is success with a null
            // provider.
            return S_OK;
        }
        // The reference is for the caller, and is taken just when a pattern was given out.
        Add();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPropertyValue(PROPERTYID property, VARIANT* value) override
    {
        if (value == nullptr) {
            return E_POINTER;
        }
        // The variant is made empty before anything can fail, so the caller can clear it whatever
        // the result.
        VariantInit(value);
        TMemoAccess* memo = FLink->Memo;
        if (memo == nullptr) {
            return kUiaElementNotAvailable;
        }
        switch (property) {
        case kUiaControlTypePropertyId:
            value->vt = VT_I4;
            value->lVal = kUiaEditControlTypeId;
            return S_OK;
        case kUiaNamePropertyId:
            return StringVariant(memo->AccessibleName(), value);
        case kUiaClassNamePropertyId:
            return StringVariant(L"TMemo", value);
        case kUiaHasKeyboardFocusPropertyId:
            return BoolVariant(memo->Focused(), value);
        case kUiaIsKeyboardFocusablePropertyId:
        case kUiaIsTextPatternAvailablePropertyId:
        case kUiaIsValuePatternAvailablePropertyId:
            return BoolVariant(true, value);
        case kUiaIsEnabledPropertyId:
            return BoolVariant(IsWindowEnabled(memo->Window()) != FALSE, value);
        case kUiaIsPasswordPropertyId:
            return BoolVariant(false, value);
        default:
            // An empty variant with S_OK means that this provider has no value of its own for the
            // property; UI Automation may then take one from the window's host provider.
            return S_OK;
        }
    }
    HRESULT STDMETHODCALLTYPE get_HostRawElementProvider(IRawElementProviderSimple** host) override
    {
        if (host == nullptr) {
            return E_POINTER;
        }
        *host = nullptr;
        TMemoAccess* memo = FLink->Memo;
        if (memo == nullptr) {
            return kUiaElementNotAvailable;
        }
        // The system's own provider for the window supplies what this one leaves out, such as its
        // place on the screen. Where the function is missing, host stays null and the call still
        // succeeds.
        return UiaCore().HostProviderFromHwnd != nullptr ? UiaCore().HostProviderFromHwnd(memo->Window(), host) : S_OK;
    }

    // ITextProvider
    HRESULT STDMETHODCALLTYPE GetSelection(SAFEARRAY** ranges) override;
    HRESULT STDMETHODCALLTYPE GetVisibleRanges(SAFEARRAY** ranges) override;
    HRESULT STDMETHODCALLTYPE RangeFromChild(IRawElementProviderSimple* /*child*/, ITextRangeProvider** range) override
    {
        if (range != nullptr) {
            *range = nullptr;
        }
        return E_INVALIDARG; // the memo has no children
    }
    HRESULT STDMETHODCALLTYPE RangeFromPoint(TUiaPoint point, ITextRangeProvider** range) override;
    HRESULT STDMETHODCALLTYPE get_DocumentRange(ITextRangeProvider** range) override;
    HRESULT STDMETHODCALLTYPE get_SupportedTextSelection(int* selection) override
    {
        if (selection == nullptr) {
            return E_POINTER;
        }
        *selection = 1; // SupportedTextSelection_Single
        return S_OK;
    }

    // IValueProvider
    HRESULT STDMETHODCALLTYPE SetValue(LPCWSTR text) override
    {
        TMemoAccess* memo = FLink->Memo;
        if (memo == nullptr) {
            return kUiaElementNotAvailable;
        }
        // A null text is taken as an empty one and so clears the memo. A refusal by SetAllText is
        // reported as E_OUTOFMEMORY, whatever its reason.
        return memo->SetAllText(text != nullptr ? text : L"") ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_Value(BSTR* text) override
    {
        TMemoAccess* memo = FLink->Memo;
        if (text == nullptr) {
            return E_POINTER;
        }
        *text = nullptr;
        if (memo == nullptr) {
            return kUiaElementNotAvailable;
        }
        // Each call converts the whole text and then copies it into the BSTR, so for a moment both
        // stand in memory beside the memo's own text. For a large document a range's GetText with
        // a length limit costs far less.
        const std::wstring wide = MemoWideText(memo->Utf8(), 0, memo->Utf8().size());
        *text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_IsReadOnly(BOOL* readOnly) override
    {
        if (readOnly == nullptr) {
            return E_POINTER;
        }
        *readOnly = FALSE;
        return S_OK;
    }

    const std::shared_ptr<TMemoLink>& Link() const { return FLink; }

private:
    HRESULT OneRange(std::size_t begin, std::size_t end, SAFEARRAY** ranges);

    std::shared_ptr<TMemoLink> FLink;
};

// A range of the memo's text: two offsets, kept inside the text as it changes.
class TMemoRange : public ITextRangeProvider, public TCounted
{
public:
    // The offsets may come in either order: 7 and 3 become the range 3 to 7. The other methods
    // count on FBegin not being past FEnd, for instance when they subtract the two.
    TMemoRange(std::shared_ptr<TMemoLink> link, std::size_t begin, std::size_t end)
        : FLink(std::move(link)), FBegin(std::min(begin, end)), FEnd(std::max(begin, end))
    {
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(ITextRangeProvider))) {
            *object = static_cast<ITextRangeProvider*>(this);
            Add();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return Add(); }
    ULONG STDMETHODCALLTYPE Release() override { return Drop(); }

    HRESULT STDMETHODCALLTYPE Clone(ITextRangeProvider** range) override
    {
        // The copy shares the link but has its own offsets, so moving one range leaves the other
        // where it is.
        if (range == nullptr) {
            return E_POINTER;
        }
        *range = new TMemoRange(FLink, FBegin, FEnd);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Compare(ITextRangeProvider* range, BOOL* same) override
    {
        const TMemoRange* other = Of(range);
        if (same == nullptr || other == nullptr) {
            return E_INVALIDARG;
        }
        Clamp();
        *same = other->FBegin == FBegin && other->FEnd == FEnd ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CompareEndpoints(int endpoint, ITextRangeProvider* target, int targetEndpoint,
                                               int* order) override
    {
        const TMemoRange* other = Of(target);
        if (order == nullptr || other == nullptr) {
            return E_INVALIDARG;
        }
        // Any endpoint value other than reStart is taken as the end. Just the sign of the result
        // matters: 3 against 8 gives -1.
        const std::size_t mine = endpoint == reStart ? FBegin : FEnd;
        const std::size_t theirs = targetEndpoint == reStart ? other->FBegin : other->FEnd;
        *order = mine < theirs ? -1 : mine > theirs ? 1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ExpandToEnclosingUnit(int unit) override
    {
        const std::optional<std::string_view> text = Text();
        if (!text) {
            return kUiaElementNotAvailable;
        }
        // The one unit that holds the range's start.
        FBegin = UnitStart(*text, FBegin, unit);
        // The old end plays no part: in "ab\ncd" an empty range at 4, expanded to a line, becomes
        // 3 to 5.
        FEnd = NextEdge(*text, FBegin, unit);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindAttribute(TEXTATTRIBUTEID /*attribute*/, VARIANT /*value*/, BOOL /*backward*/,
                                            ITextRangeProvider** range) override
    {
        // The text has one format: no attribute of it starts anywhere.
        if (range == nullptr) {
            return E_POINTER;
        }
        *range = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FindText(BSTR text, BOOL backward, BOOL ignoreCase, ITextRangeProvider** range) override;
    HRESULT STDMETHODCALLTYPE GetAttributeValue(TEXTATTRIBUTEID attribute, VARIANT* value) override
    {
        if (value == nullptr) {
            return E_POINTER;
        }
        VariantInit(value);
        if (attribute == kUiaIsReadOnlyAttributeId) {
            return BoolVariant(false, value);
        }
        // UI Automation marks an unsupported attribute by one reserved object, not by an error. If
        // the function that gives it is missing, the variant stays empty.
        if (UiaCore().GetReservedNotSupportedValue != nullptr) {
            value->vt = VT_UNKNOWN;
            return UiaCore().GetReservedNotSupportedValue(&value->punkVal);
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** rectangles) override
    {
        if (rectangles == nullptr) {
            return E_POINTER;
        }
        TMemoAccess* memo = FLink->Memo;
        if (memo == nullptr) {
            return kUiaElementNotAvailable;
        }
        // The text may have become shorter since the range was made, so the offsets are brought
        // inside it before the memo looks up rows.
        Clamp();
        const std::vector<RECT> rows = memo->RowRects(FBegin, FEnd);
        *rectangles = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(rows.size() * 4));
        if (*rectangles == nullptr) {
            return E_OUTOFMEMORY;
        }
        LONG index = 0;
        for (RECT row : rows) {
            // The memo gives rows in client coordinates and clients expect screen ones. The
            // rectangle is passed as two points: with the client area's corner at 100, 200 on the
            // screen, a row from 10, 20 to 110, 36 is reported as 110, 220, 100, 16.
            MapWindowPoints(memo->Window(), HWND_DESKTOP, reinterpret_cast<POINT*>(&row), 2);
            for (double part : {static_cast<double>(row.left), static_cast<double>(row.top),
                                static_cast<double>(row.right - row.left), static_cast<double>(row.bottom - row.top)}) {
                SafeArrayPutElement(*rectangles, &index, &part);
                ++index;
            }
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetEnclosingElement(IRawElementProviderSimple** element) override
    {
        // The element is a new provider on the same link, not the one that made the range. It is
        // given even when the memo is gone; its own calls then report that.
        if (element == nullptr) {
            return E_POINTER;
        }
        *element = NewMemoProvider(FLink);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetText(int maxLength, BSTR* text) override
    {
        if (text == nullptr) {
            return E_POINTER;
        }
        *text = nullptr;
        const std::optional<std::string_view> all = Text();
        if (!all) {
            return kUiaElementNotAvailable;
        }
        // Only the range's part of the text is read, and no more of it than was asked.
        const std::wstring wide = MemoWideText(*all, FBegin, FEnd, maxLength);
        *text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE Move(int unit, int count, int* moved) override
    {
        const std::optional<std::string_view> text = Text();
        if (!text) {
            return kUiaElementNotAvailable;
        }
        // Noted before the offsets change, because an empty range has to stay empty after the move
        // while another one grows to a whole unit.
        const bool degenerate = FBegin == FEnd;
        // The move starts from the start of the unit that holds FBegin, and this first adjustment
        // is not counted in moved.
        std::size_t at = UnitStart(*text, FBegin, unit);
        int done = 0;
        // At most one of the two loops runs, by the sign of count, and the text's ends stop it
        // early. In "ab\ncd" an empty range at 4, moved by -1 line, goes to 3 and then to 0, with
        // done at -1.
        for (; done < count && at < text->size(); ++done) {
            at = NextEdge(*text, at, unit);
        }
        for (; done > count && at > 0; --done) {
            at = PreviousEdge(*text, at, unit);
        }
        FBegin = at;
        FEnd = degenerate ? at : std::max(at, NextEdge(*text, at, unit));
        if (moved != nullptr) {
            *moved = done;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(int endpoint, int unit, int count, int* moved) override
    {
        const std::optional<std::string_view> text = Text();
        if (!text) {
            return kUiaElementNotAvailable;
        }
        // Unlike Move, this starts from the endpoint itself, so a step from inside a unit to its
        // edge counts as one. In "ab\ncd" an end at 1 moved by 5 lines goes to 3, then 5, and
        // stops with moved at 2.
        std::size_t at = endpoint == reStart ? FBegin : FEnd;
        int done = 0;
        for (; done < count && at < text->size(); ++done) {
            at = NextEdge(*text, at, unit);
        }
        for (; done > count && at > 0; --done) {
            at = PreviousEdge(*text, at, unit);
        }
        SetEndpoint(endpoint, at);
        if (moved != nullptr) {
            *moved = done;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE MoveEndpointByRange(int endpoint, ITextRangeProvider* target, int targetEndpoint) override
    {
        const TMemoRange* other = Of(target);
        if (other == nullptr) {
            return E_INVALIDARG;
        }
        // The offset is taken as the other range holds it. If it lies beyond a text that has since
        // become shorter, the next call that reads this range's text brings it inside.
        SetEndpoint(endpoint, targetEndpoint == reStart ? other->FBegin : other->FEnd);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Select() override
    {
        TMemoAccess* memo = FLink->Memo;
        if (memo == nullptr) {
            return kUiaElementNotAvailable;
        }
        Clamp();
        memo->Select(FBegin, FEnd);
        return S_OK;
    }
    // The memo has a single selection, as get_SupportedTextSelection says, so nothing can be added
    // to it or taken from it.
    HRESULT STDMETHODCALLTYPE AddToSelection() override { return kUiaInvalidOperation; }
    HRESULT STDMETHODCALLTYPE RemoveFromSelection() override { return kUiaInvalidOperation; }
    HRESULT STDMETHODCALLTYPE ScrollIntoView(BOOL alignToTop) override
    {
        TMemoAccess* memo = FLink->Memo;
        if (memo == nullptr) {
            return kUiaElementNotAvailable;
        }
        Clamp();
        // The flag chooses which end of the range is brought into view, the start or the end.
        memo->Show(alignToTop != FALSE ? FBegin : FEnd);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetChildren(SAFEARRAY** children) override
    {
        if (children == nullptr) {
            return E_POINTER;
        }
        *children = SafeArrayCreateVector(VT_UNKNOWN, 0, 0);
        return *children != nullptr ? S_OK : E_OUTOFMEMORY;
    }

private:
    // Another range of this memo's, or null.
    const TMemoRange* Of(ITextRangeProvider* range) const
    {
        // Every range a client hands back is one of ours: the memo makes no other.
        const auto* other = static_cast<const TMemoRange*>(range);
        // The link identifies the memo: ranges from different providers of one memo hold the same
        // link and can be compared, while a range of another memo gives null, which callers turn
        // into E_INVALIDARG.
        return other != nullptr && other->FLink == FLink ? other : nullptr;
    }
    // The text, with the range inside it; nothing once the memo is gone.
    std::optional<std::string_view> Text()
    {
        if (FLink->Memo == nullptr) {
            return std::nullopt;
        }
        // Clamping comes first so that callers can cut the returned view at FBegin and FEnd at
        // once. The view refers to the text without owning it, so it is for use within the call
        // and must not be kept across a change of the text.
        Clamp();
        return FLink->Memo->Utf8();
    }
    void Clamp()
    {
        // A range of 10 to 20 becomes 10 to 15 when the text shrinks to 15 bytes, and 5 to 5 when
        // it shrinks to 5; it does not grow back with the text. The offsets do not follow text
        // inserted before them.
        if (FLink->Memo != nullptr) {
            const std::size_t size = FLink->Memo->Utf8().size();
            FBegin = std::min(FBegin, size);
            FEnd = std::min(FEnd, size);
        }
    }
    // An endpoint moved past the other takes the other with it.
    void SetEndpoint(int endpoint, std::size_t at)
    {
        // For a range of 5 to 9, a start moved to 12 gives 12 to 12, and an end moved to 2 gives 2
        // to 2.
        if (endpoint == reStart) {
            FBegin = at;
            FEnd = std::max(FEnd, at);
        } else {
            FEnd = at;
            FBegin = std::min(FBegin, at);
        }
    }

    std::shared_ptr<TMemoLink> FLink;
    std::size_t FBegin;
    std::size_t FEnd;
};

HRESULT TMemoProvider::OneRange(std::size_t begin, std::size_t end, SAFEARRAY** ranges)
{
    if (ranges == nullptr) {
        return E_POINTER;
    }
    *ranges = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    if (*ranges == nullptr) {
        return E_OUTOFMEMORY;
    }
    auto* range = new TMemoRange(FLink, begin, end);
    LONG index = 0;
    // The array takes its own reference to the range, so the creator's is dropped straight after.
    // If storing it failed, that Release destroys the range.
    const HRESULT result = SafeArrayPutElement(*ranges, &index, static_cast<IUnknown*>(range));
    range->Release();
    return result;
}

HRESULT STDMETHODCALLTYPE TMemoProvider::GetSelection(SAFEARRAY** ranges)
{
    // A selection made backward has its anchor after its caret, so the two are put in order:
    // anchor 9 and caret 4 give the range 4 to 9.
    TMemoAccess* memo = FLink->Memo;
    if (memo == nullptr) {
        return kUiaElementNotAvailable;
    }
    // With nothing selected, the caret's place.
    return OneRange(std::min(memo->Anchor(), memo->Caret()), std::max(memo->Anchor(), memo->Caret()), ranges);
}

HRESULT STDMETHODCALLTYPE TMemoProvider::GetVisibleRanges(SAFEARRAY** ranges)
{
    TMemoAccess* memo = FLink->Memo;
    if (memo == nullptr) {
        return kUiaElementNotAvailable;
    }
    const auto [begin, end] = memo->VisibleSpan();
    return OneRange(begin, end, ranges);
}

HRESULT STDMETHODCALLTYPE TMemoProvider::RangeFromPoint(TUiaPoint point, ITextRangeProvider** range)
{
    if (range == nullptr) {
        return E_POINTER;
    }
    TMemoAccess* memo = FLink->Memo;
    if (memo == nullptr) {
        return kUiaElementNotAvailable;
    }
    // UI Automation gives the point in screen coordinates as doubles; the casts cut off the
    // fractions before it is made relative to the window. The result is an empty range, a place
    // and not a character.
    POINT client{static_cast<LONG>(point.X), static_cast<LONG>(point.Y)};
    ScreenToClient(memo->Window(), &client);
    const std::size_t at = memo->OffsetAtPoint(client);
    *range = new TMemoRange(FLink, at, at);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TMemoProvider::get_DocumentRange(ITextRangeProvider** range)
{
    if (range == nullptr) {
        return E_POINTER;
    }
    // The end is the text's size at this moment: text appended later lies outside the range, and a
    // client must ask for a new one to reach it.
    TMemoAccess* memo = FLink->Memo;
    if (memo == nullptr) {
        return kUiaElementNotAvailable;
    }
    *range = new TMemoRange(FLink, 0, memo->Utf8().size());
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TMemoRange::FindText(BSTR text, BOOL backward, BOOL ignoreCase, ITextRangeProvider** range)
{
    if (range == nullptr) {
        return E_POINTER;
    }
    *range = nullptr;
    const std::optional<std::string_view> all = Text();
    if (!all) {
        return kUiaElementNotAvailable;
    }
    const std::wstring_view wanted = text != nullptr ? std::wstring_view(text, SysStringLen(text)) : L"";
    // An empty text would match at the range's start, so it is refused instead of being reported
    // as found.
    if (wanted.empty()) {
        return E_INVALIDARG;
    }
    // The text with line feeds, as the memo keeps it: CR LF in what is looked for is one line feed.
    std::string needle;
    const std::string bytes = Utf8FromWide(wanted);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // A CR alone becomes a line feed too, and the line feed after a CR is skipped so that the
        // pair counts once: "a\r\nb" is looked for as "a\nb".
        if (bytes[at] == '\r') {
            needle += '\n';
            at += at + 1 < bytes.size() && bytes[at + 1] == '\n' ? 1 : 0;
        } else {
            needle += bytes[at];
        }
    }
    // The search sees just the range's own part of the text. Text() has already brought the
    // offsets inside it, which substr needs, as it throws for a start beyond the end.
    const std::string_view haystack = all->substr(FBegin, FEnd - FBegin);
    // Letter case is folded for the ASCII letters, which is what the documents' names and keys are.
    const auto same = [ignoreCase](char left, char right) {
        // Bytes from 0x80 up are parts of longer UTF-8 characters and must match exactly, so
        // folding cannot alter half a character. "KEY" finds "key", but an accented capital does
        // not find its small letter.
        return ignoreCase != FALSE && static_cast<unsigned char>(left) < 0x80 &&
                       static_cast<unsigned char>(right) < 0x80
                   ? std::towlower(static_cast<wint_t>(left)) == std::towlower(static_cast<wint_t>(right))
                   : left == right;
    };
    std::size_t found = std::string_view::npos;
    if (backward != FALSE) {
        // find_end gives the last match in the range, which is the first one met when searching
        // backward.
        const auto where = std::find_end(haystack.begin(), haystack.end(), needle.begin(), needle.end(), same);
        found = where == haystack.end() ? std::string_view::npos : static_cast<std::size_t>(where - haystack.begin());
    } else {
        const auto where = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), same);
        found = where == haystack.end() ? std::string_view::npos : static_cast<std::size_t>(where - haystack.begin());
    }
    // Found counts from the range's start, so FBegin is added back: a match of 3 bytes at 7, in a
    // range that starts at 100, is 107 to 110. With no match the call still succeeds and the range
    // stays null.
    if (found != std::string_view::npos) {
        *range = new TMemoRange(FLink, FBegin + found, FBegin + found + needle.size());
    }
    return S_OK;
}

// The memo's MSAA object: editable text, named, with the whole text as its value and its focus in
// its state, as the system's edit controls give.
class TMemoAccessible : public TAccessibleObject
{
public:
    TMemoAccessible(IAccessible* standard, std::shared_ptr<TMemoLink> link)
        : TAccessibleObject(standard), FLink(std::move(link))
    {
    }

protected:
    std::optional<std::wstring> Name() const override
    {
        return FLink->Memo != nullptr ? std::optional(FLink->Memo->AccessibleName()) : std::nullopt;
    }
    std::optional<LONG> Role() const override { return ROLE_SYSTEM_TEXT; }
    std::optional<std::wstring> Value() const override
    {
        if (FLink->Memo == nullptr) {
            return std::nullopt;
        }
        return MemoWideText(FLink->Memo->Utf8(), 0, FLink->Memo->Utf8().size());
    }
    std::optional<LONG> State(LONG standard) const override
    {
        if (FLink->Memo == nullptr) {
            return std::nullopt;
        }
        // The read-only and focus bits of the standard object are dropped and focus is set again
        // from what the memo itself reports, so a stale bit cannot show through.
        LONG state = (standard & ~(STATE_SYSTEM_READONLY | STATE_SYSTEM_FOCUSED)) | STATE_SYSTEM_FOCUSABLE;
        return FLink->Memo->Focused() ? state | STATE_SYSTEM_FOCUSED : state;
    }

private:
    std::shared_ptr<TMemoLink> FLink;
};

void Raise(const std::shared_ptr<TMemoLink>& link, EVENTID event)
{
    // Text and caret change often, so the listeners are asked about before a provider is made for
    // the event.
    if (link->Memo == nullptr || !Listening()) {
        return;
    }
    IRawElementProviderSimple* provider = NewMemoProvider(link);
    UiaCore().RaiseAutomationEvent(provider, event);
    provider->Release();
}

} // namespace

// The caller owns the one reference of the new provider and must Release it. Each call makes a
// separate object; what they share is the link.
IRawElementProviderSimple* NewMemoProvider(const std::shared_ptr<TMemoLink>& link)
{
    return new TMemoProvider(link);
}

LRESULT AnswerMemoObject(const std::shared_ptr<TMemoLink>& link, WPARAM wParam, LPARAM lParam)
{
    TMemoAccess* memo = link->Memo;
    if (memo == nullptr) {
        return 0;
    }
    // Object identifiers are negative 32-bit numbers, and a 64-bit lParam may carry one with its
    // upper half either filled with ones or zero. Cutting it to LONG makes both forms compare
    // equal.
    const auto object = static_cast<LONG>(lParam);
    if (object == kUiaRootObjectId && UiaCore().ReturnRawElementProvider != nullptr) {
        IRawElementProviderSimple* provider = NewMemoProvider(link);
        const LRESULT result = UiaCore().ReturnRawElementProvider(memo->Window(), wParam, lParam, provider);
        // UI Automation holds its own reference for as long as it needs the provider, so the one
        // from NewMemoProvider is given up here.
        provider->Release();
        return result;
    }
    // An MSAA client gets an object that wraps the system's standard one for the window. If there
    // is no standard object, the request ends in 0, as it does for other object identifiers.
    if (object == OBJID_CLIENT) {
        if (IAccessible* standard = StandardAccessible(memo->Window())) {
            auto* accessible = new TMemoAccessible(standard, link);
            const LRESULT result = LresultFromObject(kIidAccessible, wParam, accessible);
            accessible->Release();
            return result;
        }
    }
    return 0;
}

void RaiseMemoFocus(const std::shared_ptr<TMemoLink>& link)
{
    // Just the UI Automation event is raised here: the system itself sends the MSAA focus event
    // when a window takes the keyboard focus.
    Raise(link, kUiaAutomationFocusChangedEventId);
}

void RaiseMemoTextChanged(const std::shared_ptr<TMemoLink>& link)
{
    if (link->Memo != nullptr) {
        // The MSAA event goes out whether or not UI Automation has listeners, since Raise's test
        // covers just its own event. It names OBJID_CLIENT, the object AnswerMemoObject gives to
        // MSAA clients.
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, link->Memo->Window(), OBJID_CLIENT, CHILDID_SELF);
    }
    Raise(link, kUiaTextChangedEventId);
}

void RaiseMemoSelectionChanged(const std::shared_ptr<TMemoLink>& link)
{
    if (link->Memo != nullptr) {
        NotifyWinEvent(EVENT_OBJECT_TEXTSELECTIONCHANGED, link->Memo->Window(), OBJID_CLIENT, CHILDID_SELF);
    }
    Raise(link, kUiaTextSelectionChangedEventId);
}

void DisconnectMemo(const std::shared_ptr<TMemoLink>& link)
{
    // This must run while the memo and its window still exist, as the window handle is read
    // through the link. A second call finds Memo null and does nothing.
    if (link->Memo != nullptr && UiaCore().ReturnRawElementProvider != nullptr) {
        // The window's end tells the clients' side that every provider of it is gone.
        UiaCore().ReturnRawElementProvider(link->Memo->Window(), 0, 0, nullptr);
    }
    // Cleared last, as the call above needs it. The link does not own the memo, so objects still
    // held by clients would otherwise follow a dangling pointer; from here on they see null until
    // they are released.
    link->Memo = nullptr;
}
