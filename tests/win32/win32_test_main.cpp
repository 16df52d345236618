// The window tests' start: what quillon.exe's own start sets up (COM for
// the dialogs and the taskbar, the common controls), then GoogleTest. No
// test suspends or powers off the machine it runs on: a test that reaches
// the system's When Done calls without its own recorder fails instead.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <objbase.h>

#include "power_action.h"
#include "ui_language.h"

int main(int argc, char** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES |
                                                       ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // The tests read the window's English unless they ask for German, on a
    // German Windows too.
    quillon::win32::ForceUiLanguage(quillon::win32::UiLanguage::English);
    testing::InitGoogleTest(&argc, argv);
    quillon::win32::SetPowerCall([](quillon::WhenDone) -> DWORD {
        ADD_FAILURE() << "a test reached the system's suspend or power off";
        return ERROR_ACCESS_DENIED;
    });
    const int status = RUN_ALL_TESTS();
    CoUninitialize();
    return status;
}
