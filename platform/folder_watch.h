#pragma once

// Change notification for a folder, or a whole tree of folders: what came
// into it and what left, told as values at the caller's poll, never waited
// for. It only reports; what counts as a finished video is decided by the
// core (engine/watch/settle.h), which a missed or doubled event must not
// fool: a report means "look again", not "this file is done".
//
// One body per platform: inotify on Linux (folder_watch_posix.cpp); on
// Windows, Start fails for now with a reason that says so.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillon {

enum class FolderEventKind {
    // A file came into being (its writer may still be writing).
    Created,
    // A writer that had the file open for writing closed it.
    Closed,
    // A file was moved or renamed into the watched tree: it is whole.
    MovedIn,
    // A file that was there before its folder was watched (the start, or a
    // folder made or moved in while watching): nothing is known of its writer.
    Found,
    // A file was deleted, or moved or renamed away.
    Gone,
    // A folder of the tree was deleted or moved away: everything under path is gone.
    FolderGone,
    // The system dropped events (its queue overflowed): the caller should
    // look at the whole tree again.
    Overflow,
};

struct FolderEvent {
    FolderEventKind kind = FolderEventKind::Created;
    std::string path;  // UTF-8, the watched folder's path joined with the names below it
};

// What a poll brought: the events in the order they happened, and the
// reasons of anything that could not be watched on the way (a subfolder
// over the system's limit of watches, one that cannot be read).
struct FolderChanges {
    std::vector<FolderEvent> events;
    std::vector<std::string> problems;
};

class FolderWatch {
public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(FolderWatch&& other) noexcept;
    FolderWatch& operator=(FolderWatch&& other) noexcept;
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Starts watching folder; with recursive, its subfolders too, those made
    // later included (a link to a folder is followed, and a folder reached
    // twice, through a loop of links, is watched once). The files already
    // there are told as Found at the first Poll. Empty on success, else the
    // reason (when the system's limit of watches is reached, which limit and
    // how to raise it).
    std::string Start(const std::string& folder, bool recursive);
    // Stops watching; Start may be called again.
    void Stop();
    bool Watching() const;

    // What happened since the last poll. Never blocks.
    FolderChanges Poll();

    // How many folders are watched now.
    std::size_t FolderCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// What a user is told when the system's limit on watches (Linux's
// fs.inotify.max_user_watches, whose value now is current, when known) is
// reached, with how to raise it.
std::string WatchLimitText(const std::string& folder, const std::string& current);

}  // namespace quillon
