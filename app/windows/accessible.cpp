/*
 * Answers accessibility queries for a control from stored facts and leaves the rest to the
 * system's standard object. SetAccessibleFacts puts the facts on the heap, annotates the control
 * with them once, and ties them to a window subclass that owns them until WM_NCDESTROY. When a
 * client asks for the client area's object, FactsProc wraps the standard object in a new
 * reference-counted one. Its getters for name, value, description and role try a virtual hook
 * first and fall back to the standard object when the hook gives nothing. The annotation is thus a
 * snapshot of the facts, while a text value is read from the window at each query.
 */
#include "accessible.h"

#include <commctrl.h>

#include <utility>

namespace {

// The annotation service's class and interface, and the properties it is given, as oleacc.h has
// them (mingw-w64 declares them without a library that defines them).
constexpr CLSID kClsidAccPropServices{0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr IID kIidAccPropServices{0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
constexpr GUID kPropIdName{0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
constexpr GUID kPropIdDescription{0x4d48dfe4, 0xbd3f, 0x491f, {0xa6, 0x48, 0x49, 0x2d, 0x6f, 0x20, 0xc5, 0x88}};
constexpr GUID kPropIdRole{0xcb905ff2, 0x7bd1, 0x4c05, {0xb3, 0xc8, 0xe6, 0xc2, 0x41, 0x36, 0x4d, 0x70}};

// The tag is tested before lVal is read, because lVal is one member of a union. A VARIANT of
// another type, even an empty one, does not count as the control itself, so its query goes to the
// standard object.
bool IsSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The facts' object: the standard one with the control's name, description and role.
class TNamedObject : public TAccessibleObject
{
public:
    TNamedObject(IAccessible* standard, const TAccessibleFacts& facts, HWND window)
        : TAccessibleObject(standard), FFacts(facts), FWindow(window)
    {
    }

protected:
    // The result holds a value even for an empty name. get_accName then answers S_FALSE with no
    // string and does not fall back to the standard object's name.
    std::optional<std::wstring> Name() const override { return FFacts.Name; }
    std::optional<std::wstring> Description() const override
    {
        // Unlike an empty name, an empty description gives nothing, so the standard object's
        // description stays in force.
        return FFacts.Description.empty() ? std::nullopt : std::optional(FFacts.Description);
    }
    std::optional<LONG> Role() const override { return FFacts.Role; }
    std::optional<std::wstring> Value() const override
    {
        // A client may still hold the object after the window is destroyed, so the handle is
        // checked at each query. Without a window the standard object is asked instead.
        if (!FFacts.TextIsValue || !IsWindow(FWindow)) {
            return std::nullopt;
        }
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(FWindow)) + 1, L'\0');
        // GetWindowTextW returns the number of characters copied without the terminating null, so
        // the resize drops the extra place. An empty field gives an empty string, not nothing:
        // get_accValue then reports no value itself and does not ask the standard object.
        text.resize(static_cast<std::size_t>(GetWindowTextW(FWindow, text.data(), static_cast<int>(text.size()))));
        return text;
    }

private:
    const TAccessibleFacts FFacts;
    HWND FWindow;
};

// The subclass procedure that SetAccessibleFacts installs; data is the heap copy of the facts.
// Messages it does not answer go on to DefSubclassProc, as does WM_GETOBJECT when there is no
// standard object to wrap.
LRESULT CALLBACK FactsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/, DWORD_PTR data)
{
    auto* facts = reinterpret_cast<TAccessibleFacts*>(data);
    switch (message) {
    case WM_GETOBJECT:
        // OBJID_CLIENT is a negative 32-bit number. Cutting lParam to LONG makes the comparison
        // hold on 64-bit Windows whether or not the upper half was sign-extended.
        if (static_cast<LONG>(lParam) == OBJID_CLIENT) {
            if (IAccessible* standard = StandardAccessible(window)) {
                // The object keeps its own copy of the facts: a client may hold it after the window
                // is gone.
                auto* object = new TNamedObject(standard, *facts, window);
                // LresultFromObject takes its own reference for the client, so the one the object
                // was created with is given back right after. Without that Release the count could
                // not reach zero, and the standard object would be kept as well.
                const LRESULT result = LresultFromObject(kIidAccessible, wParam, object);
                object->Release();
                return result;
            }
        }
        break;
    case WM_NCDESTROY:
        // The last message the window gets. The subclass goes before the facts are deleted, so no
        // later call can arrive with a dangling data pointer; the DefSubclassProc call below does
        // not use them.
        RemoveWindowSubclass(window, FactsProc, 0);
        delete facts;
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// The system's annotation: read by its own proxies, which real Windows' UI Automation uses for the
// standard controls. Where the service is missing or does not take a property, the control's own
// answer stands alone.
void Annotate(HWND control, const TAccessibleFacts& facts)
{
    IAccPropServices* services = nullptr;
    // COM must be initialised on this thread; if it is not, the call fails and the control is left
    // without annotation.
    if (FAILED(CoCreateInstance(kClsidAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kIidAccPropServices,
                                reinterpret_cast<void**>(&services)))) {
        return;
    }
    // The name is written even when it is empty, as TNamedObject also answers with an empty one.
    // Description and role are written when present, which leaves the system's own in place
    // otherwise.
    services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kPropIdName, facts.Name.c_str());
    if (!facts.Description.empty()) {
        services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kPropIdDescription,
                                 facts.Description.c_str());
    }
    if (facts.Role) {
        VARIANT role;
        role.vt = VT_I4;
        role.lVal = *facts.Role;
        services->SetHwndProp(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kPropIdRole, role);
    }
    services->Release();
}

} // namespace

