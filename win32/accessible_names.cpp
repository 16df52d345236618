// Names for the controls a screen reader would otherwise leave unnamed.
//
// Windows' accessibility layer names a list view or a progress bar after
// the label before it, not after its own text, and the window has no such
// label: the name goes on as an annotation of the control's accessible
// object (IAccPropServices), which takes precedence over any label. Wine
// reads the window text instead, and so does a tool that asks the window
// itself: the control gets the name as its text too. The annotation is
// cleared when the control goes.
//
// A list view names a row after its first column; a row's state is only a
// picture, which a screen reader cannot say. So the list answers
// WM_GETOBJECT itself with the system's own accessible object for it,
// wrapped: the rows' names are the window's words, the rest the system's.

#include "accessible_names.h"

#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <utility>

namespace quillon::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 0x51414E;      // "QAN"
constexpr UINT_PTR kRowsSubclassId = 0x515253;  // "QRS"

// The rows' words while the list lives; emptied when it goes, since a
// screen reader may hold the object longer.
using Spoken = std::shared_ptr<std::function<std::wstring(int)>>;

// The system's object for the list, with the rows' names replaced. Its
// identity is its own: the interfaces the system's object also has
// (IEnumVARIANT for the children, IOleWindow for the window) are passed on.
// A COM object deletes itself in Release, never through a pointer to one of
// its interfaces, which have no virtual destructor by design.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RowNames final : public IAccessible, public IEnumVARIANT, public IOleWindow {
public:
    RowNames(IAccessible* system, Spoken spoken) : system_(system), spoken_(std::move(spoken)) {
        system_->AddRef();
        system_->QueryInterface(__uuidof(IEnumVARIANT), reinterpret_cast<void**>(&children_));
        system_->QueryInterface(__uuidof(IOleWindow), reinterpret_cast<void**>(&window_));
    }
    RowNames(const RowNames&) = delete;
    RowNames& operator=(const RowNames&) = delete;

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
        } else if (id == __uuidof(IEnumVARIANT) && children_) {
            *object = static_cast<IEnumVARIANT*>(this);
        } else if (id == __uuidof(IOleWindow) && window_) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = --references_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return system_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return system_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return system_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* argument) override {
        return system_->Invoke(member, id, locale, flags, parameters, result, exception, argument);
    }

    // IAccessible: a row's name is the window's; all else is the system's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name && child.vt == VT_I4 && child.lVal > 0 && *spoken_) {
            const std::wstring text = (*spoken_)(static_cast<int>(child.lVal - 1));
            if (!text.empty()) {
                *name = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
                return *name ? S_OK : E_OUTOFMEMORY;
            }
        }
        return system_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return system_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return system_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        return system_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return system_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return system_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return system_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return system_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return system_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        return system_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return system_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return system_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return system_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return system_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        return system_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        return system_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        return system_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long left, long top, VARIANT* child) override {
        return system_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return system_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        return system_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return system_->put_accValue(child, value);
    }

    // IEnumVARIANT
    HRESULT STDMETHODCALLTYPE Next(ULONG count, VARIANT* items, ULONG* fetched) override {
        return children_->Next(count, items, fetched);
    }
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override { return children_->Skip(count); }
    HRESULT STDMETHODCALLTYPE Reset() override { return children_->Reset(); }
    HRESULT STDMETHODCALLTYPE Clone(IEnumVARIANT** copy) override { return children_->Clone(copy); }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* hwnd) override { return window_->GetWindow(hwnd); }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) override {
        return window_->ContextSensitiveHelp(enter);
    }

private:
    ~RowNames() {
        if (window_) window_->Release();
        if (children_) children_->Release();
        system_->Release();
    }

    LONG references_ = 1;
    IAccessible* system_;
    IEnumVARIANT* children_ = nullptr;
    IOleWindow* window_ = nullptr;
    Spoken spoken_;
};
#pragma GCC diagnostic pop

LRESULT CALLBACK AnswerForRows(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
    auto* spoken = reinterpret_cast<Spoken*>(data);
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        IAccessible* system = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(list, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&system))) &&
            system) {
            auto* rows = new RowNames(system, *spoken);
            system->Release();
            const LRESULT result =
                LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(rows));
            rows->Release();
            return result;
        }
    } else if (message == WM_NCDESTROY) {
        **spoken = nullptr;
        delete spoken;
        RemoveWindowSubclass(list, AnswerForRows, kRowsSubclassId);
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

IAccPropServices* PropServices() {
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
        return nullptr;
    }
    return services;
}

LRESULT CALLBACK ClearOnDestroy(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR) {
    if (message == WM_NCDESTROY) {
        if (IAccPropServices* services = PropServices()) {
            MSAAPROPID name = PROPID_ACC_NAME;
            services->ClearHwndProps(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name,
                                     1);
            services->Release();
        }
        RemoveWindowSubclass(control, ClearOnDestroy, kSubclassId);
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

void NameForScreenReaders(HWND control, const std::wstring& name) {
    if (!control) return;
    SetWindowTextW(control, name.c_str());
    IAccPropServices* services = PropServices();
    if (!services) return;
    if (SUCCEEDED(services->SetHwndPropStr(control, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                           PROPID_ACC_NAME, name.c_str()))) {
        SetWindowSubclass(control, ClearOnDestroy, kSubclassId, 0);
    }
    services->Release();
}

void SpeakRowsAs(HWND list, std::function<std::wstring(int row)> spoken) {
    if (!list) return;
    auto* data = new Spoken(std::make_shared<std::function<std::wstring(int)>>(std::move(spoken)));
    if (!SetWindowSubclass(list, AnswerForRows, kRowsSubclassId,
                           reinterpret_cast<DWORD_PTR>(data))) {
        delete data;
    }
}

}  // namespace quillon::win32
