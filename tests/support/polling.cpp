#include "polling.h"

#include <filesystem>

namespace quillon::test {

bool WaitForFile(const std::string& path) {
    return PollUntil([&] {
        std::error_code error;
        return std::filesystem::exists(path, error);
    });
}

}  // namespace quillon::test
