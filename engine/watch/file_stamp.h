#pragma once

// What tells one version of a file from another without reading it: its
// size and its modification time. A file replaced under the same name, or
// still being written, shows a different stamp.

#include <cstdint>
#include <optional>
#include <string>

namespace quillon {

struct FileStamp {
    std::uint64_t size = 0;
    // The modification time in nanoseconds of the file system's clock
    // (whatever its epoch: stamps are only compared with each other).
    std::int64_t modified = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of the regular file at path (a link counts by its target);
// nothing when there is none or it cannot be read.
std::optional<FileStamp> ReadFileStamp(const std::string& path);

}  // namespace quillon
