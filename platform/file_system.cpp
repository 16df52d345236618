/*
 * Answers what lies at a UTF-8 path, deletes single files, looks a program up in a search path,
 * and moves ownership of an open file handle. Paths go through one UTF-8 conversion before they
 * reach std::filesystem, except that outside Windows the entry reader hands the bytes straight to
 * stat. Failures come back as values: false, an empty optional, an empty string or an error text.
 * Apart from the handle, no state is kept between calls, so an answer holds only for the moment it
 * was asked.
 */
#include "file_system.h"

#include "os_error.h"

#ifndef _WIN32
#include <sys/stat.h>

#include <cerrno>
#endif

#include <filesystem>
#include <string_view>
#include <utility>

namespace quillon {

namespace fs = std::filesystem;

namespace {

// Our strings are UTF-8; say so, so that Windows does not read them in the ANSI code page.
fs::path ToPath(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

#ifdef _WIN32
constexpr char kListSeparator = ';';
#else
constexpr char kListSeparator = ':';
#endif

}  // namespace

// Looser than IsRegularFile: a device or a pipe counts too. Links are followed, so a link whose
// target is gone gives false.
bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    const fs::file_status status = fs::status(ToPath(path), error);
    return !error && fs::exists(status) && !fs::is_directory(status);
}

bool DirectoryExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    return fs::is_directory(ToPath(path), error);
}

std::optional<std::uint64_t> EntrySize(const std::string& path) {
    return ReadEntry(path).size;
}

EntryInfo ReadEntry(const std::string& path) {
    EntryInfo info;
    if (path.empty()) {
        info.notFound = true;
        info.error = "no path";
        return info;
    }
#ifndef _WIN32
    // One call for the type and the size: adding a folder reads every video's.
    struct stat entry {};
    if (::stat(path.c_str(), &entry) != 0) {
        const std::error_code failure(errno, std::generic_category());
        // Only a missing entry sets notFound; a refused permission, for one, leaves it false and
        // is told by the error text alone.
        info.notFound = failure == std::errc::no_such_file_or_directory;
        info.error = OsErrorText(failure);
        return info;
    }
    info.regularFile = S_ISREG(entry.st_mode);
    // A folder or device gets size 0, so EntrySize tells it from a failed read, which returns
    // before any size is set.
    info.size = info.regularFile ? static_cast<std::uint64_t>(entry.st_size) : 0;
    return info;
#else
    std::error_code error;
    const fs::file_status status = fs::status(ToPath(path), error);
    if (error || !fs::exists(status)) {
        // A missing entry may come with or without an error code, so both count as not found.
        info.notFound = !error || error == std::errc::no_such_file_or_directory;
        info.error = error ? OsErrorText(error) : "not found";
        return info;
    }
    info.regularFile = fs::is_regular_file(status);
    if (!info.regularFile) {
        info.size = 0;
        return info;
    }
    const std::uintmax_t size = fs::file_size(ToPath(path), error);
    if (error) {
        info.error = OsErrorText(error);
        return info;
    }
    info.size = static_cast<std::uint64_t>(size);
    return info;
#endif
}

std::optional<std::uint64_t> FileSize(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(ToPath(path), error);
    // On failure file_size returns the largest uintmax_t, so the error must be tested before the
    // value is used.
    if (error) return std::nullopt;
    return static_cast<std::uint64_t>(size);
}

FileOutcome RemoveFile(const std::string& path) {
    std::error_code error;
    const fs::path target = ToPath(path);
    if (path.empty()) return FileOutcome{false, "no path"};
    // fs::remove would take an empty directory too; only files are ours to delete.
    if (fs::is_directory(fs::symlink_status(target, error))) {
        return FileOutcome{false, "a folder has that name"};
    }
    // Removing a name that is not there sets no error, so it counts as success.
    fs::remove(target, error);
    if (error) return FileOutcome{false, OsErrorText(error)};
    return FileOutcome{true, {}};
}

bool IsRegularFile(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    return fs::is_regular_file(ToPath(path), error);
}

// The platform's body opens, flushes and closes the handle; owning it is the same everywhere.
HeldFile::~HeldFile() {
    Close();
}

HeldFile::HeldFile(HeldFile&& other) noexcept : handle_(std::exchange(other.handle_, kNone)) {}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept {
    if (this != &other) {
        // The old handle is closed before it is overwritten, or nothing would own it any more.
        Close();
        handle_ = std::exchange(other.handle_, kNone);
    }
    return *this;
}

// The first match in list order wins; with "/usr/bin::bin" on Posix only /usr/bin is looked in.
std::string FindOnSearchPath(const std::string& name, const std::string& searchPath) {
    std::string_view rest = searchPath;
    while (true) {
        const std::size_t end = rest.find(kListSeparator);
        const std::string_view folder = rest.substr(0, end);
        // Empty and relative entries name folders below the current one, which
        // we never search: the encoder must not come from wherever the user is.
        const fs::path directory = ToPath(std::string(folder));
        if (directory.is_absolute()) {
            const fs::path candidate = directory / ToPath(name);
            std::error_code error;
            const fs::file_status status = fs::status(candidate, error);
            if (!error && fs::is_regular_file(status) &&
                (status.permissions() & (fs::perms::owner_exec | fs::perms::group_exec |
                                         fs::perms::others_exec)) != fs::perms::none) {
                const std::u8string text = candidate.u8string();
                return std::string(text.begin(), text.end());
            }
        }
        // Must come before the cut: npos + 1 wraps to 0, which would remove nothing and repeat the
        // last entry forever.
        if (end == std::string_view::npos) return std::string();
        rest.remove_prefix(end + 1);
    }
}

}  // namespace quillon
