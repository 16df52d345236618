// The system's Suspend and Power Off, and the seam the tests replace them at.

#include "power_action.h"

#include <powrprof.h>
#include <reason.h>
#include <winreg.h>

#include <utility>

namespace quillon::win32 {

namespace {

// The calling thread's last error, never 0 for a call that failed.
DWORD LastError() {
    const DWORD error = GetLastError();
    return error != 0 ? error : ERROR_GEN_FAILURE;
}

PowerCall& CallInForce() {
    static PowerCall call;
    return call;
}

// Powering off needs the shutdown privilege, which a user's token holds
// but does not enable by itself.
DWORD EnableShutdownPrivilege() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) {
        return LastError();
    }
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    DWORD error = 0;
    if (!LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid) ||
        !AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr)) {
        error = LastError();
    } else {
        // Success with ERROR_NOT_ALL_ASSIGNED: the token lacks the privilege.
        error = GetLastError() == ERROR_NOT_ALL_ASSIGNED ? ERROR_NOT_ALL_ASSIGNED : 0;
    }
    CloseHandle(token);
    return error;
}

}  // namespace

DWORD SystemPowerAction(WhenDone action) {
    switch (action) {
        case WhenDone::Suspend:
            // Sleep, not hibernation; wake events stay on.
            return SetSuspendState(FALSE, FALSE, FALSE) ? 0 : LastError();
        case WhenDone::PowerOff: {
            if (const DWORD error = EnableShutdownPrivilege()) return error;
            // Other sessions' programs are not allowed to hold the power-off
            // up: nobody is there to answer them.
            return InitiateShutdownW(nullptr, nullptr, 0, SHUTDOWN_POWEROFF | SHUTDOWN_FORCE_OTHERS,
                                     SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_FLAG_PLANNED);
        }
        case WhenDone::Nothing:
        case WhenDone::Quit:
            break;
    }
    return 0;
}

DWORD RunPowerAction(WhenDone action) {
    if (action != WhenDone::Suspend && action != WhenDone::PowerOff) return 0;
    const PowerCall& call = CallInForce();
    return call ? call(action) : SystemPowerAction(action);
}

PowerCall SetPowerCall(PowerCall call) {
    return std::exchange(CallInForce(), std::move(call));
}

}  // namespace quillon::win32
