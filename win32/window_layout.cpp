// The window's controls, their layout and their sizes for the DPI of the
// monitor the window is on.

#include <windows.h>

#include <commctrl.h>
#include <uxtheme.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include "accessible_names.h"
#include "quillon_window.h"
#include "utf16.h"
#include "window_internal.h"

namespace quillon::win32 {

using namespace detail;

namespace {

// The system's message font, for dpi.
HFONT MessageFont(UINT dpi) {
    using ForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
    // The lookup runs once, on the first call, and stays null where user32.dll lacks the function.
    // GetModuleHandleW is enough for it, since user32.dll is already loaded in a process with
    // windows.
    static const auto forDpi =
        SystemFunction<ForDpiFunction>(L"user32.dll", "SystemParametersInfoForDpi");
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!forDpi || !forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        // These metrics come for the system's DPI and not for dpi, so the font's height is scaled
        // after them: with a system DPI of 96, a height of -12 becomes -18 for 144.
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        metrics.lfMessageFont.lfHeight =
            MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                   static_cast<int>(DpiOf(nullptr)));
    }
    // The caller owns the font. ApplyDpi keeps it in font_ and deletes it when the next one has
    // taken its place.
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

// A fixed-pitch font of 9 points for the encoder's text.
HFONT FixedFont(UINT dpi) {
    LOGFONTW font{};
    // A point is 1/72 inch, so 9 points are 12 pixels at 96 DPI and 18 at 144. The minus sign asks
    // for that height of the characters themselves, without the internal leading.
    font.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
    // Pitch and family guide the system's choice of another font where Consolas is not installed.
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynW(font.lfFaceName, L"Consolas", LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

// Builds a list with the pictures in the order of the ids, so an id's place in the array is its
// image index. The caller owns the list and must destroy it.
template <typename Icons>
HIMAGELIST ImageListOf(const Icons& icons, int size) {
    const HIMAGELIST list =
        ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, static_cast<int>(std::size(icons)), 0);
    for (const int id : icons) {
        const HICON icon = LoadIconSized(id, size);
        // The image list takes a copy of the picture, so the icon can be destroyed at once.
        ImageList_AddIcon(list, icon);
        DestroyIcon(icon);
    }
    return list;
}

}  // namespace

namespace detail {

UINT DpiOf(HWND hwnd) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpi =
        SystemFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
    // Where the function exists the answer is for the window's own monitor. The way below it
    // ignores hwnd and gives one DPI for the whole screen.
    if (getDpi) return getDpi(hwnd);
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

// Loaded without LR_SHARED, so each call makes an icon that the caller must destroy, as
// ImageListOf does.
HICON LoadIconSized(int id, int size) {
    return static_cast<HICON>(
        LoadImageW(Instance(), MAKEINTRESOURCEW(id), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

}  // namespace detail

// Turns pixels at 96 DPI into pixels at dpi_, rounded to the nearest: 75 stays 75 at 96 and
// becomes 113 at 144 (112.5 rounded up).
int QuillonWindow::Scale(int pixels) const {
    return MulDiv(pixels, static_cast<int>(dpi_), kDefaultDpi);
}

// The whole window's size for a client area of the given size, already in pixels of dpi_. The TRUE
// in both calls counts one line of menu bar.
SIZE QuillonWindow::FrameSize(int clientWidth, int clientHeight) const {
    RECT frame{0, 0, clientWidth, clientHeight};
    using AdjustForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi =
        SystemFunction<AdjustForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
    if (!adjustForDpi || !adjustForDpi(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0, dpi_)) {
        AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0);
    }
    // The adjusted rectangle grows outwards from 0,0, so its left and top turn negative and the
    // size has to be the difference of the edges.
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

// The width Layout's walk along the strip uses: left margin, gap after Add, direction panel,
// separator, gap after Convert, right margin. With buttons of 75 at 96 DPI that is 300 + 269 =
// 569. A change to Layout's steps must be made here too, and ApplyDpi must have set buttonWidth_
// first.
int QuillonWindow::ToolbarWidth() const {
    return 4 * buttonWidth_ + Scale(3 + 2 + 251 + 8 + 2 + 3);
}

// Makes the controls with no size or place; ApplyDpi then gives them fonts and pictures and calls
// Layout. hwnd_ and dpi_ must be set before, as the column widths are scaled here and ApplyDpi
// later rescales them from that DPI.
void QuillonWindow::CreateControls() {
    const auto child = [this](const wchar_t* className, const wchar_t* text, DWORD style, int id,
                              HWND parent = nullptr, DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                               parent ? parent : hwnd_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(),
                               nullptr);
    };
    // The order of creation is the Tab order: the four buttons, the direction, then the list. Each
    // button's control id is its command, so a click arrives as that command's WM_COMMAND.
    for (const ToolButton& button : kToolButtons) {
        child(WC_BUTTONW, WideWords(button.caption).c_str(), WS_TABSTOP | BS_PUSHBUTTON,
              button.command);
    }
    // WS_GROUP here opens the radio buttons' group and the one on the list ends it. Within it,
    // checking one button clears the other.
    child(WC_BUTTONW, DirectionCaption(ConvertDirection::AviToWmv).c_str(),
          WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, IDC_AVI_TO_WMV);
    child(WC_BUTTONW, DirectionCaption(ConvertDirection::WmvToAvi).c_str(), BS_AUTORADIOBUTTON,
          IDC_WMV_TO_AVI);
    child(WC_STATICW, L"", SS_ETCHEDVERT, IDC_TOOLBAR_SEPARATOR);
    child(WC_STATICW, L"", SS_ETCHEDHORZ, IDC_TOOLBAR_LINE);

    // With LVS_OWNERDATA the list stores no rows and asks its parent for what it shows. With
    // LVS_SHAREIMAGELISTS it does not destroy its pictures, which leaves that to ApplyDpi.
    list_ = child(WC_LISTVIEWW, L"",
                  WS_TABSTOP | WS_GROUP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS |
                      LVS_OWNERDATA,
                  IDC_LIST, nullptr, WS_EX_CLIENTEDGE);
    NameForScreenReaders(list_, WideWords(Word::ListName));
    // A row's state is a picture: a screen reader says it in words.
    SpeakRowsAs(list_, [this](int row) {
        const VideoList& videos = engine_.Videos();
        // A row outside the present list is answered with an empty text and never reaches Row.
        if (row < 0 || row >= videos.Count()) return std::wstring();
        const VideoRow& shown = videos.Row(row);
        return WideFromUtf8(SpokenRow(shown, RowWordsOf(shown)));
    });
    SetWindowTheme(list_, L"Explorer", nullptr);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                                                 LVS_EX_INFOTIP | LVS_EX_LABELTIP |
                                                 LVS_EX_DOUBLEBUFFER);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        // A copy, because pszText takes a pointer to text that is not const. It has to live until
        // the column is inserted.
        std::wstring caption = WideWords(kColumns[i].caption);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = caption.data();
        column.cx = Scale(kColumns[i].width);
        column.iSubItem = i;
        ListView_InsertColumn(list_, i, &column);
    }

