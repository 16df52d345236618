#pragma once

// The engine works on absolute paths; the command line takes them relative
// to the current folder as well.

#include <string>

namespace quillon::cli {

// path made absolute against currentFolder (itself absolute), in UTF-8 with
// the platform's separators. "." components are dropped; ".." ones are kept,
// since a symbolic link before them makes them mean something else than the
// text says. An absolute path comes back as it was, but for those two
// points. On Windows "\dir" takes currentFolder's drive and "C:dir" is
// joined to currentFolder when that is on drive C:; a share
// (\\server\share\...) stays as it is.
std::string AbsolutePath(const std::string& path, const std::string& currentFolder);

}  // namespace quillon::cli
