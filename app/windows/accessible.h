#pragma once

// What assistive technology reads of the window's controls on Windows: the name, description and
// role of each, answered by the control itself (WM_GETOBJECT) over the system's own object, and
// given to the system's annotation of accessible properties for the clients that read the system's
// proxies instead.

#include <windows.h>

#include <oleacc.h>

#include <optional>
#include <string>

// mingw-w64's IID_IAccessible is an import that no library of it resolves: the GUID itself.
inline constexpr IID kIidAccessible{0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

// What a control says of itself beyond what the system's object of its class says. An empty Name
// is no name at all (a strip that only holds others); no Role keeps the system's.
struct TAccessibleFacts
{
    std::wstring Name;
    std::wstring Description;
    std::optional<LONG> Role;
    // The window's text is the value (a drop-down's field), where the system's object gives none.
    bool TextIsValue = false;
};

// The base of a control's MSAA object: the system's standard object of the window, with the
// properties of the control itself (CHILDID_SELF) that a derived object answers. Every other call
// goes to the standard object.
class TAccessibleObject : public IAccessible
{
public:
    // Takes over one reference of standard.
    explicit TAccessibleObject(IAccessible* standard) : FStandard(standard) {}
    virtual ~TAccessibleObject() { FStandard->Release(); }
    TAccessibleObject(const TAccessibleObject&) = delete;
    TAccessibleObject& operator=(const TAccessibleObject&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* argument) override;
    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override;
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override;
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

protected:
    // The control's own answers; nothing keeps the standard object's.
    virtual std::optional<std::wstring> Name() const { return std::nullopt; }
    virtual std::optional<std::wstring> Description() const { return std::nullopt; }
    virtual std::optional<LONG> Role() const { return std::nullopt; }
    virtual std::optional<std::wstring> Value() const { return std::nullopt; }
    virtual std::optional<LONG> State(LONG standard) const { return standard; }

private:
    IAccessible* FStandard;
    LONG FReferences = 1;
};

// The standard MSAA object of a window's client area (CreateStdAccessibleObject), or null.
IAccessible* StandardAccessible(HWND window);

// A text as a BSTR for the caller to free; S_FALSE and no string for an empty one, as an object
// without that property answers.
HRESULT ReturnString(const std::wstring& text, BSTR* out);

// Gives control its facts: its own answer to WM_GETOBJECT for its client area, and the system's
// annotation of its name, description and role.
void SetAccessibleFacts(HWND control, TAccessibleFacts facts);