    // Each button's tip names its key.
    tooltips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_,
                                nullptr, Instance(), nullptr);
    for (const ToolButton& button : kToolButtons) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        // The tool is the button's window itself, and the tooltip subclasses it to see the mouse,
        // so the window need not relay any messages.
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.hwnd = hwnd_;
        tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(hwnd_, button.command));
        std::wstring tip = TipWords(button.caption, button.key);
        tool.lpszText = tip.data();
        SendMessageW(tooltips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }

    statusBar_ = child(STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, IDC_STATUS_BAR);
    // A child of the status bar, not of the window, so that it can lie inside a part. It starts
    // hidden; LayoutStatusBar shows it during a run.
    progress_ = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD, 0, 0, 0, 0, statusBar_,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_PROGRESS)),
                                Instance(), nullptr);
    NameForScreenReaders(progress_, WideWords(Word::ProgressName));
    SendMessageW(progress_, PBM_SETRANGE32, 0, 100);
}

// Fonts, pictures and sizes for the DPI of the monitor the window is on.
void QuillonWindow::ApplyDpi(UINT dpi) {
    const UINT previous = dpi_;
    dpi_ = dpi;
    // The old fonts are only set aside here: the controls still draw with them until WM_SETFONT
    // has given each the new one.
    const HFONT oldFont = std::exchange(font_, MessageFont(dpi));
    const HFONT oldFixed = std::exchange(fixedFont_, FixedFont(dpi));
    for (HWND control = GetWindow(hwnd_, GW_CHILD); control;
         control = GetWindow(control, GW_HWNDNEXT)) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    }
    // The dialog is a window of its own, which the loop over the children does not reach. One
    // opened later gets fixedFont_ from ShowEncoderOutput.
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
        const std::wstring caption = WideWords(button.caption);
        SIZE size{};
        GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    // The font must leave the DC before the DC is released, or the next ApplyDpi could not delete
    // it properly.
    SelectObject(dc, previousFont);
    ReleaseDC(hwnd_, dc);
    // At 96 DPI a widest caption of 50 pixels needs 64, so the buttons stay at 75; one of 70 makes
    // all four 84 wide.
    buttonWidth_ = std::max(Scale(75), widest + Scale(14));

    for (const ToolButton& button : kToolButtons) {
        // One picture per state of the button: normal, hot, pressed,
        // disabled, default, stylus hot.
        const int icons[] = {button.icon,         button.icon, button.icon,
                             button.disabledIcon, button.icon, button.icon};
        const HIMAGELIST list = ImageListOf(icons, Scale(32));
        BUTTON_IMAGELIST images{list, {0, Scale(4), 0, 0}, BUTTON_IMAGELIST_ALIGN_TOP};
        SendMessageW(GetDlgItem(hwnd_, button.command), BCM_SETIMAGELIST, 0,
                     reinterpret_cast<LPARAM>(&images));
        // A reference into buttonImages_, so the assignment below stores the new list. The old one
        // goes only after the button has been given its successor.
        HIMAGELIST& kept = buttonImages_[button.command];
        if (kept) ImageList_Destroy(kept);
        kept = list;
    }
    const HIMAGELIST states = ImageListOf(kRowIcons, Scale(16));
    ListView_SetImageList(list_, states, LVSIL_SMALL);
    if (stateImages_) ImageList_Destroy(stateImages_);
    stateImages_ = states;
    // Scaled from the present widths, so columns the user has dragged keep their proportions: 200
    // at 96 DPI becomes 300 at 144.
    if (previous != dpi) {
        for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
            ListView_SetColumnWidth(list_, i,
                                    MulDiv(ListView_GetColumnWidth(list_, i), static_cast<int>(dpi),
                                           static_cast<int>(previous)));
        }
    }
    // Last, because it needs the new buttonWidth_ and the status bar's height in the new font.
    Layout();
}

