#include "quillon_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <uxtheme.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "os_error.h"
#include "paths.h"
#include "product.h"
#include "resource.h"
#include "utf16.h"
#include "video_folder.h"

namespace quillon::win32 {

namespace {

constexpr wchar_t kClassName[] = L"QuillonWindow";
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickInterval = 100;
// A tick asked for by the engine, and one for an encoder that has ended.
constexpr UINT kTickMessage = WM_APP + 1;
constexpr UINT kEncoderEndedMessage = WM_APP + 2;
constexpr UINT kDefaultDpi = 96;
constexpr UINT kDpiChangedMessage = 0x02E0;  // WM_DPICHANGED, Windows 8.1 on

// Status bar parts: the status text, then during a run the bar and the batch label.
constexpr int kStatusPart = 0;
constexpr int kBatchPart = 2;

// The toolbar buttons, each with its command, caption and pictures.
struct ToolButton {
    int command;
    const wchar_t* caption;
    int icon;
    int disabledIcon;
};
constexpr ToolButton kToolButtons[] = {
    {ID_ADD_VIDEO, L"Add Video", IDI_ADD, IDI_ADD_DISABLED},
    {ID_REMOVE_VIDEO, L"Remove Video", IDI_REMOVE, IDI_REMOVE_DISABLED},
    {ID_CONVERT, L"Convert", IDI_CONVERT, IDI_CONVERT_DISABLED},
    {ID_STOP_CONVERSION, L"Stop", IDI_STOP, IDI_STOP_DISABLED},
};

// The list's columns, in device-independent pixels.
struct Column {
    const wchar_t* caption;
    int width;
};
constexpr Column kColumns[] = {{L"File Name", 240}, {L"File Size", 80}, {L"Output File", 240}};
constexpr int kLastColumn = static_cast<int>(std::size(kColumns)) - 1;

// The output quality's menu items; the registry keeps the engine's words
// for them, which stay readable there.
struct QualityItem {
    OutputQuality quality;
    int command;
};
constexpr QualityItem kQualities[] = {
    {OutputQuality::Highest, ID_QUALITY_HIGHEST},
    {OutputQuality::Balanced, ID_QUALITY_BALANCED},
    {OutputQuality::Smallest, ID_QUALITY_SMALLEST},
};

// CheckMenuItem's flags for an item of a command.
UINT MenuCheck(bool checked) {
    return static_cast<UINT>(MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// Why ShellExecuteW could not open something. Its own numbers below 32 are
// partly the system's error codes and partly its own.
std::string ShellFailureText(INT_PTR code) {
    switch (code) {
        case SE_ERR_NOASSOC:
        case SE_ERR_ASSOCINCOMPLETE:
            return "no program is set to open it";
        case SE_ERR_SHARE:
            return OsErrorText(ERROR_SHARING_VIOLATION);
        case SE_ERR_DLLNOTFOUND:
            return OsErrorText(ERROR_DLL_NOT_FOUND);
        case SE_ERR_DDETIMEOUT:
        case SE_ERR_DDEFAIL:
        case SE_ERR_DDEBUSY:
            return OsErrorText(ERROR_DDE_FAIL);
        case 0:
            return OsErrorText(ERROR_NOT_ENOUGH_MEMORY);
        default:
            return OsErrorText(static_cast<int>(code));
    }
}

HINSTANCE Instance() {
    return GetModuleHandleW(nullptr);
}

// A function of a system library that older Windows versions lack.
template <typename Function>
Function SystemFunction(const wchar_t* module, const char* name) {
    const HMODULE library = GetModuleHandleW(module);
    const FARPROC found = library ? GetProcAddress(library, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

UINT DpiOf(HWND hwnd) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpi =
        SystemFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
    if (getDpi) return getDpi(hwnd);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

// The system's message font, for dpi.
HFONT MessageFont(UINT dpi) {
    using ForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    static const auto forDpi =
        SystemFunction<ForDpiFunction>(L"user32.dll", "SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!forDpi || !forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        metrics.lfMessageFont.lfHeight =
            MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                   static_cast<int>(DpiOf(nullptr)));
    }
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

// A fixed-pitch font of 9 points for the encoder's text.
HFONT FixedFont(UINT dpi) {
    LOGFONTW font{};
    font.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynW(font.lfFaceName, L"Consolas", LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

HICON LoadIconSized(int id, int size) {
    return static_cast<HICON>(
        LoadImageW(Instance(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

HIMAGELIST ImageListOf(std::initializer_list<int> icons, int size) {
    const HIMAGELIST list =
        ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, static_cast<int>(icons.size()), 0);
    for (const int id : icons) {
        const HICON icon = LoadIconSized(id, size);
        ImageList_AddIcon(list, icon);
        DestroyIcon(icon);
    }
    return list;
}

// The state pictures of the list, in the order of RowState.
int StateImage(RowState state) {
    switch (state) {
        case RowState::Waiting:
            return 0;
        case RowState::Converting:
            return 1;
        case RowState::Done:
        case RowState::Skipped:  // its output is there from before
            return 2;
        case RowState::Warned:
            return 3;
        case RowState::Failed:
            return 4;
        case RowState::Stopped:
            return 5;
    }
    return 0;
}

// What an open-dialog filter calls the videos of an extension.
std::wstring KindOfVideo(const std::string& extension) {
    if (extension == "avi") return L"AVI Videos";
    if (extension == "mp4") return L"MPEG4 Videos";
    if (extension == "mpeg") return L"MPEG1/2 Videos";
    if (extension == "wmv") return L"WMV Videos";
    std::wstring name = WideFromUtf8(extension);
    CharUpperW(name.data());
    return name + L" Videos";
}

// GetOpenFileNameW's filters for the engine's video types of a direction:
// pairs of texts, each ending in a NUL, the whole ending in two.
std::wstring OpenFilters(ConvertDirection direction) {
    std::wstring filters;
    const auto add = [&filters](const std::wstring& name, const std::wstring& pattern) {
        filters += name + L" (" + pattern + L")";
        filters += L'\0';
        filters += pattern;
        filters += L'\0';
    };
    for (const std::string& extension : VideoExtensions(direction)) {
        add(KindOfVideo(extension), L"*." + WideFromUtf8(extension));
    }
    add(L"All Files", L"*.*");
    return filters;
}

// Line ends as an edit control shows them: the encoder ends its progress
// reports with a carriage return alone.
std::wstring WithWindowsLineEnds(const std::string& text) {
    std::wstring wide;
    const std::wstring source = WideFromUtf8(text);
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i] == L'\r' || source[i] == L'\n') {
            wide += L"\r\n";
            if (source[i] == L'\r' && i + 1 < source.size() && source[i + 1] == L'\n') ++i;
        } else {
            wide += source[i];
        }
    }
    return wide;
}

void CopyToClipboard(HWND owner, const std::wstring& text) {
    if (!OpenClipboard(owner)) return;
    EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    if (const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::copy_n(text.c_str(), text.size() + 1, static_cast<wchar_t*>(GlobalLock(memory)));
        GlobalUnlock(memory);
        if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
    }
    CloseClipboard();
}

std::wstring WindowText(HWND hwnd) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

VOID CALLBACK EncoderExited(PVOID context, BOOLEAN) {
    // On a thread of the pool: the window's thread runs the tick.
    PostMessageW(static_cast<HWND>(context), kEncoderEndedMessage, 0, 0);
}

}  // namespace

QuillonWindow::QuillonWindow(Options options) : options_(std::move(options)) {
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
    // Windows looks for the encoder next to the program only.
    engine_.FormCreate(Utf8FromWide(options_.executablePath), {});
}

QuillonWindow::~QuillonWindow() {
    SetTimerEnabled(false);
    KeepAwake(false);
    // Stops a still-running encoder; after this the engine no longer calls
    // back into this window.
    engine_.FormDestroy();
    engine_.SetVideoListObserver(nullptr);
    for (const auto& [handle, wait] : exitWaits_) UnregisterWaitEx(wait, INVALID_HANDLE_VALUE);
    exitWaits_.clear();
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
    menu_ = LoadMenuW(Instance(), MAKEINTRESOURCEW(IDR_MAIN_MENU));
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

    ApplySimultaneous(static_cast<int>(RememberedNumber(kSimultaneousValue, 1)), false);
    ApplyQuality(QualityFromName(Utf8FromWide(RememberedText(kQualityValue)))
                     .value_or(OutputQuality::Highest),
                 false);
    ApplyKeepGoing(RememberedNumber(kKeepGoingValue, 0) != 0, false);
    ApplyKeepSourceDates(RememberedNumber(kKeepSourceDatesValue, 0) != 0, false);
    SetDirection(ConvertDirection::AviToWmv);
    SetAspect(ID_ASPECT_NO_CHANGE);
    SetControlsEnabled(true);
    if (showCommand != SW_HIDE) ShowWindow(hwnd_, showCommand);
    return true;
}

HWND QuillonWindow::Control(int id) const {
    if (id == IDC_PROGRESS) return progress_;
    return hwnd_ ? GetDlgItem(hwnd_, id) : nullptr;
}

int QuillonWindow::Scale(int pixels) const {
    return MulDiv(pixels, static_cast<int>(dpi_), kDefaultDpi);
}

SIZE QuillonWindow::FrameSize(int clientWidth, int clientHeight) const {
    RECT frame{0, 0, clientWidth, clientHeight};
    using AdjustForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi =
        SystemFunction<AdjustForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
    if (!adjustForDpi || !adjustForDpi(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0, dpi_)) {
        AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0);
    }
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

int QuillonWindow::ToolbarWidth() const {
    return 4 * buttonWidth_ + Scale(3 + 2 + 251 + 8 + 2 + 3);
}

void QuillonWindow::CreateControls() {
    const auto child = [this](const wchar_t* className, const wchar_t* text, DWORD style, int id,
                              HWND parent = nullptr, DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                               parent ? parent : hwnd_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(),
                               nullptr);
    };
    for (const ToolButton& button : kToolButtons) {
        child(WC_BUTTONW, button.caption, WS_TABSTOP | BS_PUSHBUTTON, button.command);
    }
    child(WC_BUTTONW, L"AVI to WMV", WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, IDC_AVI_TO_WMV);
    child(WC_BUTTONW, L"WMV to AVI", BS_AUTORADIOBUTTON, IDC_WMV_TO_AVI);
    child(WC_STATICW, L"", SS_ETCHEDVERT, IDC_TOOLBAR_SEPARATOR);
    child(WC_STATICW, L"", SS_ETCHEDHORZ, IDC_TOOLBAR_LINE);

    list_ = child(WC_LISTVIEWW, L"",
                  WS_TABSTOP | WS_GROUP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                      LVS_SHAREIMAGELISTS | LVS_OWNERDATA,
                  IDC_LIST, nullptr, WS_EX_CLIENTEDGE);
    SetWindowTheme(list_, L"Explorer", nullptr);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                                                 LVS_EX_INFOTIP | LVS_EX_LABELTIP |
                                                 LVS_EX_DOUBLEBUFFER);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(kColumns[i].caption);
        column.cx = Scale(kColumns[i].width);
        column.iSubItem = i;
        ListView_InsertColumn(list_, i, &column);
    }

    statusBar_ = child(STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, IDC_STATUS_BAR);
    progress_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, 0, 0, 0, 0, statusBar_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PROGRESS)),
                                Instance(), nullptr);
    SendMessageW(progress_, PBM_SETRANGE32, 0, 100);
}

// Fonts, pictures and sizes for the DPI of the monitor the window is on.
void QuillonWindow::ApplyDpi(UINT dpi) {
    const UINT previous = dpi_;
    dpi_ = dpi;
    const HFONT oldFont = std::exchange(font_, MessageFont(dpi));
    const HFONT oldFixed = std::exchange(fixedFont_, FixedFont(dpi));
    for (HWND control = GetWindow(hwnd_, GW_CHILD); control;
         control = GetWindow(control, GW_HWNDNEXT)) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    }
    if (encoderOutput_) {
        SendDlgItemMessageW(encoderOutput_, IDC_OUTPUT_TEXT, WM_SETFONT,
                            reinterpret_cast<WPARAM>(fixedFont_), TRUE);
    }
    if (oldFont) DeleteObject(oldFont);
    if (oldFixed) DeleteObject(oldFixed);
    // The form's 75 pixels, or what the widest caption needs under its
    // picture: a wide font would cut "Remove Video" short.
    const HDC dc = GetDC(hwnd_);
    const HGDIOBJ previousFont = SelectObject(dc, font_);
    int widest = 0;
    for (const ToolButton& button : kToolButtons) {
        SIZE size{};
        GetTextExtentPoint32W(dc, button.caption, lstrlenW(button.caption), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    SelectObject(dc, previousFont);
    ReleaseDC(hwnd_, dc);
    buttonWidth_ = std::max(Scale(75), widest + Scale(14));

    for (const ToolButton& button : kToolButtons) {
        // One picture per state of the button: normal, hot, pressed,
        // disabled, default, stylus hot.
        const HIMAGELIST list = ImageListOf(
            {button.icon, button.icon, button.icon, button.disabledIcon, button.icon, button.icon},
            Scale(32));
        BUTTON_IMAGELIST images{list, {0, Scale(4), 0, 0}, BUTTON_IMAGELIST_ALIGN_TOP};
        SendMessageW(GetDlgItem(hwnd_, button.command), BCM_SETIMAGELIST, 0,
                     reinterpret_cast<LPARAM>(&images));
        HIMAGELIST& kept = buttonImages_[button.command];
        if (kept) ImageList_Destroy(kept);
        kept = list;
    }
    const HIMAGELIST states =
        ImageListOf({IDI_STATUS_WAITING, IDI_STATUS_CONVERTING, IDI_STATUS_DONE, IDI_STATUS_WARNING,
                     IDI_STATUS_FAILED, IDI_STATUS_STOPPED},
                    Scale(16));
    ListView_SetImageList(list_, states, LVSIL_SMALL);
    if (stateImages_) ImageList_Destroy(stateImages_);
    stateImages_ = states;
    if (previous != dpi) {
        for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
            ListView_SetColumnWidth(list_, i,
                                    MulDiv(ListView_GetColumnWidth(list_, i), static_cast<int>(dpi),
                                           static_cast<int>(previous)));
        }
    }
    Layout();
}

// The toolbar strip as the form has it: buttons of 75 x 52 (wider when a
// caption needs it), the direction panel of 251 with its radio buttons, a
// separator before Convert.
void QuillonWindow::Layout() {
    if (!list_) return;
    RECT client{};
    GetClientRect(hwnd_, &client);
    const int top = Scale(3);
    const int buttonWidth = buttonWidth_;
    const int buttonHeight = Scale(52);
    const auto place = [this](int id, int x, int y, int width, int height) {
        SetWindowPos(GetDlgItem(hwnd_, id), nullptr, x, y, width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    int x = Scale(3);
    place(ID_ADD_VIDEO, x, top, buttonWidth, buttonHeight);
    x += buttonWidth + Scale(2);
    place(ID_REMOVE_VIDEO, x, top, buttonWidth, buttonHeight);
    x += buttonWidth;
    place(IDC_AVI_TO_WMV, x + Scale(16), top + Scale(18), Scale(105), Scale(17));
    place(IDC_WMV_TO_AVI, x + Scale(127), top + Scale(18), Scale(105), Scale(17));
    x += Scale(251);
    place(IDC_TOOLBAR_SEPARATOR, x + Scale(3), top + Scale(4), Scale(2), buttonHeight - Scale(8));
    x += Scale(8);
    place(ID_CONVERT, x, top, buttonWidth, buttonHeight);
    x += buttonWidth + Scale(2);
    place(ID_STOP_CONVERSION, x, top, buttonWidth, buttonHeight);
    const int toolbarBottom = top + buttonHeight + Scale(3);
    place(IDC_TOOLBAR_LINE, 0, toolbarBottom, client.right, Scale(2));

    SendMessageW(statusBar_, WM_SIZE, 0, 0);
    RECT status{};
    GetWindowRect(statusBar_, &status);
    const int listTop = toolbarBottom + Scale(2);
    const int listHeight = client.bottom - (status.bottom - status.top) - listTop;
    SetWindowPos(list_, nullptr, 0, listTop, client.right, std::max(0, listHeight),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    StretchLastColumn();
    LayoutStatusBar();
}

// The output column takes what the window gives beyond the others.
void QuillonWindow::StretchLastColumn() {
    RECT client{};
    GetClientRect(list_, &client);
    int others = 0;
    for (int i = 0; i < kLastColumn; ++i) others += ListView_GetColumnWidth(list_, i);
    const int rest = std::max(static_cast<int>(client.right) - others, Scale(100));
    if (ListView_GetColumnWidth(list_, kLastColumn) != rest) {
        ListView_SetColumnWidth(list_, kLastColumn, rest);
    }
}

// The status text keeps its 180 pixels; during a run the bar takes what the
// batch label leaves. A summary longer than the label's room gets more.
void QuillonWindow::LayoutStatusBar() {
    RECT client{};
    GetClientRect(statusBar_, &client);
    const int first = Scale(180);
    int label = Scale(210);
    if (!running_ && !summaryLabel_.empty()) {
        const HDC dc = GetDC(statusBar_);
        const HGDIOBJ previousFont = SelectObject(dc, font_);
        SIZE size{};
        GetTextExtentPoint32W(dc, summaryLabel_.c_str(), static_cast<int>(summaryLabel_.size()),
                              &size);
        SelectObject(dc, previousFont);
        ReleaseDC(statusBar_, dc);
        label = std::max(label, static_cast<int>(size.cx) + Scale(24));
    }
    const int edges[] = {first, std::max(first + Scale(60), static_cast<int>(client.right) - label),
                         -1};
    if (running_) {
        SendMessageW(statusBar_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
        SetStatusPart(kBatchPart, batchLabel_);
        RECT part{};
        SendMessageW(statusBar_, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&part));
        InflateRect(&part, -Scale(1), -Scale(1));
        SetWindowPos(progress_, nullptr, part.left, part.top, part.right - part.left,
                     part.bottom - part.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else if (!summaryLabel_.empty()) {
        // The last run's summary stays where its batch label was.
        SendMessageW(statusBar_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
        SetStatusPart(1, L"");
        SetStatusPart(kBatchPart, summaryLabel_);
        ShowWindow(progress_, SW_HIDE);
    } else {
        const int idle[] = {first, -1};
        SendMessageW(statusBar_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(idle));
        ShowWindow(progress_, SW_HIDE);
    }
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
        window->list_ = window->statusBar_ = window->progress_ = nullptr;
        window->encoderOutput_ = nullptr;
    }
    return result;
}

LRESULT QuillonWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            CreateControls();
            DragAcceptFiles(hwnd_, TRUE);
            ApplyDpi(DpiOf(hwnd_));
            return 0;
        case WM_SIZE:
            Layout();
            return 0;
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
                const HMENU menu = LoadMenuW(Instance(), MAKEINTRESOURCEW(IDR_LIST_MENU));
                const HMENU popup = GetSubMenu(menu, 0);
                // The row's commands as the main menu has them now.
                for (const int id :
                     {ID_PLAY_OUTPUT, ID_SHOW_IN_FOLDER, ID_ENCODER_OUTPUT, ID_REMOVE_VIDEO}) {
                    const UINT command = static_cast<UINT>(id);
                    EnableMenuItem(
                        popup, command,
                        MF_BYCOMMAND | (GetMenuState(menu_, command, MF_BYCOMMAND) & MF_GRAYED));
                }
                TrackPopupMenu(popup, TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr);
                DestroyMenu(menu);
                return 0;
            }
            break;
        case WM_TIMER:
            if (wParam == kTickTimer) RunTick();
            return 0;
        case kTickMessage:
            tickPosted_ = false;
            RunTick();
            return 0;
        case kEncoderEndedMessage:
            RunTick();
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
            AddVideos(paths);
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
            // Refused silently while a run is active, whichever way the close comes.
            if (CanClose()) DestroyWindow(hwnd_);
            return 0;
        case WM_QUERYENDSESSION:
            return CanClose() ? TRUE : FALSE;
        case WM_ENDSESSION:
            // The session ends all the same: encoders killed, their files removed.
            if (wParam) engine_.StopConversion();
            return 0;
        case WM_DESTROY:
            SetTimerEnabled(false);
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

LRESULT QuillonWindow::HandleNotify(const NMHDR& header) {
    if (header.hwndFrom != list_) return 0;
    const VideoList& videos = engine_.Videos();
    switch (header.code) {
        case LVN_GETDISPINFOW: {
            // The rows are the engine's: the list asks for what it draws.
            LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header))->item;
            if (item.iItem < 0 || item.iItem >= videos.Count()) return 0;
            const VideoRow& row = videos.Row(item.iItem);
            if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
                const std::string& text = item.iSubItem == 0   ? row.source
                                          : item.iSubItem == 1 ? row.sizeText
                                                               : row.output;
                lstrcpynW(item.pszText, WideFromUtf8(text).c_str(), item.cchTextMax);
            }
            if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) item.iImage = StateImage(row.state);
            return 0;
        }
        case LVN_GETINFOTIPW: {
            auto& tip = *reinterpret_cast<NMLVGETINFOTIPW*>(const_cast<NMHDR*>(&header));
            if (tip.iItem < 0 || tip.iItem >= videos.Count() || tip.cchTextMax <= 0) return 0;
            const VideoRow& row = videos.Row(tip.iItem);
            std::string text = row.source;
            // How the row fared, and why, in the engine's words.
            if (row.state != RowState::Waiting) {
                text += std::string("\n") + StateName(row.state);
                if (!row.reason.empty()) text += ": " + row.reason;
            }
            lstrcpynW(tip.pszText, WideFromUtf8(text).c_str(), tip.cchTextMax);
            return 0;
        }
        case LVN_ITEMCHANGED: {
            const auto& change = *reinterpret_cast<const NMLISTVIEW*>(&header);
            const bool selection = (change.uChanged & LVIF_STATE) &&
                                   ((change.uNewState ^ change.uOldState) & LVIS_SELECTED);
            if (selection && !mirroringSelection_) {
                engine_.SelectVideo(ListView_GetNextItem(list_, -1, LVNI_SELECTED));
            }
            return 0;
        }
        case LVN_KEYDOWN: {
            const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(&header)->wVKey;
            if ((key == VK_DELETE || key == VK_BACK) &&
                engine_.CommandsFor(videos.Selected()).remove) {
                Command(ID_REMOVE_VIDEO);
            }
            return 0;
        }
        case NM_DBLCLK: {
            // A double click on a converted row plays its output.
            const int row = reinterpret_cast<const NMITEMACTIVATE*>(&header)->iItem;
            if (!engine_.CommandsFor(row).playOutput) return 0;
            engine_.SelectVideo(row);
            OpenSelectedOutput(false);
            return 0;
        }
        default:
            return 0;
    }
}

void QuillonWindow::Command(int id) {
    switch (id) {
        case ID_ADD_VIDEO:
            AddVideoClick();
            break;
        case ID_ADD_FOLDER:
            AddFolderClick();
            break;
        case ID_REMOVE_VIDEO:
            engine_.DeleteToolButtonClick();
            break;
        case ID_REMOVE_ALL:
            engine_.RemoveAllFiles1Click();
            break;
        case ID_REMOVE_CONVERTED:
            engine_.RemoveConverted();
            break;
        case ID_PLAY_OUTPUT:
            OpenSelectedOutput(false);
            break;
        case ID_SHOW_IN_FOLDER:
            OpenSelectedOutput(true);
            break;
        case ID_OPEN_OUTPUT_FOLDER:
            Open(WideFromUtf8(engine_.FolderName()));
            break;
        case ID_ENCODER_OUTPUT:
            ShowEncoderOutput();
            break;
        case ID_EXIT:
            SendMessageW(hwnd_, WM_CLOSE, 0, 0);
            break;
        case ID_CONVERT:
            engine_.ConvertToolButtonClick();
            break;
        case ID_STOP_CONVERSION:
            StopClick();
            break;
        case IDC_AVI_TO_WMV:
        case ID_CONVERT_AVI_TO_WMV:
            SetDirection(ConvertDirection::AviToWmv);
            break;
        case IDC_WMV_TO_AVI:
        case ID_CONVERT_WMV_TO_AVI:
            SetDirection(ConvertDirection::WmvToAvi);
            break;
        case ID_ASPECT_NO_CHANGE:
        case ID_ASPECT_4_3:
        case ID_ASPECT_16_10:
        case ID_ASPECT_16_9:
            SetAspect(id);
            break;
        case ID_SIMULTANEOUS_1:
            ApplySimultaneous(1, true);
            break;
        case ID_SIMULTANEOUS_2:
            ApplySimultaneous(2, true);
            break;
        case ID_SIMULTANEOUS_4:
            ApplySimultaneous(4, true);
            break;
        case ID_SIMULTANEOUS_CORES:
            ApplySimultaneous(ConversionEngine::kOnePerCore, true);
            break;
        case ID_QUALITY_HIGHEST:
            ApplyQuality(OutputQuality::Highest, true);
            break;
        case ID_QUALITY_BALANCED:
            ApplyQuality(OutputQuality::Balanced, true);
            break;
        case ID_QUALITY_SMALLEST:
            ApplyQuality(OutputQuality::Smallest, true);
            break;
        case ID_KEEP_GOING:
            ApplyKeepGoing(!engine_.KeepGoing(), true);
            break;
        case ID_KEEP_SOURCE_DATES:
            ApplyKeepSourceDates(!engine_.KeepSourceDates(), true);
            break;
        case ID_HOME_PAGE:
            Open(WideFromUtf8(std::string("http://") + kProductAddress));
            break;
        case ID_ABOUT:
            ShowMessage(AboutText());
            break;
        default:
            break;
    }
}

void QuillonWindow::RunTick() {
    engine_.TimerTimer();
    UpdateBatchView();
}

bool QuillonWindow::PreTranslate(MSG& message) {
    if (encoderOutput_ && IsDialogMessageW(encoderOutput_, &message)) return true;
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

// ---- Window operations ------------------------------------------------------------

bool QuillonWindow::SelectFolder(const std::string& title, std::string& folder) {
    const std::wstring chosen = ChooseFolder(WideFromUtf8(title), WideFromUtf8(folder));
    if (chosen.empty()) return false;
    folder = Utf8FromWide(chosen);
    return true;
}

void QuillonWindow::ShowMessage(const std::string& text) {
    MessageBoxW(hwnd_, WideFromUtf8(text).c_str(), kTitle, MB_OK);
}

void QuillonWindow::ShowJobFailure(int row, const std::string& text) {
    // The row's reason under the fixed words: a box that holds the run
    // should at least say why.
    const VideoList& videos = engine_.Videos();
    const std::string reason = row >= 0 && row < videos.Count() ? videos.Row(row).reason : "";
    ShowMessage(reason.empty() ? text : text + "\r\n\r\n" + reason);
}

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

void QuillonWindow::SetControlsEnabled(bool value) {
    running_ = !value;
    // The list stays enabled, so that it scrolls and follows the run; the
    // commands that change it, or the direction, follow: a run addresses
    // rows by position, so the list must not change under it. The number of
    // jobs and the quality are the run's.
    for (const int id :
         {ID_ADD_VIDEO, ID_ADD_FOLDER, ID_REMOVE_VIDEO, ID_REMOVE_ALL, ID_REMOVE_CONVERTED,
          ID_CONVERT, ID_CONVERT_AVI_TO_WMV, ID_CONVERT_WMV_TO_AVI, IDC_AVI_TO_WMV, IDC_WMV_TO_AVI,
          ID_SIMULTANEOUS_1, ID_SIMULTANEOUS_2, ID_SIMULTANEOUS_4, ID_SIMULTANEOUS_CORES,
          ID_QUALITY_HIGHEST, ID_QUALITY_BALANCED, ID_QUALITY_SMALLEST}) {
        EnableCommand(id, value);
    }
    // A batch left alone must not stop because the machine went to sleep.
    KeepAwake(!value);
    // Stop is there exactly while a run is.
    EnableCommand(ID_STOP_CONVERSION, !value);
    if (hwnd_) {
        DragAcceptFiles(hwnd_, value);
        // The keys go on to a control that takes them, but only while the
        // user is here: focus would pull the window in front of another.
        const HWND focus = GetFocus();
        if (focus && (focus == hwnd_ || IsChild(hwnd_, focus))) {
            SetFocus(value ? list_ : GetDlgItem(hwnd_, ID_STOP_CONVERSION));
        }
    }
    SetBusy(false);
    batchLabel_.clear();
    if (!value) summaryLabel_.clear();
    progressValue_ = 0;
    SendMessageW(progress_, PBM_SETPOS, 0, 0);
    if (value) {
        SetStatusPart(kStatusPart, L"");
        SetTaskbarProgress(TBPF_NOPROGRESS, 0);
    }
    if (statusBar_) LayoutStatusBar();
    // Logging off waits for the run, and says why.
    if (hwnd_ && value) ShutdownBlockReasonDestroy(hwnd_);
    if (hwnd_ && !value) ShutdownBlockReasonCreate(hwnd_, L"Quillon is converting videos.");
    // The cursor under the mouse shows the change at once.
    POINT cursor{};
    if (hwnd_ && GetCursorPos(&cursor)) {
        const HWND under = WindowFromPoint(cursor);
        if (under == hwnd_ || IsChild(hwnd_, under)) {
            SetCursor(LoadCursorW(nullptr, value ? IDC_ARROW : IDC_APPSTARTING));
        }
    }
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

void QuillonWindow::SetProgressPosition(int position) {
    progressValue_ = position;
    if (!busyShown_) SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void QuillonWindow::SetStatusText(const std::string& text) {
    UpdateBatchView();
    SetStatusPart(kStatusPart, WideFromUtf8(text));
}

std::string QuillonWindow::DecimalSeparator() const {
    wchar_t separator[8] = {};
    if (!GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8)) return ".";
    return Utf8FromWide(separator);
}

void QuillonWindow::JobStarted(int row) {
    // The list follows the run: the job started last is in sight.
    if (list_) ListView_EnsureVisible(list_, row, FALSE);
}

void QuillonWindow::RunEnding(const RunSummary&) {
    // Before any end box: a user who is away hears of the end now.
    SetTaskbarProgress(TBPF_NOPROGRESS, 0);
    FlashIfInBackground();
}

void QuillonWindow::RunEnded(const RunSummary&) {
    UpdateSummary();
    UpdateRowCommands();
}

// ---- Dialogs and the shell ------------------------------------------------------

std::vector<std::wstring> QuillonWindow::ChooseVideoFiles(const std::wstring& filters,
                                                          const std::wstring& defaultExtension,
                                                          DWORD& filterIndex) {
    std::wstring buffer(65536, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = hwnd_;
    dialog.lpstrFilter = filters.c_str();
    dialog.nFilterIndex = filterIndex;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrDefExt = defaultExtension.c_str();
    dialog.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST |
                   OFN_HIDEREADONLY;
    if (!GetOpenFileNameW(&dialog)) return {};
    filterIndex = dialog.nFilterIndex;
    // One file: its whole path. Several: the folder, then each name, NUL
    // after each and two at the end.
    std::vector<std::wstring> parts;
    for (const wchar_t* part = buffer.c_str(); *part; part += wcslen(part) + 1) {
        parts.emplace_back(part);
    }
    if (parts.size() < 2) return parts;
    std::vector<std::wstring> files;
    const std::string folder = Utf8FromWide(parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i) {
        files.push_back(WideFromUtf8(JoinPath(folder, Utf8FromWide(parts[i]), PathStyle::Windows)));
    }
    return files;
}

std::wstring QuillonWindow::ChooseFolder(const std::wstring& title, const std::wstring& start) {
    IFileOpenDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&dialog)))) {
        return {};
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    dialog->SetTitle(title.c_str());
    IShellItem* folder = nullptr;
    if (!start.empty() &&
        SUCCEEDED(SHCreateItemFromParsingName(start.c_str(), nullptr, IID_PPV_ARGS(&folder)))) {
        dialog->SetFolder(folder);
        folder->Release();
    }
    std::wstring chosen;
    IShellItem* result = nullptr;
    if (SUCCEEDED(dialog->Show(hwnd_)) && SUCCEEDED(dialog->GetResult(&result))) {
        PWSTR path = nullptr;
        if (SUCCEEDED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
            chosen = path;
            CoTaskMemFree(path);
        }
        result->Release();
    }
    dialog->Release();
    return chosen;
}

INT_PTR QuillonWindow::OpenInShell(const std::wstring& target) {
    return reinterpret_cast<INT_PTR>(
        ShellExecuteW(hwnd_, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

bool QuillonWindow::AskYesNo(const std::wstring& question) {
    return MessageBoxW(hwnd_, question.c_str(), kTitle,
                       MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

bool QuillonWindow::FlashIfInBackground() {
    if (!hwnd_ || GetForegroundWindow() == hwnd_) return false;
    // Until the user comes back to the window.
    FLASHWINFO flash{sizeof flash, hwnd_, FLASHW_ALL | FLASHW_TIMERNOFG, 0, 0};
    FlashWindowEx(&flash);
    return true;
}

// ---- Commands ---------------------------------------------------------------------

void QuillonWindow::AddVideoClick() {
    // The engine's video types of the direction, the first one the default.
    const std::vector<std::string> extensions = VideoExtensions(direction_);
    const std::wstring defaultExtension =
        extensions.empty() ? std::wstring() : WideFromUtf8(extensions.front());
    AddPaths(ChooseVideoFiles(OpenFilters(direction_), defaultExtension, openFilterIndex_));
}

void QuillonWindow::AddFolderClick() {
    const std::wstring folder = ChooseFolder(L"Add Folder", WideFromUtf8(engine_.FolderName()));
    if (!folder.empty()) AddPaths({folder});
}

void QuillonWindow::AddVideos(const std::vector<std::wstring>& paths) {
    std::vector<std::wstring> absolute;
    for (const std::wstring& path : paths) {
        if (path.empty()) continue;
        const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
        std::wstring full(length, L'\0');
        const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
        full.resize(written > 0 && written < length ? written : 0);
        absolute.push_back(full.empty() ? path : full);
    }
    AddPaths(absolute);
}

void QuillonWindow::AddPaths(const std::vector<std::wstring>& paths) {
    std::vector<std::string> utf8;
    utf8.reserve(paths.size());
    for (const std::wstring& path : paths) utf8.push_back(Utf8FromWide(path));
    // The engine logs what was skipped for a reason worth telling.
    engine_.AddPaths(utf8);
}

void QuillonWindow::SetDirection(ConvertDirection direction) {
    if (!engine_.RunActive() && direction != direction_) {
        direction_ = direction;
        engine_.DirectionChanged();
        UpdateSummary();
    }
    const bool aviToWmv = direction_ == ConvertDirection::AviToWmv;
    CheckRadioButton(hwnd_, IDC_AVI_TO_WMV, IDC_WMV_TO_AVI,
                     aviToWmv ? IDC_AVI_TO_WMV : IDC_WMV_TO_AVI);
    CheckMenuRadioItem(menu_, ID_CONVERT_AVI_TO_WMV, ID_CONVERT_WMV_TO_AVI,
                       aviToWmv ? ID_CONVERT_AVI_TO_WMV : ID_CONVERT_WMV_TO_AVI, MF_BYCOMMAND);
}

void QuillonWindow::SetAspect(int commandId) {
    aspect_ = commandId == ID_ASPECT_4_3     ? AspectChoice::Ratio4x3
              : commandId == ID_ASPECT_16_10 ? AspectChoice::Ratio16x10
              : commandId == ID_ASPECT_16_9  ? AspectChoice::Ratio16x9
                                             : AspectChoice::NoChange;
    CheckMenuRadioItem(menu_, ID_ASPECT_NO_CHANGE, ID_ASPECT_16_9, static_cast<UINT>(commandId),
                       MF_BYCOMMAND);
}

void QuillonWindow::ApplySimultaneous(int choice, bool remember) {
    // Refused during a run (the menu is disabled then); the marks stay as they were.
    const bool applied = engine_.SetSimultaneousChoice(choice);
    const int marking = engine_.SimultaneousChoice();
    const int marked = marking == 2                               ? ID_SIMULTANEOUS_2
                       : marking == 4                             ? ID_SIMULTANEOUS_4
                       : marking == ConversionEngine::kOnePerCore ? ID_SIMULTANEOUS_CORES
                                                                  : ID_SIMULTANEOUS_1;
    CheckMenuRadioItem(menu_, ID_SIMULTANEOUS_1, ID_SIMULTANEOUS_CORES, static_cast<UINT>(marked),
                       MF_BYCOMMAND);
    if (applied && remember) Remember(kSimultaneousValue, static_cast<DWORD>(marking));
}

void QuillonWindow::ApplyQuality(OutputQuality quality, bool remember) {
    // A run's outputs share one quality: the menu is disabled during a run.
    const bool applied = !engine_.RunActive();
    if (applied) engine_.SetQuality(quality);
    for (const QualityItem& item : kQualities) {
        if (item.quality != engine_.Quality()) continue;
        CheckMenuRadioItem(menu_, ID_QUALITY_HIGHEST, ID_QUALITY_SMALLEST,
                           static_cast<UINT>(item.command), MF_BYCOMMAND);
        if (applied && remember) Remember(kQualityValue, WideFromUtf8(QualityName(item.quality)));
    }
}

void QuillonWindow::ApplyKeepGoing(bool keepGoing, bool remember) {
    engine_.SetKeepGoing(keepGoing);
    CheckMenuItem(menu_, ID_KEEP_GOING, MenuCheck(keepGoing));
    if (remember) Remember(kKeepGoingValue, keepGoing ? 1 : 0);
}

void QuillonWindow::ApplyKeepSourceDates(bool keep, bool remember) {
    engine_.SetKeepSourceDates(keep);
    CheckMenuItem(menu_, ID_KEEP_SOURCE_DATES, MenuCheck(keep));
    if (remember) Remember(kKeepSourceDatesValue, keep ? 1 : 0);
}

void QuillonWindow::StopClick() {
    // Minutes of work on the video in progress are not thrown away on one
    // stray key press; the run goes on while the question is open.
    if (engine_.StopNeedsConfirmation() &&
        !AskYesNo(WideFromUtf8(ConversionEngine::kStopQuestion))) {
        return;
    }
    engine_.StopConversion();
}

void QuillonWindow::OpenSelectedOutput(bool folder) {
    const int selected = engine_.Videos().Selected();
    const ConversionEngine::RowCommands commands = engine_.CommandsFor(selected);
    if (!(folder ? commands.showInFolder : commands.playOutput)) return;
    const std::string& output = engine_.Videos().Row(selected).output;
    Open(WideFromUtf8(folder ? FolderPart(output, kNativePathStyle) : output));
}

void QuillonWindow::Open(const std::wstring& target) {
    const INT_PTR result = OpenInShell(target);
    if (result > 32) return;
    const std::string reason = ShellFailureText(result);
    LogRun("cannot open " + Utf8FromWide(target) + ": " + reason);
    ShowMessage("Can't open \"" + Utf8FromWide(target) + "\": " + reason + ".");
}

// A dialog of its own (modeless, so the window goes on) with the row's
// reason, its last encoder command line and the end of the encoder's text.
void QuillonWindow::ShowEncoderOutput() {
    const int selected = engine_.Videos().Selected();
    if (selected < 0) return;
    const VideoRow& row = engine_.Videos().Row(selected);
    if (!encoderOutput_) {
        encoderOutput_ = CreateDialogParamW(Instance(), MAKEINTRESOURCEW(IDD_ENCODER_OUTPUT), hwnd_,
                                            EncoderOutputProcedure, reinterpret_cast<LPARAM>(this));
        if (!encoderOutput_) return;
        SendDlgItemMessageW(encoderOutput_, IDC_OUTPUT_TEXT, WM_SETFONT,
                            reinterpret_cast<WPARAM>(fixedFont_), TRUE);
    }
    const std::wstring title =
        L"Encoder Output - " + WideFromUtf8(FileNamePart(row.source, kNativePathStyle));
    SetWindowTextW(encoderOutput_, title.c_str());
    const std::string reason = row.reason.empty() ? std::string() : row.reason + "\n\n";
    const std::wstring text =
        WithWindowsLineEnds(reason + row.encoderCommand + "\n\n" + row.encoderText);
    SetDlgItemTextW(encoderOutput_, IDC_OUTPUT_TEXT, text.c_str());
    ShowWindow(encoderOutput_, SW_SHOW);
    SetForegroundWindow(encoderOutput_);
}

INT_PTR CALLBACK QuillonWindow::EncoderOutputProcedure(HWND dialog, UINT message, WPARAM wParam,
                                                       LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            return TRUE;
        case WM_SIZE: {
            // The text takes the room the buttons leave, at the dialog's margins.
            RECT units{7, 7, 50, 14};
            MapDialogRect(dialog, &units);
            RECT client{};
            GetClientRect(dialog, &client);
            const int margin = units.left;
            const int width = units.right;
            const int height = units.bottom;
            const int buttonsTop = client.bottom - margin - height;
            SetWindowPos(GetDlgItem(dialog, IDC_OUTPUT_TEXT), nullptr, margin, margin,
                         client.right - 2 * margin, buttonsTop - 2 * margin, SWP_NOZORDER);
            SetWindowPos(GetDlgItem(dialog, IDCANCEL), nullptr, client.right - margin - width,
                         buttonsTop, width, height, SWP_NOZORDER);
            SetWindowPos(GetDlgItem(dialog, IDC_OUTPUT_COPY), nullptr,
                         client.right - margin - 2 * width - margin / 2, buttonsTop, width, height,
                         SWP_NOZORDER);
            return TRUE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                ShowWindow(dialog, SW_HIDE);
            } else if (LOWORD(wParam) == IDC_OUTPUT_COPY) {
                CopyToClipboard(dialog, WindowText(GetDlgItem(dialog, IDC_OUTPUT_TEXT)));
            }
            return TRUE;
        default:
            return FALSE;
    }
}

// ---- What follows the rows and the run ------------------------------------------

void QuillonWindow::UpdateRowCommands() {
    const ConversionEngine::RowCommands commands = engine_.CommandsFor(engine_.Videos().Selected());
    EnableCommand(ID_OPEN_OUTPUT_FOLDER, commands.openOutputFolder);
    EnableCommand(ID_ENCODER_OUTPUT, commands.encoderOutput);
    EnableCommand(ID_PLAY_OUTPUT, commands.playOutput);
    EnableCommand(ID_SHOW_IN_FOLDER, commands.showInFolder);
}

void QuillonWindow::UpdateBatchView() {
    if (!engine_.RunActive()) return;
    const ConversionEngine::BatchView view = engine_.View();
    SetBusy(view.busy);
    if (view.label.empty()) return;  // between two jobs: keep what is shown
    const std::wstring label = WideFromUtf8(view.label);
    if (label != batchLabel_) {
        batchLabel_ = label;
        SetStatusPart(kBatchPart, label);
    }
    SetTaskbarProgress(view.busy ? TBPF_INDETERMINATE : TBPF_NORMAL, view.fraction);
}

void QuillonWindow::UpdateSummary() {
    if (running_) return;
    const std::wstring label = WideFromUtf8(engine_.SummaryLabel());
    if (label == summaryLabel_) return;
    summaryLabel_ = label;
    if (statusBar_) LayoutStatusBar();
}

void QuillonWindow::KeepAwake(bool awake) {
    if (awake == keptAwake_) return;
    keptAwake_ = awake;
    SetThreadExecutionState(awake ? ES_CONTINUOUS | ES_SYSTEM_REQUIRED : ES_CONTINUOUS);
}

void QuillonWindow::SetBusy(bool busy) {
    if (busy == busyShown_ || !progress_) return;
    busyShown_ = busy;
    // A marquee bar is the platform's busy animation.
    const LONG_PTR style = GetWindowLongPtrW(progress_, GWL_STYLE);
    SetWindowLongPtrW(progress_, GWL_STYLE, busy ? style | PBS_MARQUEE : style & ~PBS_MARQUEE);
    SendMessageW(progress_, PBM_SETMARQUEE, busy ? TRUE : FALSE, 0);
    if (!busy) SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(progressValue_), 0);
}

void QuillonWindow::SetTaskbarProgress(TBPFLAG state, double fraction) {
    if (!taskbar_ || !hwnd_) return;
    taskbar_->SetProgressState(hwnd_, state);
    if (state == TBPF_NORMAL) {
        const double done = std::clamp(fraction, 0.0, 1.0) * 1000;
        taskbar_->SetProgressValue(hwnd_, static_cast<ULONGLONG>(done), 1000);
    }
}

void QuillonWindow::SetStatusPart(int part, const std::wstring& text) {
    if (!statusBar_) return;
    SendMessageW(statusBar_, SB_SETTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(text.c_str()));
}

DWORD QuillonWindow::RememberedNumber(const wchar_t* name, DWORD fallback) const {
    DWORD value = 0;
    DWORD size = sizeof value;
    return RegGetValueW(HKEY_CURRENT_USER, options_.settingsKey.c_str(), name, RRF_RT_REG_DWORD,
                        nullptr, &value, &size) == ERROR_SUCCESS
               ? value
               : fallback;
}

std::wstring QuillonWindow::RememberedText(const wchar_t* name) const {
    wchar_t value[64] = {};
    DWORD size = sizeof value;
    return RegGetValueW(HKEY_CURRENT_USER, options_.settingsKey.c_str(), name, RRF_RT_REG_SZ,
                        nullptr, value, &size) == ERROR_SUCCESS
               ? value
               : L"";
}

void QuillonWindow::Remember(const wchar_t* name, DWORD value) const {
    RegSetKeyValueW(HKEY_CURRENT_USER, options_.settingsKey.c_str(), name, REG_DWORD, &value,
                    sizeof value);
}

void QuillonWindow::Remember(const wchar_t* name, const std::wstring& value) const {
    RegSetKeyValueW(HKEY_CURRENT_USER, options_.settingsKey.c_str(), name, REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// A command's menu item and, where it has one, its toolbar button.
void QuillonWindow::EnableCommand(int id, bool enabled) {
    if (menu_) {
        EnableMenuItem(menu_, static_cast<UINT>(id),
                       MF_BYCOMMAND | static_cast<UINT>(enabled ? MF_ENABLED : MF_GRAYED));
    }
    if (const HWND button = hwnd_ ? GetDlgItem(hwnd_, id) : nullptr) EnableWindow(button, enabled);
}

// ---- The rows ---------------------------------------------------------------------

void QuillonWindow::ShowRowCount() {
    if (!list_) return;
    ListView_SetItemCountEx(list_, engine_.Videos().Count(), LVSICF_NOSCROLL);
    InvalidateRect(list_, nullptr, FALSE);
    // A scroll bar that came or went changes what the last column has.
    StretchLastColumn();
    SelectionChanged(engine_.Videos().Selected());
    // A summary no longer describes a list that changed.
    UpdateSummary();
}

void QuillonWindow::RowsInserted(int, int) {
    ShowRowCount();
}

void QuillonWindow::RowRemoved(int) {
    ShowRowCount();
}

void QuillonWindow::RowChanged(int index) {
    if (list_) ListView_RedrawItems(list_, index, index);
    UpdateRowCommands();
}

void QuillonWindow::RowsCleared() {
    ShowRowCount();
}

void QuillonWindow::SelectionChanged(int index) {
    if (list_) {
        mirroringSelection_ = true;
        ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        if (index >= 0) {
            ListView_SetItemState(list_, index, LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
            ListView_EnsureVisible(list_, index, FALSE);
        }
        mirroringSelection_ = false;
    }
    UpdateRowCommands();
}

}  // namespace quillon::win32