// Turns a getter's text into its COM result. The length is passed explicitly, so a null character
// inside the text does not cut it short. A null out gives E_INVALIDARG, which also covers clients
// that pass a null pointer to the string getters.
HRESULT ReturnString(const std::wstring& text, BSTR* out)
{
    if (out == nullptr) {
        return E_INVALIDARG;
    }
    if (text.empty()) {
        *out = nullptr;
        return S_FALSE;
    }
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The caller owns the one reference that comes with the result. FactsProc passes it on to
// TNamedObject, whose base class releases it in its destructor.
IAccessible* StandardAccessible(HWND window)
{
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(window, OBJID_CLIENT, kIidAccessible, reinterpret_cast<void**>(&standard)))) {
        return nullptr;
    }
    return standard;
}

void SetAccessibleFacts(HWND control, TAccessibleFacts facts)
{
    // The subclass keeps a raw pointer, so the facts need a heap copy that outlives this call;
    // FactsProc deletes it. The call belongs on the thread that created the control, since a
    // window cannot be subclassed from another thread this way.
    auto* kept = new TAccessibleFacts(std::move(facts));
    Annotate(control, *kept);
    SetWindowSubclass(control, FactsProc, 0, reinterpret_cast<DWORD_PTR>(kept));
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    // IAccessible derives from IDispatch, and that from IUnknown, so one pointer serves all three.
    if (IsEqualIID(iid, __uuidof(IUnknown)) || IsEqualIID(iid, __uuidof(IDispatch)) ||
        IsEqualIID(iid, kIidAccessible)) {
        *object = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    // The window handle (WindowFromAccessibleObject) and the children come from the standard
    // object; nothing else does, so that the object is marshalled as itself.
    if (IsEqualIID(iid, __uuidof(IOleWindow)) || IsEqualIID(iid, __uuidof(IEnumVARIANT))) {
        return FStandard->QueryInterface(iid, object);
    }
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE TAccessibleObject::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&FReferences));
}

