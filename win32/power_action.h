#pragma once

// Suspends or powers off the computer for a user who left a batch to
// finish (Options > When Done). The two system calls sit behind one
// replaceable function, so that the window's tests record what would have
// been asked instead of putting their own machine to sleep.

#include <windows.h>

#include <functional>

#include "choices/choices.h"

namespace quillon::win32 {

// What the system answered: 0 when it took the action, otherwise its error
// code (a Windows error number), whose text says why.
using PowerCall = std::function<DWORD(WhenDone action)>;

// Suspend or PowerOff through the call in force (anything else: 0, nothing done).
DWORD RunPowerAction(WhenDone action);

// Replaces the system's calls; an empty call brings them back. Returns the
// call that was in force (empty: the system's).
PowerCall SetPowerCall(PowerCall call);

// The system's own calls: SetSuspendState, and InitiateShutdownW once the
// shutdown privilege is enabled.
DWORD SystemPowerAction(WhenDone action);

}  // namespace quillon::win32
