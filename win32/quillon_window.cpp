// The window's creation, its messages and the run's clock.

#include "quillon_window.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "ui_language.h"
#include "utf16.h"
#include "window_internal.h"
#include "window_views.h"
#include "window_words.h"

namespace quillon::win32 {

using namespace detail;

namespace {

VOID CALLBACK EncoderExited(PVOID context, BOOLEAN) {
    // On a thread of the pool: the window's thread runs the tick.
    PostMessageW(static_cast<HWND>(context), kEncoderEndedMessage, 0, 0);
}

}  // namespace

QuillonWindow::QuillonWindow(Options options)
    : options_(std::move(options)), settings_(options_.settingsKey) {
    if (options_.executablePath.empty()) {
        std::wstring path(MAX_PATH, L'\0');
        DWORD length = 0;
        while ((length = GetModuleFileNameW(nullptr, path.data(),
                                            static_cast<DWORD>(path.size()))) == path.size()) {
            path.resize(path.size() * 2);
        }
        path.resize(length);
        options_.executablePath = path;
    }
    engine_.SetVideoListObserver(this);
    // The choices of the last start; every change is kept from now on.
    engine_.UseSettings(&settings_);
    // Windows looks for the encoder next to the program only.
    engine_.Open(Utf8FromWide(options_.executablePath), {});
}

QuillonWindow::~QuillonWindow() {
    SetTimerEnabled(false);
    KeepAwake(false);
    // Stops a still-running encoder; after this the engine no longer calls
    // back into this window.
    engine_.Close();
    engine_.SetVideoListObserver(nullptr);
    engine_.UseSettings(nullptr);
    for (const auto& [handle, wait] : exitWaits_) UnregisterWaitEx(wait, INVALID_HANDLE_VALUE);
    exitWaits_.clear();
    boxReplies_.clear();
    if (hwnd_) DestroyWindow(hwnd_);
    if (taskbar_) taskbar_->Release();
    for (const auto& [command, list] : buttonImages_) ImageList_Destroy(list);
    if (stateImages_) ImageList_Destroy(stateImages_);
    if (font_) DeleteObject(font_);
    if (fixedFont_) DeleteObject(fixedFont_);
}

bool QuillonWindow::Create(int showCommand) {
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProcedure;
        windowClass.hInstance = Instance();
        windowClass.hIcon = LoadIconSized(IDI_QUILLON, GetSystemMetrics(SM_CXICON));
        windowClass.hIconSm = LoadIconSized(IDI_QUILLON, GetSystemMetrics(SM_CXSMICON));
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass);
    }();
    if (!registered) return false;
    menu_ = LoadMenuInLanguage(IDR_MAIN_MENU);
    // The home page is the user guide shipped beside the program: the
    // caption ("&HomePage - ", in the menu's language) says where.
    wchar_t homePage[64] = {};
    GetMenuStringW(menu_, ID_HOME_PAGE, homePage, 64, MF_BYCOMMAND);
    const std::wstring homeCaption = homePage + WideFromUtf8(engine_.UserGuide());
    ModifyMenuW(menu_, ID_HOME_PAGE, MF_BYCOMMAND | MF_STRING, ID_HOME_PAGE, homeCaption.c_str());
    accelerators_ = LoadAcceleratorsW(Instance(), MAKEINTRESOURCEW(IDR_ACCELERATORS));
    taskbarButtonCreated_ = RegisterWindowMessageW(L"TaskbarButtonCreated");
    if (!CreateWindowExW(0, kClassName, kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, menu_,
                         Instance(), this)) {
        return false;
    }
    // The form's size, in the pixels of the monitor the window is on.
    const SIZE frame = FrameSize(std::max(Scale(606), ToolbarWidth()), Scale(440));
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.cx, frame.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    ShowChoices();
    ShowRunState(engine_.RunActive());
    // Where the user left it last time, shown as showCommand says.
    RestoreWindowState(showCommand);
    return true;
}

HWND QuillonWindow::Control(int id) const {
    if (id == IDC_PROGRESS) return progress_;
    if (id == IDC_TOOLTIPS) return tooltips_;
    return hwnd_ ? GetDlgItem(hwnd_, id) : nullptr;
}

// ---- Messages ---------------------------------------------------------------------

