// What the window shows of a run: its state, its progress, its status text
// (shortened in the middle to fit), the boxes its events call for and the
// questions whose reason the run's end takes away.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "quillon_window.h"
#include "utf16.h"
#include "window_internal.h"
#include "window_words.h"

namespace quillon::win32 {

using namespace detail;

void QuillonWindow::RunActiveChanged(bool active) {
    // A user who starts another run is there: the last one's countdown goes.
    if (active) CloseCountdown();
    ShowRunState(active);
}

// What the window shows of a run, or of its absence.
void QuillonWindow::ShowRunState(bool running) {
    running_ = running;
    // The list stays enabled, so that it scrolls and follows the run; the
    // commands follow the engine's table.
    UpdateCommands();
    // A batch left alone must not stop because the machine went to sleep.
    KeepAwake(running);
    if (hwnd_) {
        DragAcceptFiles(hwnd_, engine_.Available()(quillon::Command::Add));
        // The keys go on to a control that takes them, but only while the
        // user is here: focus would pull the window in front of another.
        const HWND focus = GetFocus();
        if (focus && (focus == hwnd_ || IsChild(hwnd_, focus))) {
            SetFocus(running ? GetDlgItem(hwnd_, ID_STOP_CONVERSION) : list_);
        }
    }
    SetBusy(false);
    if (running) batchAnnounce_.Reset();
    batchLabel_.clear();
    if (running) summaryLabel_.clear();
    progressValue_ = 0;
    if (progress_) SendMessageW(progress_, PBM_SETPOS, 0, 0);
    if (!running) {
        SetStatusPart(kStatusPart, L"");
        SetTaskbarProgress(TBPF_NOPROGRESS, 0);
    }
    if (statusBar_) LayoutStatusBar();
    // The cursor under the mouse shows the change at once.
    POINT cursor{};
    if (hwnd_ && GetCursorPos(&cursor)) {
        const HWND under = WindowFromPoint(cursor);
        if (under == hwnd_ || IsChild(hwnd_, under)) {
            SetCursor(LoadCursorW(nullptr, running ? IDC_APPSTARTING : IDC_ARROW));
        }
    }
}

void QuillonWindow::JobStarted(int row, const Message& status) {
    // The list follows the run: the job started last is in sight.
    if (list_) ListView_EnsureVisible(list_, row, FALSE);
    UpdateBatchView();
    SetStatusPart(kStatusPart, WideFromUtf8(MessageWords(status)));
}

void QuillonWindow::ProgressChanged(int percent) {
    progressValue_ = percent;
    if (!busyShown_ && progress_) {
        SendMessageW(progress_, PBM_SETPOS, static_cast<WPARAM>(percent), 0);
    }
}

void QuillonWindow::RunHeld(const Message& failure) {
    // The row's reason under the fixed words: a box that holds the run
    // should at least say why. Closing it lets the run go on.
    std::string text = MessageWords(failure);
    const std::string reason = ReasonWords(failure.reason);
    if (!reason.empty()) text += "\r\n\r\n" + reason;
    Defer({std::move(text), true});
}

void QuillonWindow::RunEnding(const RunSummary&) {
    // Before any end box: a user who is away hears of the end now.
    SetTaskbarProgress(TBPF_NOPROGRESS, 0);
    FlashIfInBackground();
}

void QuillonWindow::RunEnded(const RunSummary&, const Message* endMessage) {
    UpdateSummary();
    UpdateCommands();
    // A question about the run has no reason left: it closes, and the end
    // box opens alone.
    CloseRunQuestion();
    if (endMessage && endMessage->kind == MessageKind::WhenDoneCountdown) {
        // Instead of the end box: the summary and the countdown before the action.
        CountDown(*endMessage);
        return;
    }
    if (endMessage) Defer({MessageWords(*endMessage), false});
}

void QuillonWindow::UpdateBatchView() {
    if (!engine_.RunActive()) return;
    const ConversionEngine::BatchView view = engine_.View();
    SetBusy(view.busy);
    if (view.label.empty()) return;  // between two jobs: keep what is shown
    const std::wstring label = WideFromUtf8(BatchWords(engine_.Batch()));
    if (label != batchLabel_) {
        batchLabel_ = label;
        SetStatusPart(kBatchPart, label);
        if (batchAnnounce_.Changed(AnnounceThrottle::Clock::now())) TellScreenReader(kBatchPart);
    } else if (batchAnnounce_.Due(AnnounceThrottle::Clock::now())) {
        TellScreenReader(kBatchPart);
    }
    SetTaskbarProgress(view.busy ? TBPF_INDETERMINATE : TBPF_NORMAL, view.fraction);
}

void QuillonWindow::UpdateSummary() {
    if (running_) return;
    const std::optional<RunSummary> shown = engine_.ShownSummary();
    const std::wstring label = shown ? WideFromUtf8(SummaryWords(*shown)) : std::wstring();
    if (label == summaryLabel_) return;
    summaryLabel_ = label;
    if (statusBar_) LayoutStatusBar();
    // The run's last word is always told.
    if (!label.empty() && batchAnnounce_.Changed(AnnounceThrottle::Clock::now(), true))
        TellScreenReader(kBatchPart);
}

void QuillonWindow::TellScreenReader(int part) {
    // The status bar's parts are its children for screen readers (1-based).
    if (statusBar_) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, statusBar_, OBJID_CLIENT, part + 1);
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
    if (part == kStatusPart) {
        statusText_ = text;
        // Between runs its part is as wide as it needs.
        if (!running_ && statusBar_) {
            LayoutStatusBar();
        } else {
            ShowStatusText();
        }
        return;
    }
    if (!statusBar_) return;
    SendMessageW(statusBar_, SB_SETTEXTW, static_cast<WPARAM>(part),
                 reinterpret_cast<LPARAM>(text.c_str()));
}

