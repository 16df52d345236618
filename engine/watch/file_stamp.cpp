/*
 * Asks the file system for a path's type, size and last write time, one after the other, and packs
 * the last two into a stamp.
 */
#include "watch/file_stamp.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace quillon {

namespace fs = std::filesystem;

std::optional<FileStamp> ReadFileStamp(const std::string& path) {
    const fs::path file(std::u8string(path.begin(), path.end()));
    std::error_code error;
    // A folder, a missing file or a failed query gives no stamp, not an error.
    if (!fs::is_regular_file(file, error) || error) return std::nullopt;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error) return std::nullopt;
    const fs::file_time_type modified = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    FileStamp stamp;
    stamp.size = static_cast<std::uint64_t>(size);
    stamp.modified = static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count());
    return stamp;
}

}  // namespace quillon
