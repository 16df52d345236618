#pragma once

// What the conversion engine needs from a front end that shows it: the Qt
// window, the command line's console, the Win32 window, a test's double.
//
// The engine never touches a widget and owns every decision. It reads the
// user's choices and reports what happens only through this interface; a
// front end shows it, and passes the user's commands in by calling the
// engine. The operations with a body are for front ends that show more than
// the outcome (a bar, a status line); a console may leave them be.

#include <cstdint>
#include <string>

#include "choices.h"
#include "run_outcome.h"

namespace quillon {

class Window {
public:
    virtual ~Window() = default;

    // ---- The user's choices -------------------------------------------------

    virtual ConvertDirection Direction() const = 0;
    virtual AspectChoice Aspect() const = 0;

    // Lets the user choose a folder, starting at folder. Returns true and
    // replaces folder with the chosen path, or returns false and leaves it.
    virtual bool SelectFolder(const std::string& title, std::string& folder) = 0;

    // Modal box with an OK button; window messages (timer ticks included) go
    // on being dispatched while it is open. A console writes the text and
    // goes on.
    virtual void ShowMessage(const std::string& text) = 0;

    // The box about one row that failed ("Can't convert ..."), and the box
    // at the end of a run ("Success conversion, ...", or the counts of a run
    // that kept going past failures). A window shows them as any box (the
    // row's reason beside the first, where it can); a front end that reports
    // each row and the summary by itself may leave them out.
    virtual void ShowJobFailure(int row, const std::string& text) {
        (void)row;
        ShowMessage(text);
    }
    virtual void ShowRunEnd(const std::string& text) { ShowMessage(text); }

    // ---- The clock of a run -------------------------------------------------

    // Starts or stops the 100 ms poll tick that calls the engine's TimerTimer.
    virtual void SetTimerEnabled(bool enabled) = 0;
    virtual bool TimerEnabled() const = 0;

    // Runs the poll tick as soon as the process behind handle (see
    // EncoderProcess::ExitHandle) ends; one watch per running encoder.
    virtual void WatchEncoderExit(std::intptr_t handle) = 0;
    // Stops watching handle. When this returns, the handle may be closed.
    virtual void StopWatchingEncoderExit(std::intptr_t handle) = 0;

    // Run the poll tick once more as soon as the event loop is free.
    virtual void RequestTick() = 0;

    // A line for the run's log: why a job failed or was stopped, what was
    // cleaned up, for the one who looks; never shown in a box.
    virtual void LogRun(const std::string& line) = 0;

    // ---- What a run shows ---------------------------------------------------

    // A run starts (false) or has ended (true): the list, Add, Remove,
    // Convert and both direction buttons follow; disabling also shows the
    // busy cursor and the progress bar, enabling restores the cursor, hides
    // the bar and empties the status text. Called exactly once at each end.
    virtual void SetControlsEnabled(bool value) { (void)value; }

    // Dispatches the window messages that are waiting, then returns. May run
    // a pending poll tick inside the caller.
    virtual void ProcessMessages() {}

    virtual int ProgressMin() const { return 0; }
    virtual int ProgressMax() const { return 100; }
    virtual void SetProgressPosition(int position) { (void)position; }

    // The single-line status text.
    virtual void SetStatusText(const std::string& text) { (void)text; }

    // The regional decimal separator in force now, for size texts.
    virtual std::string DecimalSeparator() const { return "."; }

    // A row's job has started its encoder (first attempt or retry).
    virtual void JobStarted(int row) { (void)row; }
    // A running job's percent changed (0 to 100).
    virtual void JobProgress(int row, int percent) {
        (void)row;
        (void)percent;
    }
    // A row of the run has its outcome (see RowOutcome in the row).
    virtual void RowEnded(int row) { (void)row; }
    // The run is over and nothing of it runs any more; the end box (if any)
    // has not opened yet. The moment to tell a user who is away (a desktop
    // notification, the taskbar), who would otherwise hear only once
    // somebody closed the box.
    virtual void RunEnding(const RunSummary& summary) { (void)summary; }
    // The run is over, whichever way it ended; after SetControlsEnabled(true).
    virtual void RunEnded(const RunSummary& summary) { (void)summary; }
};

}  // namespace quillon
