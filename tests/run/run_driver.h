#pragma once

// A whole program around the engine, for tests that must kill it: the
// run_driver executable converts the given sources into a folder, ticking
// the engine itself, as Quillon would, but without a window.

#include <sys/types.h>

#include <string>
#include <vector>

#include "processes_posix.h"

namespace quillon::test {

// Starts run_driver with the encoder found in programFolder (which ends in a
// separator); its pid, or -1. With keepList, it keeps its list as a window
// does (in the state folder of its environment).
pid_t StartRunDriver(const std::string& programFolder, const std::string& outputFolder,
                     const std::vector<std::string>& sources, bool keepList = false);

}  // namespace quillon::test
