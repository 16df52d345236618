#include "list/video_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "os_error.h"
#include "paths.h"

namespace quillon {

namespace fs = std::filesystem;

namespace {

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

bool HasVideoExtension(const std::string& name, const std::vector<std::string>& extensions) {
    const std::size_t dot = name.rfind('.');
    // A name that is only an extension (".avi") is a hidden file, not a video.
    if (dot == std::string::npos || dot == 0) return false;
    std::string extension = name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), AsciiLower);
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

std::vector<std::string> VideoFilesInFolder(const std::string& folder,
                                            const std::vector<std::string>& extensions,
                                            std::string* error) {
    std::vector<std::string> paths;
    std::error_code listError;
    fs::directory_iterator entries(fs::path(std::u8string(folder.begin(), folder.end())),
                                   listError);
    for (; !listError && entries != fs::directory_iterator(); entries.increment(listError)) {
        const fs::directory_entry& entry = *entries;
        std::error_code statusError;
        if (!entry.is_regular_file(statusError) || statusError) continue;
        const std::string name = Utf8(entry.path().filename());
        if (!HasVideoExtension(name, extensions)) continue;
        // The folder as given, so that the rows read like paths chosen in the dialog.
        paths.push_back(JoinPath(folder, name, kNativePathStyle));
    }
    if (listError) {
        if (error != nullptr) *error = OsErrorText(listError);
        return {};
    }
    // Every path starts with the same folder, so they sort as their names
    // do; a folder of many thousands is not held twice to sort it.
    std::sort(paths.begin(), paths.end());
    return paths;
}

}  // namespace quillon
