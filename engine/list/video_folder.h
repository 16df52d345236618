#pragma once

// The videos of a folder, for adding a whole folder at once (a dropped folder
// or Add Folder): the files directly inside it whose extension is one of the
// video types of the direction in force (its profile's input extensions,
// choices/direction.h).

#include <string>
#include <vector>

namespace quillon {

// Whether name ends in "." followed by one of extensions. Letter case is
// ignored (ASCII): cameras and Windows tools write "CLIP.AVI", and a user who
// drops such a folder on Linux expects those files too.
bool HasVideoExtension(const std::string& name, const std::vector<std::string>& extensions);

// Full paths of the files directly inside folder (no sub-folders, no
// directories; a link counts by its target) that have one of extensions,
// sorted by file name byte by byte so the order is the same on every system.
// Empty when folder cannot be read; error (when given) then says why.
std::vector<std::string> VideoFilesInFolder(const std::string& folder,
                                            const std::vector<std::string>& extensions,
                                            std::string* error = nullptr);

}  // namespace quillon
