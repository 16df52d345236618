// quillon.exe: the Windows window's program. The list kept from the last
// session comes back first; files and folders named on the command line (as
// Explorer's "Open with" passes them) follow it: only videos of the direction
// in force, and one box, once the window is shown, names what was left out.

#include <windows.h>

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>
#include <vector>

#include "quillon_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
    // The file dialogs and the taskbar are COM objects of this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES |
                                                       ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    int status = 1;
    {
        quillon::win32::QuillonWindow::Options options;
        options.quitOnDestroy = true;
        quillon::win32::QuillonWindow window(options);
        if (window.Create(showCommand)) {
            // The last session's list first; the command line's files follow it.
            window.RestoreList();
            int count = 0;
            if (LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count)) {
                window.AddVideos(std::vector<std::wstring>(arguments + 1, arguments + count),
                                 quillon::AddedAs::Named);
                LocalFree(arguments);
            }
            // The folder watched when the program last ended, watched again.
            window.ResumeWatch();
            status = window.RunMessageLoop();
        }
    }
    if (SUCCEEDED(com)) CoUninitialize();
    return status;
}
