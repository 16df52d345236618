#pragma once

// The engine works on absolute paths; the command line takes them relative
// to the current folder as well.

#include <string>

namespace quillon::cli {

// path made absolute against currentFolder (itself absolute), in UTF-8 with
// the platform's separators, and normalised: "." components are dropped, and
// ".." ones are resolved as the system resolves them: the folder they lead
// to is asked of the file system, since a symbolic link before them makes
// them mean something else than the text says ("link/.." is the parent of
// the link's target). Where that folder cannot be found, the ".." stay, so
// that the system's own refusal names the path as given. (Windows takes
// ".." off the text before it looks at the disk, and so does this there.) An absolute path
// comes back as it was, but for those points. On Windows "\dir" takes currentFolder's drive and
// "C:dir" is joined to currentFolder when that is on drive C:; a share
// (\\server\share\...) stays as it is.
std::string AbsolutePath(const std::string& path, const std::string& currentFolder);

}  // namespace quillon::cli
