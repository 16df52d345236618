// When Done: after a run that ended by itself with an action chosen, a box
// counts down with Cancel, then Quillon quits, suspends or powers off the
// computer. The box is modeless and counts on a timer of its own: the window
// goes on taking messages meanwhile, and nothing waits in a loop of its own.

#include <windows.h>

#include <string>
#include <vector>

#include "os_error.h"
#include "power_action.h"
#include "quillon_window.h"
#include "utf16.h"
#include "window_internal.h"
#include "window_words.h"

namespace quillon::win32 {

using namespace detail;

namespace {

constexpr UINT_PTR kCountdownTimer = 1;
constexpr UINT kCountdownInterval = 1000;

// The box, in dialog units: the text above, Cancel at the bottom right.
constexpr short kBoxWidth = 230;
constexpr short kBoxHeight = 78;
constexpr short kMargin = 7;
constexpr short kButtonWidth = 50;
constexpr short kButtonHeight = 14;

// A dialog template in memory (DLGTEMPLATE and its items), so that the
// box's words come from the window's words like every other text.
class DialogTemplate {
public:
    DialogTemplate(DWORD style, short width, short height, const std::wstring& title,
                   WORD fontPoints, const std::wstring& font) {
        Dword(style);
        Dword(0);                  // extended style
        countAt_ = words_.size();  // the number of items, counted as they come
        words_.push_back(0);
        for (const short value : {short{0}, short{0}, width, height}) Short(value);
        words_.push_back(0);  // no menu
        words_.push_back(0);  // the dialog class
        Text(title);
        words_.push_back(fontPoints);
        Text(font);
    }

    // A control of a predefined class (0x0080 button, 0x0082 static).
    void Item(WORD classAtom, DWORD style, short x, short y, short width, short height, WORD id,
              const std::wstring& text) {
        if (words_.size() % 2 != 0) words_.push_back(0);  // each item on a DWORD
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        for (const short value : {x, y, width, height}) Short(value);
        words_.push_back(id);
        words_.push_back(0xFFFF);
        words_.push_back(classAtom);
        Text(text);
        words_.push_back(0);  // no creation data
        ++words_[countAt_];
    }

    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Dword(DWORD value) {
        words_.push_back(LOWORD(value));
        words_.push_back(HIWORD(value));
    }
    void Short(short value) { words_.push_back(static_cast<WORD>(value)); }
    void Text(const std::wstring& text) {
        words_.insert(words_.end(), text.begin(), text.end());
        words_.push_back(0);
    }

    // WORDs from the heap, whose blocks are aligned as a DWORD needs.
    std::vector<WORD> words_;
    std::size_t countAt_ = 0;
};

constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;

}  // namespace

void QuillonWindow::OpenCountdown(const Message& countdown) {
    CloseCountdown();
    // A run stopped because the window closes never gets here (the core
    // brings no countdown for a stopped run); nor does a window that is gone.
    if (quitting_ || !hwnd_) return;
    countdown_.Start(countdown, countdownSeconds_);
    DialogTemplate box(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, kBoxWidth,
                       kBoxHeight, kTitle, 9, L"Segoe UI");
    box.Item(kStaticClass, SS_LEFT | SS_NOPREFIX, kMargin, kMargin, kBoxWidth - 2 * kMargin,
             kBoxHeight - 3 * kMargin - kButtonHeight, IDC_WHEN_DONE_TEXT, CountdownText());
    box.Item(kButtonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, kBoxWidth - kMargin - kButtonWidth,
             kBoxHeight - kMargin - kButtonHeight, kButtonWidth, kButtonHeight, IDCANCEL,
             WideWords(Word::Cancel));
    whenDoneBox_ = CreateDialogIndirectParamW(Instance(), box.Get(), hwnd_, CountdownProcedure,
                                              reinterpret_cast<LPARAM>(this));
    if (!whenDoneBox_) {
        // Without a box to cancel it in, the action is not taken.
        LogRun("when done: no countdown box: " + LastOsErrorText());
        return;
    }
    // Over the middle of the window.
    RECT owner{}, rect{};
    GetWindowRect(hwnd_, &owner);
    GetWindowRect(whenDoneBox_, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    SetWindowPos(whenDoneBox_, nullptr, owner.left + (owner.right - owner.left - width) / 2,
                 owner.top + (owner.bottom - owner.top - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A user at work in another program is not pulled away from it.
    ShowWindow(whenDoneBox_, GetForegroundWindow() == hwnd_ ? SW_SHOW : SW_SHOWNOACTIVATE);
    SetTimer(whenDoneBox_, kCountdownTimer, kCountdownInterval, nullptr);
}

std::wstring QuillonWindow::CountdownText() const {
    return WideFromUtf8(MessageWords(countdown_.Shown()));
}

void QuillonWindow::CountdownTick() {
    if (!whenDoneBox_) return;
    if (!countdown_.Tick()) {
        SetDlgItemTextW(whenDoneBox_, IDC_WHEN_DONE_TEXT, CountdownText().c_str());
        return;
    }
    // The box goes first; the action follows once its messages are done.
    const HWND box = whenDoneBox_;
    whenDoneBox_ = nullptr;
    KillTimer(box, kCountdownTimer);
    DestroyWindow(box);
    PostMessageW(hwnd_, kWhenDoneMessage, static_cast<WPARAM>(countdown_.Action()), 0);
}

void QuillonWindow::CloseCountdown() {
    countdown_.Cancel();
    if (!whenDoneBox_) return;
    const HWND box = whenDoneBox_;
    whenDoneBox_ = nullptr;
    KillTimer(box, kCountdownTimer);
    DestroyWindow(box);
}

void QuillonWindow::RunWhenDone(WhenDone action) {
    // A user who started another run meanwhile is there.
    if (engine_.RunActive()) return;
    if (action == WhenDone::Quit) {
        // As Exit does.
        SendMessageW(hwnd_, WM_CLOSE, 0, 0);
        return;
    }
    const DWORD error = RunPowerAction(action);
    if (error == 0) return;
    Message refused{MessageKind::WhenDoneRefused};
    refused.action = action;
    refused.reason = SystemReason(OsErrorText(static_cast<int>(error)));
    LogRun("when done: " + EnglishText(refused));
    Tell(MessageWords(refused));
}

INT_PTR CALLBACK QuillonWindow::CountdownProcedure(HWND dialog, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        return TRUE;  // the focus on Cancel
    }
    auto* window = reinterpret_cast<QuillonWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (!window) return FALSE;
    switch (message) {
        case WM_TIMER:
            if (wParam == kCountdownTimer) window->CountdownTick();
            return TRUE;
        case WM_COMMAND:
            // Cancel, Esc or the title bar's close: nothing happens.
            if (LOWORD(wParam) == IDCANCEL) {
                window->LogRun("when done: cancelled");
                window->CloseCountdown();
            }
            return TRUE;
        case WM_DESTROY:
            // With the window, which owns it.
            if (window->whenDoneBox_ == dialog) window->whenDoneBox_ = nullptr;
            return FALSE;
        default:
            return FALSE;
    }
}

}  // namespace quillon::win32
