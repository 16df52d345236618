#include "absolute_path.h"

#include "paths.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace quillon::cli {

namespace fs = std::filesystem;

namespace {

fs::path PathOf(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Of(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// path with its ".." steps taken on the disk: everything up to the last of
// them becomes the folder it names (links resolved), the rest stays as given.
fs::path WithoutParentSteps(fs::path path) {
    std::size_t parts = 0, lastParent = 0;
    for (const fs::path& part : path.relative_path()) {
        ++parts;
        if (part == "..") lastParent = parts;
    }
    if (lastParent == 0) return path;
    fs::path head = path.root_path(), tail;
    std::size_t at = 0;
    for (const fs::path& part : path.relative_path()) {
        (++at <= lastParent ? head : tail) /= part;
    }
    std::error_code error;
    const fs::path folder = fs::canonical(head, error);
    if (error) return path;
    return tail.empty() ? folder : folder / tail;
}

}  // namespace

std::string AbsolutePath(const std::string& path, const std::string& currentFolder) {
    fs::path given = PathOf(path);
    given.make_preferred();
    // A share (\\server\share\...) is absolute, though the C++ library of
    // MinGW takes it for a root directory on the current drive.
    if (!given.is_absolute() && IsAbsolutePath(Utf8Of(given), kNativePathStyle)) {
        return Utf8Of(given);
    }
    // "/" joins by the rules of the platform: an absolute path replaces the
    // folder, a root directory keeps only its drive.
    const fs::path joined = given.is_absolute() ? given : PathOf(currentFolder) / given;
    fs::path result = joined.root_path();
    for (const fs::path& part : joined.relative_path()) {
        // An empty part is what a path ending in a separator gives last.
        if (part.empty() || part == ".") continue;
        result /= part;
    }
    result = WithoutParentSteps(std::move(result));
    if (!result.is_absolute()) {
        // "D:dir" while the current folder is on another drive: only the
        // system knows that drive's current folder.
        std::error_code error;
        fs::path asked = fs::absolute(result, error);
        if (!error) result = std::move(asked);
    }
    return Utf8Of(result.make_preferred());
}

}  // namespace quillon::cli