LRESULT CALLBACK QuillonWindow::WindowProcedure(HWND hwnd, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
    auto* window = reinterpret_cast<QuillonWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        window =
            static_cast<QuillonWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        window->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    if (!window) return DefWindowProcW(hwnd, message, wParam, lParam);
    const LRESULT result = window->HandleMessage(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        window->hwnd_ = nullptr;
        window->list_ = window->statusBar_ = window->progress_ = window->tooltips_ = nullptr;
        window->encoderOutput_ = nullptr;
    }
    return result;
}

LRESULT QuillonWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateControls();
            DragAcceptFiles(hwnd_, AcceptsDrop(engine_));
            ApplyDpi(DpiOf(hwnd_));
            return 0;
        case WM_SIZE:
            Layout();
            return 0;
        case WM_WINDOWPOSCHANGED:
            // Boxes open over the window, so not before it is first shown.
            if ((reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_SHOWWINDOW) &&
                !boxes_.Shown()) {
                boxes_.WindowShown();
                OpenBoxesLater();
            }
            break;  // on to the system, which sends WM_SIZE and WM_MOVE
        case WM_GETMINMAXINFO: {
            // Never so narrow that Convert and Stop leave the toolbar.
            auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
            limits->ptMinTrackSize = POINT{FrameSize(ToolbarWidth(), 0).cx, Scale(240)};
            return 0;
        }
        case kDpiChangedMessage: {
            ApplyDpi(HIWORD(wParam));
            const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top,
                         suggested->right - suggested->left, suggested->bottom - suggested->top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_COMMAND:
            Command(LOWORD(wParam));
            return 0;
        case WM_NOTIFY:
            return HandleNotify(*reinterpret_cast<const NMHDR*>(lParam));
        case WM_CONTEXTMENU:
            if (reinterpret_cast<HWND>(wParam) == list_) {
                ShowContextMenu(lParam);
                return 0;
            }
            break;
        case WM_TIMER:
            if (wParam == kTickTimer) RunTick();
            if (wParam == kAddTimer) RunAddStep();
            if (wParam == kAboutTimer) AboutProbeTick();
            return 0;
        case kTickMessage:
            tickPosted_ = false;
            RunTick();
            return 0;
        case kEncoderEndedMessage:
            RunTick();
            return 0;
        case kOpenBoxesMessage:
            OpenBoxes();
            return 0;
        case kWhenDoneMessage:
            RunWhenDone(static_cast<WhenDone>(wParam));
            return 0;
        case WM_DROPFILES: {
            const auto drop = reinterpret_cast<HDROP>(wParam);
            std::vector<std::wstring> paths;
            const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
                path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
                paths.push_back(path);
            }
            DragFinish(drop);
            // A drop that slips in while the list takes none is not an add.
            if (AcceptsDrop(engine_)) AddVideos(paths);
            return 0;
        }
        case WM_SETCURSOR:
            // The run goes on in the background; the window still takes Stop.
            if (running_ && LOWORD(lParam) == HTCLIENT) {
                SetCursor(LoadCursorW(nullptr, IDC_APPSTARTING));
                return TRUE;
            }
            break;
        case WM_CLOSE:
            // Whichever way the close comes (Exit, Alt+F4, the title bar).
            if (MayClose()) DestroyWindow(hwnd_);
            return 0;
        case WM_QUERYENDSESSION:
        case WM_ENDSESSION:
            // Logging off or shutting down stops a run without asking:
            // encoders killed, their files removed, before the session ends.
            if ((message == WM_QUERYENDSESSION || wParam) && engine_.RunActive()) {
                // No box: no one would see it. The window stays, should the
                // session go on after all.
                quitting_ = true;
                engine_.Stop();
                quitting_ = false;
            }
            return message == WM_QUERYENDSESSION ? TRUE : 0;
        case WM_DESTROY:
            SaveWindowState();
            SetTimerEnabled(false);
            if (addStepping_) KillTimer(hwnd_, kAddTimer);
            addStepping_ = false;
            KeepAwake(false);
            if (options_.quitOnDestroy) PostQuitMessage(0);
            return 0;
        default:
            if (message == taskbarButtonCreated_ && taskbarButtonCreated_ != 0) {
                if (!taskbar_ &&
                    SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                               IID_PPV_ARGS(&taskbar_))) &&
                    FAILED(taskbar_->HrInit())) {
                    taskbar_->Release();
                    taskbar_ = nullptr;
                }
                return 0;
            }
            break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void QuillonWindow::ShowContextMenu(LPARAM lParam) {
    POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    const int selected = engine_.Videos().Selected();
    if (lParam == -1) {
        // From the keyboard: at the selected row.
        RECT row{};
        if (selected < 0 || !ListView_GetItemRect(list_, selected, &row, LVIR_LABEL)) {
            GetClientRect(list_, &row);
        }
        at = POINT{row.left, row.bottom};
        ClientToScreen(list_, &at);
    }
    const HMENU menu = LoadMenuInLanguage(IDR_LIST_MENU);
    const HMENU popup = GetSubMenu(menu, 0);
    // The row's commands as the main menu has them now.
    for (const int id : {ID_PLAY_OUTPUT, ID_SHOW_IN_FOLDER, ID_ENCODER_OUTPUT, ID_CONVERT_AGAIN,
                         ID_REMOVE_VIDEO}) {
        const UINT command = static_cast<UINT>(id);
        EnableMenuItem(popup, command,
                       MF_BYCOMMAND | (GetMenuState(menu_, command, MF_BYCOMMAND) & MF_GRAYED));
    }
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr);
    DestroyMenu(menu);
}

