#pragma once

// What the core needs from a front end that shows it: the Qt window, the
// command line's console, the Win32 window, a test's double.
//
// The core owns every decision. It tells a front end what happened through
// these events and never waits on one: no box, no dialog, no dispatching of
// the front end's events happens inside a call from the core. A run that
// needs the user holds (RunHeld); the front end shows it as it likes and
// answers later with the core's Acknowledge. Every event may come from inside
// one of the core's commands or ticks; a front end that shows a box for one
// shows it after the call has returned (a queued call, a posted message).

#include <cstdint>
#include <string>

#include "run/run_outcome.h"
#include "words/message.h"

namespace quillon {

class Window {
public:
    virtual ~Window() = default;

    // ---- The clock of a run -------------------------------------------------

    // Starts or stops the 100 ms poll tick that calls the core's Tick.
    virtual void SetTimerEnabled(bool enabled) = 0;

    // Runs the poll tick as soon as the process behind handle (see
    // EncoderProcess::ExitHandle) ends; one watch per running encoder.
    virtual void WatchEncoderExit(std::intptr_t handle) = 0;
    // Stops watching handle. When this returns, the handle may be closed.
    virtual void StopWatchingEncoderExit(std::intptr_t handle) = 0;

    // Run the poll tick once more as soon as the front end is free.
    virtual void RequestTick() = 0;

    // A line for the run's log: why a job failed or was stopped, what was
    // cleaned up, for the one who looks; never shown in a box.
    virtual void LogRun(const std::string& line) = 0;

    // The regional decimal separator in force now, for size texts.
    virtual std::string DecimalSeparator() const { return "."; }

    // ---- What a run reports -------------------------------------------------

    // A run has started (true) or is over (false): the commands that would
    // change the list or the run's choices are unavailable in between (see
    // the core's Available). Called exactly once at each end.
    virtual void RunActiveChanged(bool active) { (void)active; }

    // A row's job has started its encoder (first attempt or retry); status
    // is what a status line shows of it (MessageKind::Converting).
    virtual void JobStarted(int row, const Message& status) {
        (void)row;
        (void)status;
    }
    // The bar of the run moved: percent (0 to 100) of the job in progress
    // with one job at a time, of the whole batch with several.
    virtual void ProgressChanged(int percent) { (void)percent; }
    // A running job's percent changed (0 to 100).
    virtual void JobProgress(int row, int percent) {
        (void)row;
        (void)percent;
    }
    // A row of the run has its outcome (see the row's state and reason).
    virtual void RowEnded(int row) { (void)row; }

    // The run holds for the user: no new job starts until the core's
    // Acknowledge, while those already running go on. failure is
    // MessageKind::CannotConvert with the row, its source and its reason.
    virtual void RunHeld(const Message& failure) = 0;

    // The run is over and nothing of it runs any more. Said before the end
    // box (RunEnded) opens: the moment to tell a user who is away.
    virtual void RunEnding(const RunSummary& summary) { (void)summary; }
    // The run is over, whichever way it ended; after RunActiveChanged(false).
    // endMessage, when there is one, is what the end box says (the run
    // succeeded, went on past failures, or could not start its encoder).
    virtual void RunEnded(const RunSummary& summary, const Message* endMessage) = 0;

    // ---- What a watch reports -----------------------------------------------

    // A watch started or ended: what the core's WatchStatus says changed.
    virtual void WatchChanged() {}
    // Something the user should hear of while watching, said once each:
    // part of the tree is not watched (MessageKind::WatchPartial, with the
    // system's limit and how to raise it), the watch ended by itself
    // (WatchFailed), or the watch's videos cannot be converted now
    // (EncoderMissing, WatchFailed with the output folder's reason).
    virtual void WatchProblem(const Message& problem) { (void)problem; }
};

}  // namespace quillon
