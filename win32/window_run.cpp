// What the window shows of a run: its state, its progress, the status bar
// as the window model has it (the status text shortened to fit, the batch's
// part as wide as its text), the boxes its events call for and the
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
#include "window_views.h"
#include "window_words.h"

namespace quillon::win32 {

using namespace detail;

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

void QuillonWindow::RunActiveChanged(bool active) {
    // A user who starts another run is there: the last one's countdown goes.
    if (active) {
        CloseCountdown();
        statusModel_.RunStarted();
    }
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
        DragAcceptFiles(hwnd_, AcceptsDrop(engine_));
        // The keys go on to a control that takes them, but only while the
        // user is here: focus would pull the window in front of another.
        const HWND focus = GetFocus();
        if (focus && (focus == hwnd_ || IsChild(hwnd_, focus))) {
            SetFocus(running ? GetDlgItem(hwnd_, ID_STOP_CONVERSION) : list_);
        }
    }
    if (running) batchAnnounce_.Reset();
    progressValue_ = 0;
    if (progress_) SendMessageW(progress_, PBM_SETPOS, 0, 0);
    if (!running) SetTaskbarProgress(TBPF_NOPROGRESS, 0);
    ShowStatus();
    // The cursor under the mouse shows the change at once.
    POINT cursor{};
    if (hwnd_ && GetCursorPos(&cursor)) {
        const HWND under = WindowFromPoint(cursor);
        if (under == hwnd_ || IsChild(hwnd_, under)) {
            SetCursor(LoadCursorW(nullptr, running ? IDC_APPSTARTING : IDC_ARROW));
        }
    }
}

void QuillonWindow::JobStarted(int row, const Message&) {
    // The list follows the run: the job started last is in sight.
    if (list_) ListView_EnsureVisible(list_, row, FALSE);
    UpdateBatchView();
}

void QuillonWindow::RowEnded(int) {
    // A video that ended is named no more. The rows a run's end gives their
    // outcome wait for the end itself, which shows the summary.
    if (engine_.RunActive()) ShowStatus();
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
    ShowStatus();
    std::string text = MessageWords(failure);
    const std::string reason = ReasonWords(failure.reason);
    if (!reason.empty()) text += "\r\n\r\n" + reason;
    Post(BoxKind::Notice, failure, std::move(text), true);
}

void QuillonWindow::RunEnding(const RunSummary&) {
    // Before any end box: a user who is away hears of the end now.
    SetTaskbarProgress(TBPF_NOPROGRESS, 0);
    FlashIfInBackground();
}

void QuillonWindow::RunEnded(const RunSummary&, const Message* endMessage) {
    ShowStatus();
    UpdateCommands();
    // A question about the run has no reason left: it closes, and the end
    // box opens alone.
    if (boxes_.RunEnded()) CloseRunQuestion();
    if (!endMessage) return;
    // A countdown before the action chosen comes instead of the end box.
    Post(EndBoxKind(*endMessage), *endMessage);
}

void QuillonWindow::UpdateBatchView() {
    if (!engine_.RunActive()) return;
    ShowStatus();
    // A change held back is told once its time has come.
    if (batchAnnounce_.Due(AnnounceThrottle::Clock::now())) TellScreenReader(kBatchPart);
    const ConversionEngine::BatchView view = engine_.View();
    SetTaskbarProgress(view.busy ? TBPF_INDETERMINATE : TBPF_NORMAL, view.fraction);
}

void QuillonWindow::ShowStatus() {
    const StatusBarView view = statusModel_.View();
    const auto words = [](const std::optional<Message>& message) {
        return message ? WideFromUtf8(MessageWords(*message)) : std::wstring();
    };
    std::wstring status = words(view.status);
    std::wstring statusShort = words(view.statusShort);
    std::wstring batch = words(view.batch);
    const bool batchChanged = batch != batchText_;
    // Every tick asks; the bar is laid out and painted again only for a change.
    const bool changed = batchChanged || status != statusText_ || statusShort != statusShort_ ||
                         view.progressShown != progressShown_;
    statusText_ = std::move(status);
    statusShort_ = std::move(statusShort);
    batchText_ = std::move(batch);
    progressShown_ = view.progressShown;
    SetBusy(view.busy);
    if (changed && statusBar_) LayoutStatusBar();
    // The batch's changes at most every few seconds; the run's last word
    // (its summary) always.
    if (batchChanged && !batchText_.empty() &&
        batchAnnounce_.Changed(AnnounceThrottle::Clock::now(), !engine_.RunActive())) {
        TellScreenReader(kBatchPart);
    }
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

void QuillonWindow::SetPartText(int part, const std::wstring& text) {
    if (statusBar_) {
        SendMessageW(statusBar_, SB_SETTEXTW, static_cast<WPARAM>(part),
                     reinterpret_cast<LPARAM>(text.c_str()));
    }
}

int QuillonWindow::TextWidth(const std::wstring& text) const {
    if (!statusBar_ || text.empty()) return 0;
    const HDC dc = GetDC(statusBar_);
    const HGDIOBJ previousFont = SelectObject(dc, font_);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, previousFont);
    ReleaseDC(statusBar_, dc);
    return static_cast<int>(size.cx);
}

// The whole text when it fits, else the short one (the count of videos
// converting); then shortened in the middle, since a video's name is told
// apart by its start and its end ("converting" after it).
void QuillonWindow::ShowStatusText() {
    if (!statusBar_) return;
    RECT part{};
    SendMessageW(statusBar_, SB_GETRECT, kStatusPart, reinterpret_cast<LPARAM>(&part));
    int borders[3] = {};
    SendMessageW(statusBar_, SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    const int room = std::max(0, static_cast<int>(part.right - part.left) - 2 * borders[0] -
                                     2 * GetSystemMetrics(SM_CXEDGE) - Scale(4));
    std::wstring whole = statusText_;
    if (!statusShort_.empty()) {
        const int widths[] = {TextWidth(statusText_), TextWidth(statusShort_)};
        if (FirstThatFits(widths, 2, room) == 1) whole = statusShort_;
    }
    std::wstring shown = whole;
    if (TextWidth(shown) > room) {
        // Keeps as much of both ends as fits around the ellipsis.
        std::size_t kept = whole.size();
        do {
            --kept;
            const std::size_t head = (kept + 1) / 2;
            shown = whole.substr(0, head) + L"\u2026" + whole.substr(whole.size() - (kept - head));
        } while (kept > 0 && TextWidth(shown) > room);
    }
    SetPartText(kStatusPart, shown);
}

void QuillonWindow::CloseRunQuestion() {
    if (!hwnd_) return;
    EnumThreadWindows(GetCurrentThreadId(), AnswerNo, reinterpret_cast<LPARAM>(hwnd_));
}

}  // namespace quillon::win32
