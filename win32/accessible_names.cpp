// Names for the controls a screen reader would otherwise leave unnamed.
//
// Windows' accessibility layer names a list view or a progress bar after
// the label before it, not after its own text, and the window has no such
// label: the name goes on as an annotation of the control's accessible
// object (IAccPropServices), which takes precedence over any label. Wine
// reads the window text instead, and so does a tool that asks the window
// itself: the control gets the name as its text too. The annotation is
// cleared when the control goes.

#include "accessible_names.h"

#include <commctrl.h>
#include <oleacc.h>

namespace quillon::win32 {

namespace {

constexpr UINT_PTR kSubclassId = 0x51414E;  // "QAN"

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

}  // namespace quillon::win32
