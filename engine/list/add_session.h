#pragma once

// An add of many paths that runs in steps. A dropped folder may hold a
// hundred thousand videos: listing and checking them takes long enough that
// a window would freeze if it waited for the whole add, so the engine works
// through the paths a step at a time (ConversionEngine::AddStep), and this
// is where it keeps its place in between.

#include <cstddef>
#include <string>
#include <vector>

#include "run/run_outcome.h"

namespace quillon {

// How the paths of an add were given.
//   Chosen: picked in the open dialog or a folder chooser, or dropped. The
//     user saw what they picked, and a file of any type goes (the dialog's
//     "All Files"); a name typed into the dialog that is not there is no news.
//   Named: named when the program starts (its command line, a file
//     manager's "Open with"), where nobody looked at them first. Only videos
//     of the direction in force are listed, and every path left out (a
//     missing file, a folder without videos, a pipe, a video of the other
//     direction) is refused with its reason.
enum class AddedAs { Chosen, Named };

// What a folder among the paths adds: the videos directly inside it, or
// those of its whole tree, each remembering its place below the folder.
enum class FolderDepth { Flat, Tree };

// Where an add stands: paths (and the videos of listed folders) looked at,
// out of all known so far. A folder counts as its videos once it is listed.
struct AddProgress {
    std::size_t done = 0;
    std::size_t total = 0;
    bool finished = true;
    // A start was asked for during the add: the front end starts it now,
    // as it would have then (asking for the folder first).
    bool startRequested = false;
};

struct AddSession {
    std::vector<std::string> paths;  // as given, in order
    // Whether each path was named (AddedAs::Named); empty while none was.
    std::vector<bool> named;
    // Whether each path's folder adds its tree (FolderDepth::Tree); empty while none does.
    std::vector<bool> tree;
    std::size_t nextPath = 0;
    std::vector<std::string> folderVideos;  // the folder being added, by name
    std::vector<std::string> folderPlaces;  // their places below it (a tree; else empty)
    std::size_t nextVideo = 0;
    bool folderNamed = false;  // FolderName_ is the folder's already
    std::size_t done = 0;
    std::size_t total = 0;
    // The row of the last path that was added or found listed: it is
    // selected when the add ends; -1 keeps the selection as it was.
    int selectRow = -1;
    bool keepResults = false;
    std::vector<AddedPath> results;

    // The row the add will select follows a removal made meanwhile.
    void RowRemoved(int row) {
        if (selectRow == row) {
            selectRow = -1;
        } else if (selectRow > row) {
            --selectRow;
        }
    }
    bool Named(std::size_t path) const { return path < named.size() && named[path]; }
    bool Tree(std::size_t path) const { return path < tree.size() && tree[path]; }
    AddProgress Progress() const { return {done, total, false}; }
    bool Finished() const { return nextVideo >= folderVideos.size() && nextPath >= paths.size(); }
};

// The status text of an add under way: "Adding 40,000 of 100,000 ...".
std::string AddingText(const AddProgress& progress);

}  // namespace quillon
