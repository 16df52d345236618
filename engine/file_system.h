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

// First executable called name in the folders of searchPath (the PATH
// variable's syntax); empty when there is none.
std::string FindOnSearchPath(const std::string& name, const std::string& searchPath);

}  // namespace quillon
