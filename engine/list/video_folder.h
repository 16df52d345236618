#pragma once

// The videos of a folder, for adding a whole folder at once (a dropped folder
// or Add Folder): the files directly inside it whose extension is one of the
// video types of the direction in force.

#include <string>
#include <vector>

#include "choices/choices.h"

namespace quillon {

// The extensions (without the dot, lower case) that the open dialog offers as
// videos for a direction: "avi", "mp4", "mpeg" for AVI to WMV; "wmv" for WMV to AVI.
std::vector<std::string> VideoExtensions(ConvertDirection direction);

// A filter of the open dialog: what its name says (the front end has the
// words) and the extensions it shows (none: every file).
enum class FilterKind { AviVideos, Mpeg4Videos, Mpeg12Videos, WmvVideos, AllFiles };
struct FileFilter {
    FilterKind kind = FilterKind::AllFiles;
    std::vector<std::string> extensions;
};
// The open dialog's filters for a direction, the one shown first first.
std::vector<FileFilter> OpenDialogFilters(ConvertDirection direction);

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