// A video's name is told apart by its start and its end ("converting"
// after it): the middle goes first.
void QuillonWindow::ShowStatusText() {
    if (!statusBar_) return;
    RECT part{};
    SendMessageW(statusBar_, SB_GETRECT, kStatusPart, reinterpret_cast<LPARAM>(&part));
    int borders[3] = {};
    SendMessageW(statusBar_, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    const int room = std::max(0, static_cast<int>(part.right - part.left) - 2 * borders[0] -
                                     2 * GetSystemMetrics(SM_CXEDGE) - Scale(4));
    const HDC dc = GetDC(statusBar_);
    const HGDIOBJ previousFont = SelectObject(dc, font_);
    const auto width = [dc](const std::wstring& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    };
    std::wstring shown = statusText_;
    if (width(shown) > room) {
        // Keeps as much of both ends as fits around the ellipsis.
        std::size_t kept = statusText_.size();
        do {
            --kept;
            const std::size_t head = (kept + 1) / 2;
            shown = statusText_.substr(0, head) + L"\u2026" +
                    statusText_.substr(statusText_.size() - (kept - head));
        } while (kept > 0 && width(shown) > room);
    }
    SelectObject(dc, previousFont);
    ReleaseDC(statusBar_, dc);
    SendMessageW(statusBar_, SB_SETTEXTW, kStatusPart, reinterpret_cast<LPARAM>(shown.c_str()));
}

bool QuillonWindow::AskAboutRun(const Message& question) {
    askingAboutRun_ = true;
    const bool yes = AskYesNo(WideFromUtf8(MessageWords(question)));
    askingAboutRun_ = false;
    // A box that came meanwhile opens now, alone.
    if (std::exchange(boxAfterQuestion_, false) && hwnd_) {
        PostMessageW(hwnd_, kDeferredBoxMessage, 0, 0);
    }
    // A run that ended while the question was open took its reason with it.
    return yes && engine_.RunActive();
}

namespace {

// The question box: a dialog of the window's thread, owned by the window,
// with a No button (the Encoder Output dialog has none).
BOOL CALLBACK AnswerNo(HWND candidate, LPARAM owner) {
    wchar_t className[16] = {};
    GetClassNameW(candidate, className, 16);
    if (GetWindow(candidate, GW_OWNER) == reinterpret_cast<HWND>(owner) &&
        lstrcmpW(className, L"#32770") == 0 && GetDlgItem(candidate, IDNO)) {
        SendMessageW(candidate, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(candidate, IDNO)));
    }
    return TRUE;
}

}  // namespace

void QuillonWindow::CloseRunQuestion() {
    if (!askingAboutRun_ || !hwnd_) return;
    EnumThreadWindows(GetCurrentThreadId(), AnswerNo, reinterpret_cast<LPARAM>(hwnd_));
}

}  // namespace quillon::win32