void QuillonWindow::RunTick() {
    engine_.Tick();
    UpdateBatchView();
}

bool QuillonWindow::MayClose() {
    // The user says whether the run stops; Yes stops it the way Stop does.
    const std::optional<Message> question = engine_.QuitQuestion();
    if (!question) return true;
    if (!Ask(*question, true)) return false;
    quitting_ = true;
    engine_.Stop();
    return true;
}

bool QuillonWindow::PreTranslate(MSG& message) {
    if (encoderOutput_ && IsDialogMessageW(encoderOutput_, &message)) return true;
    if (whenDoneBox_ && IsDialogMessageW(whenDoneBox_, &message)) return true;
    if (!hwnd_) return false;
    if (accelerators_ && TranslateAcceleratorW(hwnd_, accelerators_, &message)) return true;
    // Tab and the arrow keys move between the controls, as in a dialog.
    return IsDialogMessageW(hwnd_, &message) != FALSE;
}

int QuillonWindow::RunMessageLoop() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (PreTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void QuillonWindow::ProcessMessages() {
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the loop that is waiting for it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (PreTranslate(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// ---- The run's clock --------------------------------------------------------------

void QuillonWindow::SetTimerEnabled(bool enabled) {
    if (enabled == timerEnabled_) return;
    timerEnabled_ = enabled;
    if (!hwnd_) return;
    if (enabled) {
        SetTimer(hwnd_, kTickTimer, kTickInterval, nullptr);
    } else {
        KillTimer(hwnd_, kTickTimer);
    }
}

void QuillonWindow::WatchEncoderExit(std::intptr_t handle) {
    StopWatchingEncoderExit(handle);
    HANDLE wait = nullptr;
    if (!hwnd_ ||
        !RegisterWaitForSingleObject(&wait, reinterpret_cast<HANDLE>(handle), EncoderExited, hwnd_,
                                     INFINITE, WT_EXECUTEONLYONCE)) {
        return;  // the 100 ms tick still notices the end
    }
    exitWaits_[handle] = wait;
}

void QuillonWindow::StopWatchingEncoderExit(std::intptr_t handle) {
    const auto found = exitWaits_.find(handle);
    if (found == exitWaits_.end()) return;
    // Waits for a callback under way, so that the handle may be closed after.
    UnregisterWaitEx(found->second, INVALID_HANDLE_VALUE);
    exitWaits_.erase(found);
}

void QuillonWindow::RequestTick() {
    if (tickPosted_ || !hwnd_) return;
    tickPosted_ = PostMessageW(hwnd_, kTickMessage, 0, 0) != FALSE;
}

void QuillonWindow::LogRun(const std::string& line) {
    const std::string text = "quillon.run: " + line + "\n";
    OutputDebugStringW(WideFromUtf8(text).c_str());
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    DWORD written = 0;
    if (error && error != INVALID_HANDLE_VALUE) {
        WriteFile(error, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
}

std::string QuillonWindow::DecimalSeparator() const {
    wchar_t separator[8] = {};
    if (!GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8)) return ".";
    return Utf8FromWide(separator);
}

}  // namespace quillon::win32
