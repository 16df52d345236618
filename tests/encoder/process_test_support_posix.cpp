// The checks of the process tests that ask the system: POSIX bodies.

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "process_test_support.h"

namespace quillon::test {

int OpenDescriptorCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

bool NoChildLeft() {
    errno = 0;
    return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

InheritablePipe::InheritablePipe() {
    int ends[2];
    if (::pipe(ends) != 0) return;  // no close-on-exec on either end
    read_ = ends[0];
    write_ = ends[1];
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);  // only the write end is offered
}

InheritablePipe::~InheritablePipe() {
    CloseWriteEnd();
    if (read_ >= 0) ::close(static_cast<int>(read_));
}

bool InheritablePipe::Valid() const {
    return read_ >= 0 && write_ >= 0 &&
           (::fcntl(static_cast<int>(write_), F_GETFD) & FD_CLOEXEC) == 0;
}

void InheritablePipe::CloseWriteEnd() {
    if (write_ >= 0) ::close(static_cast<int>(write_));
    write_ = -1;
}

bool InheritablePipe::WriterLeft() const {
    pollfd watched{static_cast<int>(read_), POLLIN, 0};
    // With no writer left and nothing written, the read end reports a hang-up.
    return ::poll(&watched, 1, 0) == 0;
}

}  // namespace quillon::test
