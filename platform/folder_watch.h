#pragma once

// Change notification for a folder, or a whole tree of folders: what came
// into it and what left, told as values at the caller's poll, never waited
// for. It only reports; what counts as a finished video is decided by the
// core (engine/watch/settle.h), which a missed or doubled event must not
// fool: a report means "look again", not "this file is done".
//
// One body per platform: inotify on Linux (folder_watch_posix.cpp), a
// watch per folder of the tree; ReadDirectoryChangesW on Windows
// (folder_watch_win32.cpp), one for the whole tree, which tells no closes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quillon {

enum class FolderEventKind {
    // A file came into being (its writer may still be writing); on Windows,
    // also a file that changed.
    Created,
    // A writer that had the file open for writing closed it (Linux only).
    Closed,
    // A file was moved or renamed into the watched tree: it is whole. (On
    // Windows, only a rename inside the tree; a file moved in from outside
    // is told as Created.)
    MovedIn,
    // A file that was there before its folder was watched (the start, or a
    // folder made or moved in while watching): nothing is known of its writer.
    Found,
    // A file was deleted, or moved or renamed away. On Windows, which
    // cannot tell what left, every Gone is followed by a FolderGone.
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
    // Set when the watch stopped working (its changes can no longer be
    // read, nor asked for again): why. It tells nothing more after this
    // poll, and its handle is no longer signalled; the caller ends it.
    std::string failed;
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

    // How many watches the system holds for this one now (on Linux one per
    // folder of the tree, on Windows one in all).
    std::size_t FolderCount() const;

    // The system's limit that kept a folder from being watched, since the
    // last Start (Linux's "fs.inotify.max_user_watches" or
    // "fs.inotify.max_user_instances"), and its value then (empty when it
    // cannot be read); empty names when none was reached.
    const std::string& LimitName() const { return limitName_; }
    const std::string& LimitValue() const { return limitValue_; }

    // What a caller that has nothing else to do may wait on until there is
    // news for Poll: on Linux a descriptor that becomes readable (poll), on
    // Windows an event handle that is signalled. -1 when not watching.
    std::intptr_t WaitHandle() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    std::string limitName_;
    std::string limitValue_;
};

// Whether Closed is ever told: where it is not, a file is taken as whole by
// its quiet time and its stamp alone (SettleRules::needWriterDone).
bool FolderWatchTellsCloses();

// What a user is told when the system's limit on watches (Linux's
// fs.inotify.max_user_watches, whose value now is current, when known) is
// reached, with how to raise it.
std::string WatchLimitText(const std::string& folder, const std::string& current);

// The value to raise a limit named by FolderWatch::LimitName to: enough for
// a large tree, as the system's own documentation suggests.
std::string SuggestedWatchLimit(const std::string& name);

}  // namespace quillon
