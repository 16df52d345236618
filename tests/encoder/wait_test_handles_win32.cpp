/*
 * Duplicates a handle within this process, with the same access and not inheritable, and closes
 * such copies.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "wait_test_handles.h"

namespace quillon::test {

std::intptr_t CopyHandle(std::intptr_t handle) {
    HANDLE copy = nullptr;
    const HANDLE self = ::GetCurrentProcess();
    if (!::DuplicateHandle(self, reinterpret_cast<HANDLE>(handle), self, &copy, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
        return -1;
    }
    return reinterpret_cast<std::intptr_t>(copy);
}

void CloseHandleCopy(std::intptr_t copy) {
    // Skips the -1 of a failed copy, and null, so either may be passed in.
    if (copy > 0) ::CloseHandle(reinterpret_cast<HANDLE>(copy));
}

}  // namespace quillon::test
