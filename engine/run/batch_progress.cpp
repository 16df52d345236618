/*
 * Measures a run in bytes of source, estimates the time left from the average rate so far, and
 * tests whether an output ends too early.
 */
#include "run/batch_progress.h"

#include <algorithm>
#include <cmath>

namespace quillon {

double BytesDone(std::uint64_t finishedBytes, const std::vector<RunningJob>& running) {
    double done = static_cast<double>(finishedBytes);
    for (const RunningJob& job : running) {
        done += static_cast<double>(job.sourceBytes) * std::clamp(job.percent, 0, 100) / 100.0;
    }
    return done;
}

std::optional<double> SecondsLeft(std::uint64_t totalBytes, double bytesDone,
                                  double elapsedSeconds) {
    // Written as !(x > 0) so that a NaN gives no estimate either.
    if (!(bytesDone > 0) || !(elapsedSeconds > 0)) return std::nullopt;
    const double rate = bytesDone / elapsedSeconds;
    // 100 of 400 bytes in 10 s makes 10 bytes/s, so 30 s are left.
    const double left = (static_cast<double>(totalBytes) - bytesDone) / rate;
    return std::max(left, 0.0);
}

bool OutputClearlyShort(double lastPositionSeconds, double durationSeconds) {
    if (!(durationSeconds > 0)) return false;
    const double missing = durationSeconds - lastPositionSeconds;
    return missing > 0.05 * durationSeconds && missing > 1.0;
}

}  // namespace quillon
