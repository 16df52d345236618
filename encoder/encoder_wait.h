#pragma once

// Waiting, without a busy loop, until one of several encoders ends: what a
// front end without an event loop of its own (the command line) sleeps in
// between two poll ticks.
//
// The handles are the ones EncoderProcess::ExitHandle() gives (a pidfd on
// Linux, the process handle on Windows); any other waitable handle of the
// platform works the same (an event on Windows, a descriptor that becomes
// readable on POSIX). Negative handles are left out, so that a caller can
// pass a list as it keeps it.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

enum class WaitEnd {
    Ended,        // one of the handles is signalled (its process has ended)
    TimedOut,     // the time passed without that
    Interrupted,  // a signal arrived on POSIX (EINTR): the caller looks at its flags
    Failed,       // the wait itself failed; the reason says why
};

struct WaitResult {
    WaitEnd end = WaitEnd::Failed;
    // Index in the caller's list of a signalled handle (Ended only), else -1.
    int index = -1;
    std::string reason;  // the system's words, when Failed
};

// Waits until one of handles is signalled or timeout has passed. With no
// handle at all it only sleeps, and a signal still cuts the sleep short on
// POSIX. A timeout of zero only looks.
//
// On Windows one call waits on at most 64 handles (MAXIMUM_WAIT_OBJECTS); a
// longer list is watched by waiting on its first 64 and looking at the rest
// every few milliseconds, so the first ones should be those that matter most.
WaitResult WaitForExit(const std::vector<std::intptr_t>& handles,
                       std::chrono::milliseconds timeout);

}  // namespace quillon
