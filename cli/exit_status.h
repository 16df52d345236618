#pragma once

// quillon-cli's exit status: what a script or GNU parallel learns of a run.

#include "run/run_outcome.h"

namespace quillon::cli {

inline constexpr int kExitConverted = 0;  // every video converted (warned and skipped included)
inline constexpr int kExitFailed = 1;     // at least one video failed or could not be added
inline constexpr int kExitUsage = 2;      // the command line or its list is wrong
inline constexpr int kExitNoEncoder = 3;  // no encoder found, or it cannot be started
// Standard output was closed (its reader has gone): the status SIGPIPE gives
// on POSIX (128 + 13), on every system.
inline constexpr int kExitOutputClosed = 141;

// Why a run did not start at all.
enum class NotStarted {
    NothingToConvert,  // no video in the list
    EncoderNotFound,
    NoOutputFolder,
};

// The status of a run that did not start. notAdded counts the paths given
// that could not be added to the list.
int ExitStatusFor(NotStarted why, int notAdded);

// The status of a run that started and ended with summary. stopStatus is
// what the stop asks for (128 + the signal's number, kExitOutputClosed; 0
// when none came); it applies when the run ended stopped.
int ExitStatusFor(const RunSummary& summary, int notAdded, int stopStatus);

}  // namespace quillon::cli
