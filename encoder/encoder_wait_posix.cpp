// Waiting for the encoders' ends on POSIX: poll on their pidfds, which become
// readable when the process has ended.

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>

#include "encoder_wait.h"
#include "os_error.h"

namespace quillon {

WaitResult WaitForExit(const std::vector<std::intptr_t>& handles,
                       std::chrono::milliseconds timeout) {
    std::vector<pollfd> watched;
    std::vector<int> indexes;  // the caller's index of each watched descriptor
    watched.reserve(handles.size());
    for (std::size_t i = 0; i < handles.size(); ++i) {
        if (handles[i] < 0 || handles[i] > INT_MAX) continue;
        watched.push_back(pollfd{static_cast<int>(handles[i]), POLLIN, 0});
        indexes.push_back(static_cast<int>(i));
    }
    const int milliseconds =
        static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(timeout.count(), 0, INT_MAX));
    // Without SA_RESTART a signal ends poll with EINTR, which is how a caller
    // learns of SIGINT or SIGTERM at once; it is reported, never retried here.
    const int ready = ::poll(watched.data(), static_cast<nfds_t>(watched.size()), milliseconds);
    if (ready < 0) {
        if (errno == EINTR) return WaitResult{WaitEnd::Interrupted, -1, {}};
        return WaitResult{WaitEnd::Failed, -1, LastOsErrorText()};
    }
    if (ready == 0) return WaitResult{WaitEnd::TimedOut, -1, {}};
    for (std::size_t i = 0; i < watched.size(); ++i) {
        const short events = watched[i].revents;
        if (events == 0) continue;
        // A descriptor that is not open is the caller's mistake, not an end:
        // reporting it as one would have the caller wait on it forever after.
        if ((events & POLLNVAL) != 0) return WaitResult{WaitEnd::Failed, -1, OsErrorText(EBADF)};
        return WaitResult{WaitEnd::Ended, indexes[i], {}};
    }
    return WaitResult{WaitEnd::TimedOut, -1, {}};
}

}  // namespace quillon
