#pragma once

// quillon-cli --summarize: one report of a batch that ran as many
// quillon-cli --json runs (array tasks, hosts, runs resumed after a stop),
// read back from their JSON Lines logs.
//
// Each source counts once, whatever number of runs saw it. Once any run made
// its output (converted or warned), it counts as made: a later run that
// skipped it (--on-exists skip), stopped before it or even failed on it
// leaves that output where it is. Otherwise its last outcome counts, the
// later log on the command line being the later one, and within a log the
// later line. A log read as far as it goes: a broken line (a task killed
// while it wrote) is left out with a warning naming the file and line; a
// video whose start is logged but not its end counts as stopped.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli_options.h"

namespace quillon::cli {

struct FailedSource {
    std::string source;
    std::string reason;
};

struct BatchReport {
    int converted = 0;
    int warned = 0;
    int failed = 0;
    int skipped = 0;
    int stopped = 0;
    int notAdded = 0;    // paths no run could add (missing, not a video of its direction)
    double seconds = 0;  // the runs' own durations (their summary lines), added up
    int logs = 0;
    std::vector<FailedSource> failures;  // in the order the sources first appeared
    std::vector<std::string> warnings;   // "LOG:LINE: what is wrong", one line each
};

// Reads the logs, each named (for the warnings) and with its whole text, in
// the order given.
class BatchSummary {
public:
    void AddLog(std::string_view name, std::string_view text);
    BatchReport Report() const;

private:
    struct Source {
        std::string status;  // "converted", "warned", "failed", "skipped", "stopped",
                             // "not_added"
        std::string reason;
        bool made = false;
    };
    void Outcome(const std::string& source, const std::string& status, const std::string& reason);

    std::vector<std::string> order_;                      // sources as first seen
    std::vector<Source> sources_;                         // parallel to order_
    std::unordered_map<std::string, std::size_t> index_;  // source -> its place in order_
    std::vector<std::string> warnings_;
    double seconds_ = 0;
    int logs_ = 0;
};

// What --summarize prints: the totals on one line, then "failed: SOURCE:
// REASON" for each failed source.
std::string ReportText(const BatchReport& report);

// What --summarize --failed-only prints: each failed source ending in "\n",
// or in a NUL byte when nul. A name holding a line break cannot go in a
// line list, nor one holding a NUL byte in either: each is left out, with a
// line in warnings.
std::string FailedListText(const BatchReport& report, bool nul, std::vector<std::string>& warnings);

// One line of a log as a JSON object's members whose values are strings,
// numbers or null ("" for null; a number as it was written). Nothing when
// the line is not one JSON object.
struct JsonMember {
    std::string key;
    enum class Kind { String, Number, Null, Other } kind = Kind::Other;
    std::string value;
};
bool ParseJsonObjectLine(std::string_view line, std::vector<JsonMember>& members);

// Runs --summarize over options.paths (the logs): prints the report (or the
// failed list) and the warnings. Exit status: 0, 1 when a source failed, 2
// when a log cannot be read (the others are still reported).
int RunSummarize(const CliOptions& options);

}  // namespace quillon::cli
