/*
 * Polls for a path; a lookup that fails counts as not there yet.
 */
#include "polling.h"

#include <filesystem>

#include "temp_dir.h"

namespace quillon::test {

bool WaitForFile(const std::string& path) {
    return PollUntil([&] {
        std::error_code error;
        return std::filesystem::exists(PathOf(path), error);
    });
}

}  // namespace quillon::test
