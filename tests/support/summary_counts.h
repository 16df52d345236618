#pragma once

#include "run/run_outcome.h"

namespace quillon::test {

// A run's summary from its counts, for the tables of what a summary means.
inline RunSummary Counts(int converted, int warned, int failed, int stopped, int skipped,
                         RunEnd end = RunEnd::Finished, double seconds = 0) {
    RunSummary summary;
    summary.converted = converted;
    summary.warned = warned;
    summary.failed = failed;
    summary.stopped = stopped;
    summary.skipped = skipped;
    summary.end = end;
    summary.seconds = seconds;
    return summary;
}

}  // namespace quillon::test
