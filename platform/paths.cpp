/*
 * Splits and joins paths purely as text, without touching the disk, by the delimiter rules of the
 * style passed in. FileNamePart and DirectoryWithSeparator cut at the same last delimiter, so the
 * folder with its separator followed by the name gives back the path. FolderPart then trims the
 * result of DirectoryWithSeparator.
 */
#include "paths.h"

namespace quillon {

namespace {

constexpr char Separator(PathStyle style) {
    return style == PathStyle::Windows ? '\\' : '/';
}

// Index of the last delimiter, or npos.
std::size_t LastDelimiter(std::string_view path, PathStyle style) {
    // i stays one past the index it tests, so the unsigned counter ends at 0 without wrapping and
    // an empty path yields npos.
    for (std::size_t i = path.size(); i > 0; --i) {
        if (IsPathDelimiter(path[i - 1], style)) return i - 1;
    }
    return std::string_view::npos;
}

}  // namespace

bool IsPathDelimiter(char c, PathStyle style) {
    return style == PathStyle::Windows ? (c == '\\' || c == ':') : c == '/';
}

bool IsAbsolutePath(std::string_view path, PathStyle style) {
    if (style == PathStyle::Posix) return !path.empty() && path.front() == '/';
    // C:a.avi has no backslash at index 2, so it counts as relative.
    const bool drive = path.size() >= 3 && path[1] == ':' && path[2] == '\\';
    const bool unc = path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
    return drive || unc;
}

std::string FileNamePart(std::string_view path, PathStyle style) {
    const std::size_t last = LastDelimiter(path, style);
    return std::string(last == std::string_view::npos ? path : path.substr(last + 1));
}

std::string DirectoryWithSeparator(std::string_view path, PathStyle style) {
    const std::size_t last = LastDelimiter(path, style);
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string FolderPart(std::string_view path, PathStyle style) {
    std::string folder = DirectoryWithSeparator(path, style);
    const std::size_t n = folder.size();
    // Keep the separator of a root: the first character, or one right after
    // another delimiter (C:\ and the \\ of a UNC name).
    if (n >= 2 && folder[n - 1] == Separator(style) && !IsPathDelimiter(folder[n - 2], style)) {
        // For C:a.avi the folder C: stays whole, since it ends in a colon and not in the
        // separator.
        folder.pop_back();
    }
    return folder;
}

std::string ChangeFileExt(std::string_view name, std::string_view extension, PathStyle style) {
    std::size_t cut = name.size();
    for (std::size_t i = name.size(); i > 0; --i) {
        const char c = name[i - 1];
        if (c == '.') {
            cut = i - 1;
            break;
        }
        // A dot in a folder name is no extension: in a.b/clip the scan meets the slash first, cut
        // stays at the full length, and the suffix is simply appended.
        if (IsPathDelimiter(c, style)) break;
    }
    std::string result(name.substr(0, cut));
    result += extension;
    return result;
}

std::string JoinPath(std::string_view folder, std::string_view name, PathStyle style) {
    std::string result(folder);
    // An empty folder gets the separator too, so it turns a.avi into /a.avi in POSIX style.
    if (result.empty() || result.back() != Separator(style)) result += Separator(style);
    result += name;
    return result;
}

}  // namespace quillon
