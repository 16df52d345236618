// Fuzz target: --summarize's reader of JSON Lines logs, which reads what
// killed tasks, full disks and other programs left behind.
//
// Input: split at the first byte 0xFF (never in UTF-8 text, and so never in
// a log quillon-cli wrote) into two logs, read in that order. The report
// must count each source once, keep its lines whole, and list exactly the
// failed sources; a string the JSON writer made must read back unchanged.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "json_text.h"
#include "summarize.h"

namespace {

using quillon::cli::BatchReport;

void CheckReport(std::string_view first, std::string_view second) {
    quillon::cli::BatchSummary summary;
    summary.AddLog("first.jsonl", first);
    summary.AddLog("second.jsonl", second);
    const BatchReport report = summary.Report();
    FUZZ_CHECK(report.logs == 2);
    FUZZ_CHECK(report.converted >= 0 && report.warned >= 0 && report.failed >= 0 &&
               report.skipped >= 0 && report.stopped >= 0);
    FUZZ_CHECK(static_cast<std::size_t>(report.failed) == report.failures.size());
    // Each source once: no failure listed twice.
    for (std::size_t i = 0; i < report.failures.size(); ++i) {
        for (std::size_t k = i + 1; k < report.failures.size(); ++k) {
            FUZZ_CHECK(report.failures[i].source != report.failures[k].source);
        }
    }
    // A warning is one line that names the log.
    for (const std::string& warning : report.warnings) {
        FUZZ_CHECK(warning.find('\n') == std::string::npos);
        FUZZ_CHECK(warning.rfind("first.jsonl:", 0) == 0 || warning.rfind("second.jsonl:", 0) == 0);
    }
    // The report: the totals line, then one line per failure, reasons kept on theirs.
    const std::string text = quillon::cli::ReportText(report);
    FUZZ_CHECK(!text.empty() && text.back() == '\n');
    std::vector<std::string> warnings;
    const std::string nulList = quillon::cli::FailedListText(report, true, warnings);
    std::size_t ends = 0;
    for (const char c : nulList) ends += c == '\0' ? 1 : 0;
    std::size_t withNul = 0;
    for (const auto& failed : report.failures) {
        withNul += failed.source.find('\0') != std::string::npos ? 1 : 0;
    }
    FUZZ_CHECK(ends + withNul == report.failures.size());
    const std::string lineList = quillon::cli::FailedListText(report, false, warnings);
    for (const auto& failed : report.failures) {
        if (failed.source.find_first_of(std::string_view("\0\r\n", 3)) == std::string::npos) {
            FUZZ_CHECK(lineList.find(failed.source + "\n") != std::string::npos);
        }
    }
}

// The writer's string reads back as itself (when it was UTF-8 to begin
// with: the writer replaces other bytes).
void CheckRoundTrip(std::string_view bytes) {
    std::vector<quillon::cli::JsonMember> members;
    const std::string line = quillon::cli::JsonObject().String("source", bytes).Text();
    FUZZ_CHECK(quillon::cli::ParseJsonObjectLine(line, members));
    FUZZ_CHECK(members.size() == 1 && members[0].key == "source");
    FUZZ_CHECK(quillon::cli::JsonString(bytes) == quillon::cli::JsonString(members[0].value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\xFF');
    const std::string_view first = input.substr(0, split);
    const std::string_view second =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
    CheckReport(first, second);
    CheckRoundTrip(input);
    return 0;
}
