/*
 * Starts the run_driver executable as a separate process and returns its pid at once, leaving the
 * caller to wait for it.
 */
#include "run_driver.h"

#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace quillon::test {

pid_t StartRunDriver(const std::string& programFolder, const std::string& outputFolder,
                     const std::vector<std::string>& sources, bool keepList) {
    std::vector<std::string> arguments = {QUILLON_RUN_DRIVER};
    if (keepList) arguments.push_back("--keep-list");
    arguments.push_back(programFolder);
    arguments.push_back(outputFolder);
    arguments.insert(arguments.end(), sources.begin(), sources.end());
    // These pointers lead into the strings of arguments, so that vector must not change from here
    // on.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

}  // namespace quillon::test
