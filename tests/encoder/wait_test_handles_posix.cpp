/*
 * Duplicates a descriptor as close-on-exec, so that a program started later does not hold the copy
 * open.
 */
#include <fcntl.h>
#include <unistd.h>

#include "wait_test_handles.h"

namespace quillon::test {

std::intptr_t CopyHandle(std::intptr_t handle) {
    return ::fcntl(static_cast<int>(handle), F_DUPFD_CLOEXEC, 0);
}

void CloseHandleCopy(std::intptr_t copy) {
    if (copy >= 0) ::close(static_cast<int>(copy));
}

}  // namespace quillon::test
