#pragma once

// Copies of an exit handle for the wait tests: many handles that the system
// takes as distinct, without starting as many processes (which costs a
// second each under Wine). Bodies in wait_test_handles_posix.cpp (dup) and
// wait_test_handles_win32.cpp (DuplicateHandle).

#include <cstdint>

namespace quillon::test {

// A new handle to what handle refers to; -1 when it cannot be made.
std::intptr_t CopyHandle(std::intptr_t handle);
void CloseHandleCopy(std::intptr_t copy);

}  // namespace quillon::test
