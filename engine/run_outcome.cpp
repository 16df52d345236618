/*
 * Turns row states, durations and the counts of a run into short English texts, keeping no state
 * of its own.
 */
#include "run_outcome.h"

#include <cmath>
#include <cstdint>

namespace quillon {

const char* StateName(RowState state) {
    switch (state) {
        case RowState::Waiting:
            return "waiting";
        case RowState::Converting:
            return "converting";
        case RowState::Done:
            return "converted";
        case RowState::Warned:
            return "warned";
        case RowState::Failed:
            return "failed";
        case RowState::Stopped:
            return "stopped";
        case RowState::Skipped:
            return "skipped";
    }
    // Reached only by a value that no case names.
    return "waiting";
}

std::string ElapsedText(double seconds) {
    // NaN, infinity and negative times become 0, since converting NaN or infinity to an integer is
    // undefined. Fractions are cut off: 59.9 gives "59 s".
    const auto whole =
        std::isfinite(seconds) && seconds > 0 ? static_cast<std::int64_t>(seconds) : 0;
    if (whole < 60) return std::to_string(whole) + " s";
    if (whole < 3600) {
        // A rest of zero is left out: 125 gives "2 min 5 s", 120 only "2 min".
        const std::int64_t rest = whole % 60;
        return std::to_string(whole / 60) + " min" +
               (rest == 0 ? std::string() : " " + std::to_string(rest) + " s");
    }
    // From an hour on the seconds are dropped: 3725 gives "1 h 2 min".
    const std::int64_t minutes = (whole % 3600) / 60;
    return std::to_string(whole / 3600) + " h" +
           (minutes == 0 ? std::string() : " " + std::to_string(minutes) + " min");
}

std::string SummaryText(const RunSummary& summary) {
    // U+00B7 MIDDLE DOT, as in the batch label during the run.
    const std::string separator = " \u00b7 ";
    // Warned rows are counted here and named again as "short": 3 converted and 1 warned give "4
    // converted" and then "1 short", so the parts may add up to more than the rows.
    std::string text = std::to_string(summary.converted + summary.warned) + " converted";
    const auto part = [&](int count, const char* words) {
        if (count > 0) text += separator + std::to_string(count) + " " + words;
    };
    part(summary.warned, "short");
    part(summary.failed, "failed");
    part(summary.stopped, "stopped");
    part(summary.skipped, "skipped");
    return text + separator + ElapsedText(summary.seconds);
}

std::string FailuresText(const RunSummary& summary) {
    const int converted = summary.converted + summary.warned;
    // Only exactly one is singular; zero reads "0 videos".
    return std::to_string(converted) + (converted == 1 ? " video" : " videos") + " converted, " +
           std::to_string(summary.failed) +
           " failed.\r\nEncoder Output on a failed row says why it failed.";
}

}  // namespace quillon
