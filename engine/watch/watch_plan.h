#pragma once

// The decisions a watch of the engine takes before it touches anything:
// what of the output folder the watch must leave alone, where the record
// of a watched folder's converted videos is kept, and where a ready
// video's output goes.

#include <string>

#include "paths.h"

namespace quillon {

// The part of the watched tree that holds outputs and is never a source:
// the output folder when it lies inside the watched folder; nothing
// otherwise (an output folder that is the watched folder itself holds
// outputs of the other type only, and one outside it is never watched).
std::string ExcludedOutputFolder(const std::string& watched, const std::string& output,
                                 PathStyle style = kNativePathStyle);

// The name of the file, in the user's state folder, that records what the
// watch of folder converted: one a folder, so that two watches (a window's
// and a service's) of different folders never write one file.
// "watched-" + 16 hex digits of the folder's path + ".seen".
std::string SeenRecordName(const std::string& folder);

// folder without the separators it ends in (but a root keeps its own).
std::string WithoutTrailingSeparator(std::string folder, PathStyle style = kNativePathStyle);

}  // namespace quillon