// The count is kept in a local because the object may be gone by the return. The delete runs the
// virtual destructor, so a derived object's members and the standard object's reference are
// released too.
ULONG STDMETHODCALLTYPE TAccessibleObject::Release()
{
    const LONG count = InterlockedDecrement(&FReferences);
    if (count == 0) {
        delete this;
    }
    return static_cast<ULONG>(count);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::GetTypeInfoCount(UINT* count)
{
    return FStandard->GetTypeInfoCount(count);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::GetTypeInfo(UINT index, LCID locale, ITypeInfo** info)
{
    return FStandard->GetTypeInfo(index, locale, info);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                                           DISPID* ids)
{
    return FStandard->GetIDsOfNames(iid, names, count, locale, ids);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                                    DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                                    UINT* argument)
{
    return FStandard->Invoke(id, iid, locale, flags, parameters, result, exception, argument);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accParent(IDispatch** parent)
{
    return FStandard->get_accParent(parent);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accChildCount(LONG* count)
{
    return FStandard->get_accChildCount(count);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accChild(VARIANT child, IDispatch** object)
{
    return FStandard->get_accChild(child, object);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accName(VARIANT child, BSTR* name)
{
    if (IsSelf(child)) {
        if (const std::optional<std::wstring> own = Name()) {
            return ReturnString(*own, name);
        }
    }
    return FStandard->get_accName(child, name);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accValue(VARIANT child, BSTR* value)
{
    if (IsSelf(child)) {
        if (const std::optional<std::wstring> own = Value()) {
            return ReturnString(*own, value);
        }
    }
    return FStandard->get_accValue(child, value);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accDescription(VARIANT child, BSTR* description)
{
    if (IsSelf(child)) {
        if (const std::optional<std::wstring> own = Description()) {
            return ReturnString(*own, description);
        }
    }
    return FStandard->get_accDescription(child, description);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accRole(VARIANT child, VARIANT* role)
{
    // With a null role the standard object is asked, so the error for it is the system's.
    if (IsSelf(child) && role != nullptr) {
        if (const std::optional<LONG> own = Role()) {
            role->vt = VT_I4;
            role->lVal = *own;
            return S_OK;
        }
    }
    return FStandard->get_accRole(child, role);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accState(VARIANT child, VARIANT* state)
{
    // Unlike the other getters, this one asks the standard object first, so that State() can add
    // or clear bits in the system's answer. A failed call or a result that is not VT_I4 is passed
    // to it as 0; a standard state of 4 goes in as 4, and the base State() hands it back
    // unchanged.
    const HRESULT result = FStandard->get_accState(child, state);
    if (IsSelf(child) && state != nullptr) {
        const LONG standard = SUCCEEDED(result) && state->vt == VT_I4 ? state->lVal : 0;
        if (const std::optional<LONG> own = State(standard)) {
            state->vt = VT_I4;
            state->lVal = *own;
            return S_OK;
        }
    }
    return result;
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accHelp(VARIANT child, BSTR* help)
{
    return FStandard->get_accHelp(child, help);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic)
{
    return FStandard->get_accHelpTopic(file, child, topic);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut)
{
    return FStandard->get_accKeyboardShortcut(child, shortcut);
}

// Focus, selection, navigation and hit testing answer with the standard object's child ids. The
// getters pass ids other than CHILDID_SELF back to that object unchanged, so both sides use one
// numbering.
HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accFocus(VARIANT* focus)
{
    return FStandard->get_accFocus(focus);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accSelection(VARIANT* selection)
{
    return FStandard->get_accSelection(selection);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::get_accDefaultAction(VARIANT child, BSTR* action)
{
    return FStandard->get_accDefaultAction(child, action);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::accSelect(LONG flags, VARIANT child)
{
    return FStandard->accSelect(flags, child);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                                         VARIANT child)
{
    return FStandard->accLocation(left, top, width, height, child);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::accNavigate(LONG direction, VARIANT start, VARIANT* end)
{
    return FStandard->accNavigate(direction, start, end);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::accHitTest(LONG left, LONG top, VARIANT* child)
{
    return FStandard->accHitTest(left, top, child);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::accDoDefaultAction(VARIANT child)
{
    return FStandard->accDoDefaultAction(child);
}

// The name goes to the standard object. TNamedObject's copy of the facts is const, so a name
// written here does not change what it answers for the control itself.
HRESULT STDMETHODCALLTYPE TAccessibleObject::put_accName(VARIANT child, BSTR name)
{
    return FStandard->put_accName(child, name);
}

HRESULT STDMETHODCALLTYPE TAccessibleObject::put_accValue(VARIANT child, BSTR value)
{
    return FStandard->put_accValue(child, value);
}
