#pragma once

// The videos of a folder with its subfolders (Add Folder with Subfolders,
// quillon-cli -r): each with its place below the folder, so that a run
// writes its output to the same place under the output folder. A link to a
// folder is followed, and a folder reached twice (a loop of links, or two
// links to one folder) is listed once, the first time it is reached.

#include <string>
#include <vector>

#include "paths.h"

namespace quillon {

struct TreeVideo {
    std::string path;   // the folder as given joined with the names below it
    std::string place;  // "a/b" (the system's separators); empty directly inside
};

// The videos of the tree under folder that have one of extensions, in
// path order byte by byte. Empty when folder cannot be read; error (when
// given) then says why. A subfolder that cannot be read is left out and
// its reason goes to problems (when given).
std::vector<TreeVideo> VideoFilesInTree(const std::string& folder,
                                        const std::vector<std::string>& extensions,
                                        std::string* error = nullptr,
                                        std::vector<std::string>* problems = nullptr);

// The place of path below root ("a/b" for ROOT/a/b/x.avi; empty directly
// inside root or when path is not under it).
std::string PlaceBelow(const std::string& root, const std::string& path,
                       PathStyle style = kNativePathStyle);

}  // namespace quillon
