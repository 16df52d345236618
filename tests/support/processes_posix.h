#pragma once

// The system's processes as the tests see them: whether a program a test
// started (an encoder, found by a file among its arguments) outlived what
// should have ended it.

#include <string>

namespace quillon::test {

// Whether some process of this system has argument among its arguments.
bool ProcessWithArgumentRuns(const std::string& argument);

// Kills them (a test's leftovers must not outlive it).
void KillProcessesWithArgument(const std::string& argument);

}  // namespace quillon::test
