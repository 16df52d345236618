/*
 * Turns raw job progress into the numbers and words that a batch display needs. Each function
 * depends on its arguments alone: the byte count feeds the time estimate, whose seconds become
 * text inside the label. A separate check weighs the last position reached against a duration.
 */
#include "batch_progress.h"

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
    // Written as !(x > 0) so that NaN is refused along with zero and negatives, before either
    // value divides.
    if (!(bytesDone > 0) || !(elapsedSeconds > 0)) return std::nullopt;
    const double rate = bytesDone / elapsedSeconds;
    const double left = (static_cast<double>(totalBytes) - bytesDone) / rate;
    return std::max(left, 0.0);
}

std::string TimeLeftText(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about
    // "about " + std::to_string(n).
    std::string text = "about ";
    if (seconds < 60) {
        const long rounded = std::max(5L, static_cast<long>(std::ceil(seconds / 5)) * 5);
        // 56 s rounds up to 60, which is not shown as seconds: it falls through and reads as 1
        // min.
        if (rounded < 60) {
            text += std::to_string(rounded);
            text += " s left";
            return text;
        }
    }
    const long minutes = std::max(1L, std::lround(seconds / 60));
    if (minutes < 60) {
        text += std::to_string(minutes);
        text += " min left";
        return text;
    }
    // Rounds to whole 5 minutes: 5400 s gives 90, shown as 1 h 30 min. This point is reached from
    // 3570 s up, where the total is at least 60, so the hours are never 0.
    const long total = std::lround(seconds / 300) * 5;
    text += std::to_string(total / 60);
    text += " h";
    if (total % 60 != 0) {
        text += ' ';
        text += std::to_string(total % 60);
        text += " min";
    }
    text += " left";
    return text;
}

std::string BatchLabelText(const std::vector<int>& positions, int count,
                           std::optional<double> secondsLeft) {
    std::string text;
    for (const int position : positions) {
        if (!text.empty()) text += ", ";
        text += std::to_string(position);
    }
    text += " of " + std::to_string(count);
    // U+00B7 MIDDLE DOT, in UTF-8.
    if (secondsLeft) text += " \xC2\xB7 " + TimeLeftText(*secondsLeft);
    return text;
}

bool OutputClearlyShort(double lastPositionSeconds, double durationSeconds) {
    if (!(durationSeconds > 0)) return false;
    const double missing = durationSeconds - lastPositionSeconds;
    // Both limits must be passed: below 20 s of duration the 1 s limit rules, above it the 5
    // percent.
    return missing > 0.05 * durationSeconds && missing > 1.0;
}

}  // namespace quillon
