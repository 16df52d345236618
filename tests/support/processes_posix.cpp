/*
 * Finds processes by scanning /proc and comparing each whole argument in cmdline, where arguments
 * are separated by NUL bytes. Both public functions run this scan anew on each call, so their
 * answer is a snapshot.
 */
#include "processes_posix.h"

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace quillon::test {

namespace {

// The processes with argument among their arguments.
std::vector<pid_t> ProcessesWithArgument(const std::string& argument) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        // A process may have ended since the folder was listed, and some entries have no cmdline.
        if (!in) continue;
        const std::string line{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        std::size_t start = 0;
        while (start < line.size()) {
            const std::size_t end = line.find('\0', start);
            // Without a closing NUL, end is npos and the oversized length is cut at the line's
            // end.
            if (line.compare(start, end - start, argument) == 0) {
                // A zombie keeps no arguments; one that shows them still runs.
                const std::string name = entry.path().filename().string();
                // Skips entries such as "self", which would show the test's own process again.
                if (name.find_first_not_of("0123456789") == std::string::npos) {
                    found.push_back(static_cast<pid_t>(std::stol(name)));
                }
                break;
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    return found;
}

}  // namespace

bool ProcessWithArgumentRuns(const std::string& argument) {
    return !ProcessesWithArgument(argument).empty();
}

void KillProcessesWithArgument(const std::string& argument) {
    for (const pid_t pid : ProcessesWithArgument(argument)) ::kill(pid, SIGKILL);
}

}  // namespace quillon::test
