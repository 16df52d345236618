#pragma once

// Path rules of both platforms, selected by a style so that each can be
// tested anywhere. Windows paths separate with "\" and also end a drive
// prefix with ":" ("C:", "C:\", "\\server\share"); POSIX paths use "/".

#include <string>
#include <string_view>

namespace quillon {

enum class PathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr PathStyle kNativePathStyle = PathStyle::Windows;
#else
inline constexpr PathStyle kNativePathStyle = PathStyle::Posix;
#endif

// True when c ends a path component in this style ("\" or ":" / "/").
bool IsPathDelimiter(char c, PathStyle style);

// True for a path that names its place from a root: "/..." in POSIX style;
// "C:\...", "\\server\..." in Windows style.
bool IsAbsolutePath(std::string_view path, PathStyle style);

// What follows the last delimiter (the whole path when there is none).
std::string FileNamePart(std::string_view path, PathStyle style);

// The path up to and including its last delimiter ("" when there is none).
// Used for the folder of the running executable, which keeps its separator.
std::string DirectoryWithSeparator(std::string_view path, PathStyle style);

// The folder of a file: the path up to its last delimiter, with that last
// separator dropped unless it is the root's (C:\a.avi -> C:\, /a.avi -> /,
// C:\Videos\a.avi -> C:\Videos, \\server\share\a.avi -> \\server\share).
std::string FolderPart(std::string_view path, PathStyle style);

// Replaces the last extension of name with extension (which starts with ".",
// or is any suffix): the name is cut before its last "." unless a delimiter
// follows that dot; then extension is appended.
std::string ChangeFileExt(std::string_view name, std::string_view extension, PathStyle style);

// folder + separator + name, without doubling a separator that folder ends in.
std::string JoinPath(std::string_view folder, std::string_view name, PathStyle style);

}  // namespace quillon
