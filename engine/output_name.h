#pragma once

#include <functional>
#include <string>

#include "paths.h"
#include "window.h"

namespace quillon {

using FileExistsFn = std::function<bool(const std::string&)>;

// Highest number tried after the plain name is taken.
inline constexpr int kMaxOutputNumber = 100000;

// The output path for source in folder: the source's file name with ".wmv"
// (AviToWmv) or ".avi" (WmvToAvi) in place of its last extension; when that
// file exists, name-1, name-2, ... up to name-100000. Empty when all are taken.
// Only files count as taken (fileExists decides); the name is not reserved.
std::string MakeOutputFileName(const std::string& source, const std::string& folder,
                               ConvertDirection direction, PathStyle style,
                               const FileExistsFn& fileExists);

}  // namespace quillon
