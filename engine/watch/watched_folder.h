#pragma once

// A watched folder as a front end drives it: at each tick, what the folder
// watch told goes to the settle table, each candidate is looked at, and the
// files that are ready and not converted before (the seen record) are
// offered, each once. The front end converts them and says which it did;
// those are recorded durably, so that a restart offers them no more. A
// recorded source that is deleted (or its folder) is forgotten, so that the
// record of a drop folder emptied after converting does not grow forever.

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "file_system.h"
#include "folder_watch.h"
#include "watch/seen_record.h"
#include "watch/settle.h"

namespace quillon {

class WatchedFolder {
public:
    using Clock = SettleTable::Clock;

    struct Options {
        std::string folder;
        bool recursive = true;
        SettleRules rules;
        // Where the record of converted sources is kept (empty: not kept).
        std::string recordFile;
    };

    explicit WatchedFolder(Options options);

    // Reads the record and starts the watch. Empty, or why not (the watch's
    // reason, or the record's: a record that cannot be read is not written
    // over, so nothing is watched).
    std::string Start();

    struct Tick {
        // Ready and never converted as they are now, in path order; a file
        // offered before and not yet said converted (or not) is not told
        // again unless its stamp changed.
        std::vector<std::string> ready;
        // What went wrong on the way, for the log (the watch's problems).
        std::vector<std::string> problems;
        // Set at the tick the watch stopped working: why (as BrokenReason;
        // the reason is among the problems too).
        std::string broken;
    };
    // What the watch told since the last tick, and what is ready at now.
    // Without look, only what the watch told is taken (so that whoever
    // waits on the watch's handle does not wake again for it), and the
    // files are looked at next time, unless the watch told something.
    Tick Poll(Clock::time_point now, bool look = true);

    // The front end converted path (offered by Poll): it is recorded with
    // the stamp it had when it was offered, and the record written.
    FileOutcome Converted(const std::string& path);

    // The front end did not convert path (offered by Poll): it failed, or
    // was stopped. The offer is forgotten, so that the next time the watch
    // tells the file, changed or not, it is offered again. False when path
    // was not offered.
    bool NotConverted(const std::string& path);

    // Whether the watch stopped working (its changes could not be read, or
    // it could not be started again after the system dropped some), and
    // why: nothing more will be offered, and the front end ends it. When a
    // limit of the system stopped the new start, Watch().LimitName() names it.
    bool Broken() const { return !broken_.empty(); }
    const std::string& BrokenReason() const { return broken_; }

    // Whether path was offered by Poll and not yet said converted.
    bool Offered(const std::string& path) const { return offered_.count(path) != 0; }
    const SeenRecord& Record() const { return record_; }
    const Options& Given() const { return options_; }
    // Why the record could not be read at Start (empty when it was).
    const std::string& RecordError() const { return recordError_; }
    // The folder watch itself: its limits, its count of watches, what to wait on.
    const FolderWatch& Watch() const { return watch_; }

private:
    void Take(const FolderChanges& changes, Clock::time_point now, Tick& tick);

    Options options_;
    FolderWatch watch_;
    SettleTable table_;
    SeenRecord record_;
    // The stamps of the files offered and not yet said converted.
    std::map<std::string, FileStamp> offered_;
    std::string recordError_;
    std::string broken_;
};

}  // namespace quillon
