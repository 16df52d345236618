// Waiting for the encoders' ends on Windows: WaitForMultipleObjects on their
// process handles, which are signalled when the process has ended.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <cstddef>

#include "encoder_wait.h"
#include "os_error.h"

namespace quillon {

namespace {

// How often the handles past the first MAXIMUM_WAIT_OBJECTS are looked at.
constexpr std::chrono::milliseconds kOtherGroupsSlice{10};

struct Group {
    std::vector<HANDLE> handles;
    std::vector<int> indexes;  // the caller's index of each handle
};

DWORD Milliseconds(std::chrono::milliseconds time) {
    // INFINITE is never asked for: every wait here has an end.
    return static_cast<DWORD>(
        std::clamp<std::chrono::milliseconds::rep>(time.count(), 0, INFINITE - 1));
}

// One wait on at most MAXIMUM_WAIT_OBJECTS handles.
WaitResult WaitOnGroup(const Group& group, DWORD milliseconds) {
    const DWORD count = static_cast<DWORD>(group.handles.size());
    const DWORD result = ::WaitForMultipleObjects(count, group.handles.data(), FALSE, milliseconds);
    if (result == WAIT_TIMEOUT) return WaitResult{WaitEnd::TimedOut, -1, {}};
    if (result >= WAIT_OBJECT_0 && result < WAIT_OBJECT_0 + count) {
        return WaitResult{WaitEnd::Ended, group.indexes[result - WAIT_OBJECT_0], {}};
    }
    // An abandoned mutex is no process handle of ours.
    if (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + count) {
        return WaitResult{WaitEnd::Failed, -1, OsErrorText(ERROR_INVALID_HANDLE)};
    }
    return WaitResult{WaitEnd::Failed, -1, LastOsErrorText()};
}

}  // namespace

WaitResult WaitForExit(const std::vector<std::intptr_t>& handles,
                       std::chrono::milliseconds timeout) {
    std::vector<Group> groups;
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // -1 is also the current process's pseudo handle, which never ends.
        if (handles[i] <= 0) continue;
        if (groups.empty() || groups.back().handles.size() == MAXIMUM_WAIT_OBJECTS) {
            groups.emplace_back();
        }
        groups.back().handles.push_back(reinterpret_cast<HANDLE>(handles[i]));
        groups.back().indexes.push_back(static_cast<int>(i));
    }
    if (groups.empty()) {
        ::Sleep(Milliseconds(timeout));
        return WaitResult{WaitEnd::TimedOut, -1, {}};
    }
    if (groups.size() == 1) return WaitOnGroup(groups.front(), Milliseconds(timeout));

    // More than one call can take: wait on the first group in short slices
    // and look at the others between them.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (const Group& group : groups) {
            const WaitResult looked = WaitOnGroup(group, 0);
            if (looked.end != WaitEnd::TimedOut) return looked;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return WaitResult{WaitEnd::TimedOut, -1, {}};
        const WaitResult waited =
            WaitOnGroup(groups.front(), Milliseconds(std::min(left, kOtherGroupsSlice)));
        if (waited.end != WaitEnd::TimedOut) return waited;
    }
}

}  // namespace quillon
