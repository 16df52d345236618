#pragma once

// What the conversion engine needs from the window that shows it.
//
// The engine never touches a widget. It reads the user's choices and drives
// what the user sees only through this interface; the real main window
// implements it with Qt, and tests implement a recording double.

#include <cstdint>
#include <string>

#include "choices.h"

namespace quillon {

class Window {
public:
    virtual ~Window() = default;

    // Enables or disables the list, Add, Remove, Convert and both direction
    // buttons. Disabling also shows the busy cursor and the progress bar;
    // enabling restores the cursor, hides the bar and empties the status text.
    virtual void SetControlsEnabled(bool value) = 0;

    // A run is active exactly while the Convert button is disabled.
    virtual bool ConvertEnabled() const = 0;

    // Modal box with an OK button; window messages (timer ticks included) go
    // on being dispatched while it is open.
    virtual void ShowMessage(const std::string& text) = 0;

    // Dispatches the window messages that are waiting, then returns. May run
    // a pending poll tick inside the caller.
    virtual void ProcessMessages() = 0;

    virtual int ProgressPosition() const = 0;
    virtual int ProgressMin() const = 0;
    virtual int ProgressMax() const = 0;
    virtual void SetProgressPosition(int position) = 0;

    // The single-line status text.
    virtual void SetStatusText(const std::string& text) = 0;

    // Starts or stops the 100 ms poll tick that calls the engine's TimerTimer.
    virtual void SetTimerEnabled(bool enabled) = 0;
    virtual bool TimerEnabled() const = 0;

    // Lets the user choose a folder, starting at folder. Returns true and
    // replaces folder with the chosen path, or returns false and leaves it.
    virtual bool SelectFolder(const std::string& title, std::string& folder) = 0;

    virtual ConvertDirection Direction() const = 0;
    virtual AspectChoice Aspect() const = 0;

    // The regional decimal separator in force now, for size texts.
    virtual std::string DecimalSeparator() const = 0;

    // Runs the poll tick as soon as the process behind handle (see
    // EncoderProcess::ExitHandle) ends; one watch per running encoder.
    virtual void WatchEncoderExit(std::intptr_t handle) = 0;
    // Stops watching handle. When this returns, the handle may be closed.
    virtual void StopWatchingEncoderExit(std::intptr_t handle) = 0;

    // A line for the run's log: why a job failed or was stopped, for the one
    // who looks; never shown in a box.
    virtual void LogRun(const std::string& line) = 0;

    // Run the poll tick once more as soon as the event loop is free.
    virtual void RequestTick() = 0;
};

}  // namespace quillon