// The toolbar strip as the form has it: buttons of 75 x 52 (wider when a
// caption needs it), the direction panel of 251 with its radio buttons, a
// separator before Convert.
void QuillonWindow::Layout() {
    // Without the list the controls have not been created, and there is nothing to place.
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
    // x walks from left to right. At 96 DPI with buttons of 75: Add at 3, Remove at 80, the panel
    // from 155, the separator at 409, Convert at 414, Stop at 491 to 566.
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

    // On WM_SIZE the status bar moves itself to the window's bottom edge and takes its width. This
    // comes before its height is measured for the list.
    SendMessageW(statusBar_, WM_SIZE, 0, 0);
    RECT status{};
    GetWindowRect(statusBar_, &status);
    const int listTop = toolbarBottom + Scale(2);
    const int listHeight = client.bottom - (status.bottom - status.top) - listTop;
    // In a very low window the space left would be negative; the list then gets a height of 0.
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
    // With the first two columns at 240 and 80, a client width of 700 leaves 380. One of 400 would
    // leave 80, so the column keeps 100 and the list scrolls sideways.
    const int rest = std::max(static_cast<int>(client.right) - others, Scale(100));
    if (ListView_GetColumnWidth(list_, kLastColumn) != rest) {
        ListView_SetColumnWidth(list_, kLastColumn, rest);
    }
}

// The batch's part is as wide as its text (and never narrower than the
// form's 210 pixels); during a run the bar takes 150 pixels before it, and
// the status text the rest, at least its 180 pixels. Between runs the
// status text is as wide as it needs, up to where the batch's part begins.
void QuillonWindow::LayoutStatusBar() {
    RECT client{};
    GetClientRect(statusBar_, &client);
    const int width = static_cast<int>(client.right);
    // A run shows the batch's part even while its text is empty, so the bar's part exists whenever
    // the bar is placed below.
    const bool batchShown = progressShown_ || !batchText_.empty();
    int batch = 0;
    if (batchShown) {
        // The text's margins and, in the last part, the size grip over its end.
        const int margins = Scale(16) + GetSystemMetrics(SM_CXVSCROLL);
        batch = std::max(Scale(210), TextWidth(batchText_) + margins);
    }
    const int batchLeft = std::max(Scale(60), width - batch);
    int status = Scale(180);
    if (progressShown_) {
        // At 96 DPI, a bar 800 wide with a batch part of 210 has batchLeft at 590 and status at
        // 440, which leaves 440 to 590 for the progress bar.
        status = std::max(status, batchLeft - Scale(150));
    } else if (!statusText_.empty()) {
        const int room = batchShown ? batchLeft : width - Scale(24);
        // Between runs a text 300 wide gets 316, and a short one still 180. A text too long for
        // the room ends where the room does.
        status = std::max(status, std::min(TextWidth(statusText_) + Scale(16), room));
    }
    // A window too narrow for both gives the status text what is left.
    status = std::min(status, batchLeft);
    if (batchShown) {
        // Each number is a part's right edge, not its width; -1 runs the last part to the bar's
        // end.
        const int edges[] = {status, batchLeft, -1};
        SendMessageW(statusBar_, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
        SetPartText(kBarPart, L"");
        SetPartText(kBatchPart, batchText_);
    } else {
        const int edges[] = {status, -1};
        SendMessageW(statusBar_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
        SetPartText(kBarPart, L"");
    }
    if (progressShown_) {
        RECT part{};
        // Asked only after SB_SETPARTS, so it is the new part's rectangle. It is in the status
        // bar's coordinates, which are also those of its child progress_.
        SendMessageW(statusBar_, SB_GETRECT, kBarPart, reinterpret_cast<LPARAM>(&part));
        InflateRect(&part, -Scale(1), -Scale(1));
        SetWindowPos(progress_, nullptr, part.left, part.top, part.right - part.left,
                     part.bottom - part.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
        ShowWindow(progress_, SW_HIDE);
    }
    ShowStatusText();
}

}  // namespace quillon::win32
