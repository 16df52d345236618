/*
 * Finds the videos of a folder tree and works out where each one sits below the starting folder.
 * The walk keeps a stack of folders still to read, each carrying its path and its place, so a
 * video takes its place straight from the folder it was found in. PlaceBelow gets the same kind of
 * place from two path strings alone, without touching the disk.
 */
#include "list/video_tree.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "list/video_folder.h"
#include "os_error.h"
#include "paths.h"

namespace quillon {

namespace fs = std::filesystem;

namespace {

// The bytes go through a u8string because fs::path reads a plain std::string in the system's
// narrow encoding, which on Windows need not be UTF-8.
fs::path ToPath(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

// Works on the text alone, so root and path must be spelled alike. Root "/v/" becomes "/v"; for
// "/v/a/b/x.avi" the rest is "a/b/x.avi", the name "x.avi" comes off and "a/b" is left.
std::string PlaceBelow(const std::string& root, const std::string& path, PathStyle style) {
    std::string folder = root;
    // Its separators go, but a root's own ("/", "C:\\") stays.
    while (folder.size() > 1 && IsPathDelimiter(folder.back(), style) && folder.back() != ':' &&
           !IsPathDelimiter(folder[folder.size() - 2], style)) {
        folder.pop_back();
    }
    if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0) return {};
    std::size_t start = folder.size();
    if (!IsPathDelimiter(folder.back(), style)) {
        // Keeps "/video2/x.avi" from passing as a file below "/video".
        if (!IsPathDelimiter(path[start], style)) return {};
        ++start;
    }
    const std::string below = path.substr(start);
    const std::string name = FileNamePart(below, style);
    if (name.size() == below.size()) return {};
    std::string place = below.substr(0, below.size() - name.size());
    while (!place.empty() && IsPathDelimiter(place.back(), style)) place.pop_back();
    return place;
}

std::vector<TreeVideo> VideoFilesInTree(const std::string& folder,
                                        const std::vector<std::string>& extensions,
                                        std::string* error, std::vector<std::string>* problems) {
    std::vector<TreeVideo> videos;
    // Each folder by what it is, not by the way that reached it: a loop of
    // links ends the second time round.
    std::set<fs::path> seen;
    struct Pending {
        std::string path;
        std::string place;
    };
    std::vector<Pending> folders{{folder, {}}};
    bool first = true;
    while (!folders.empty()) {
        Pending at = std::move(folders.back());
        folders.pop_back();
        std::error_code failure;
        const fs::path canonical = fs::canonical(ToPath(at.path), failure);
        // A folder whose canonical path fails is not recorded; the listing below is tried all the
        // same and overwrites failure with its own result.
        if (!failure && !seen.insert(canonical).second) continue;
        fs::directory_iterator entries(ToPath(at.path), failure);
        std::vector<Pending> below;
        for (; !failure && entries != fs::directory_iterator(); entries.increment(failure)) {
            const fs::directory_entry& entry = *entries;
            std::error_code statusError;
            const std::string name = Utf8(entry.path().filename());
            // A link counts by its target; a dangling one is nothing.
            if (entry.is_directory(statusError) && !statusError) {
                below.push_back(
                    {JoinPath(at.path, name, kNativePathStyle),
                     at.place.empty() ? name : JoinPath(at.place, name, kNativePathStyle)});
                continue;
            }
            if (!entry.is_regular_file(statusError) || statusError) continue;
            if (!HasVideoExtension(name, extensions)) continue;
            videos.push_back({JoinPath(at.path, name, kNativePathStyle), at.place});
        }
        if (failure) {
            // Only the starting folder's failure ends the call; a subfolder's goes to problems and
            // the walk goes on.
            if (first) {
                if (error != nullptr) *error = OsErrorText(failure);
                return {};
            }
            if (problems != nullptr) {
                problems->push_back("\"" + at.path + "\": " + OsErrorText(failure));
            }
        }
        first = false;
        // Depth first, in name order, so that the first path to reach a
        // folder through links is the same on every run.
        std::sort(below.begin(), below.end(),
                  [](const Pending& a, const Pending& b) { return a.path > b.path; });
        // The sort was descending, so the smallest path is pushed last and popped first: of a, b
        // and c, a and everything under it is read before b.
        for (Pending& next : below) folders.push_back(std::move(next));
    }
    std::sort(videos.begin(), videos.end(),
              [](const TreeVideo& a, const TreeVideo& b) { return a.path < b.path; });
    return videos;
}

}  // namespace quillon
