// Stop requests on Windows: a console control handler, which the system
// runs on a thread of its own.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <atomic>

#include "os_error.h"
#include "stop_signals.h"

namespace quillon::cli {

namespace {

// After a close, log-off or shut-down the system ends the program as soon as
// the handler returns (and after 5 s at the latest): the handler waits this
// long for the run to be stopped and cleaned up.
constexpr DWORD kCleanUpWaitMs = 4000;

std::atomic<int> requested{0};  // the exit status asked for
HANDLE wake = nullptr;          // signalled when a request comes
HANDLE finished = nullptr;      // signalled when the program is through with its run

BOOL WINAPI OnConsoleControl(DWORD event) {
    int status = 0;
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            status = 130;
            break;
        case CTRL_CLOSE_EVENT:
            status = 129;
            break;
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            status = 143;
            break;
        default:
            return FALSE;
    }
    int none = 0;
    requested.compare_exchange_strong(none, status);
    if (wake != nullptr) ::SetEvent(wake);
    if (status != 130 && finished != nullptr) ::WaitForSingleObject(finished, kCleanUpWaitMs);
    return TRUE;
}

}  // namespace

StopSignals::StopSignals() {
    requested = 0;
    if (wake == nullptr) wake = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (finished == nullptr) finished = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (wake != nullptr) ::ResetEvent(wake);
    if (finished != nullptr) ::ResetEvent(finished);
    if (wake == nullptr || finished == nullptr) error_ = "events: " + LastOsErrorText();
    if (!::SetConsoleCtrlHandler(OnConsoleControl, TRUE) && error_.empty()) {
        error_ = "console control handler: " + LastOsErrorText();
    }
}

StopSignals::~StopSignals() {
    if (finished != nullptr) ::SetEvent(finished);
    ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    // The events stay open: a handler that the system started just now may
    // still set them, and the program is about to end anyway.
}

bool StopSignals::Requested() const {
    return requested != 0;
}

int StopSignals::ExitStatus() const {
    return requested;
}

std::intptr_t StopSignals::WakeHandle() const {
    return wake != nullptr ? reinterpret_cast<std::intptr_t>(wake) : -1;
}

}  // namespace quillon::cli
