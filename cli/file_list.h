#pragma once

// The list of paths that --files-from reads: a file's text (or standard
// input's) split into paths, as find, ls or an editor writes them.

#include <string>
#include <string_view>
#include <vector>

namespace quillon::cli {

enum class ListSeparator {
    Line,  // one path a line; a trailing "\r" is dropped (a list made on Windows)
    Nul,   // paths end with a NUL byte (find -print0); newlines belong to names
};

// The paths of text, in order. Empty entries are skipped (a blank line, the
// end after a last separator). A UTF-8 byte order mark at the start of a
// line list is dropped: Windows editors put one there.
std::vector<std::string> SplitFileList(std::string_view text, ListSeparator separator);

}  // namespace quillon::cli
