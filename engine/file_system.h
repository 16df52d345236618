#pragma once

// The few file-system questions the engine asks, on UTF-8 path strings.

#include <cstdint>
#include <optional>
#include <string>

namespace quillon {

// An existing file (a symbolic link counts by its target); a directory is not a file.
bool FileExists(const std::string& path);

bool DirectoryExists(const std::string& path);

// Size of whatever entry the path names (0 for a directory); nullopt when there is none.
std::optional<std::uint64_t> EntrySize(const std::string& path);

// Size of a file; nullopt when it cannot be read.
std::optional<std::uint64_t> FileSize(const std::string& path);

// Deletes a file (never a directory); returns false when it could not.
bool RemoveFile(const std::string& path);

// A regular file (a symbolic link counts by its target): what a job converts.
// Not a directory, a named pipe or a device, which an encoder would read
// without end or not at all.
bool IsRegularFile(const std::string& path);

// Whether a name may not be given to a new file: any directory entry has it
// (a file, a directory, a symbolic link, dangling or not), or it cannot be
// looked up for any reason other than "not found" (too long, no permission).
bool NameTaken(const std::string& path);

// The outcome of making or renaming a file without replacing anything.
enum class NewNameResult { Done, Taken, Failed };
struct NewName {
    NewNameResult result = NewNameResult::Failed;
    std::string error;  // why it failed, for the log
};

// Creates path as a new, empty file; Taken when any entry has that name.
NewName CreateNewFile(const std::string& path);

// Gives the file from the name to, atomically and never over an existing entry.
NewName RenameNoReplace(const std::string& from, const std::string& to);

// First executable called name in the folders of searchPath (the PATH
// variable's syntax); empty when there is none.
std::string FindOnSearchPath(const std::string& name, const std::string& searchPath);

}  // namespace quillon
