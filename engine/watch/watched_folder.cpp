#include "watch/watched_folder.h"

#include <utility>

namespace quillon {

namespace {

// Closes are awaited only where the watch tells them: elsewhere nothing
// would ever be ready.
SettleRules ForThisSystem(SettleRules rules) {
    rules.needWriterDone = rules.needWriterDone && FolderWatchTellsCloses();
    return rules;
}

}  // namespace

WatchedFolder::WatchedFolder(Options options)
    : options_(std::move(options)), table_(ForThisSystem(options_.rules)) {}

std::string WatchedFolder::Start() {
    if (!options_.recordFile.empty()) {
        SeenRecordRead read = LoadSeenRecord(options_.recordFile);
        if (!read.ok) {
            recordError_ = read.error;
            return "cannot read the record of converted videos \"" + options_.recordFile +
                   "\": " + read.error;
        }
        record_ = std::move(read.record);
    }
    broken_.clear();
    return watch_.Start(options_.folder, options_.recursive);
}

void WatchedFolder::Take(const FolderChanges& changes, Clock::time_point now, Tick& tick) {
    for (const std::string& problem : changes.problems) tick.problems.push_back(problem);
    bool recordChanged = false;
    for (const FolderEvent& event : changes.events) {
        switch (event.kind) {
            case FolderEventKind::Created:
                table_.Noted(event.path, WriterSign::Writing, now);
                break;
            case FolderEventKind::Closed:
                table_.Noted(event.path, WriterSign::Closed, now);
                break;
            case FolderEventKind::MovedIn:
                table_.Noted(event.path, WriterSign::MovedIn, now);
                break;
            case FolderEventKind::Found:
                table_.Noted(event.path, WriterSign::Found, now);
                break;
            case FolderEventKind::Gone:
                table_.Gone(event.path);
                // A converted source deleted: the record keeps only what is there.
                recordChanged = record_.Forget(event.path) || recordChanged;
                break;
            case FolderEventKind::FolderGone:
                table_.GoneUnder(event.path);
                // The watched folder itself gone (the watch ends) keeps its
                // record: moved back, or watched again, it converts nothing twice.
                if (event.path != options_.folder &&
                    record_.ForgetUnder(event.path, options_.rules.style) != 0) {
                    recordChanged = true;
                }
                break;
            case FolderEventKind::Overflow: {
                // Events were lost: the whole tree is looked at again, its
                // files as found (the record keeps the converted ones out).
                tick.problems.push_back("\"" + options_.folder +
                                        "\": changes were missed; the folder is read again");
                const std::string problem = watch_.Start(options_.folder, options_.recursive);
                // Not watching any more: the watch is broken, never silently.
                if (!problem.empty()) broken_ = problem;
                break;
            }
        }
    }
    // Written once for all the sources gone in this tick, and only then.
    if (recordChanged && !options_.recordFile.empty()) {
        const FileOutcome stored = StoreSeenRecord(options_.recordFile, record_);
        if (!stored) {
            tick.problems.push_back("cannot write the record of converted videos \"" +
                                    options_.recordFile + "\": " + stored.error);
        }
    }
}

WatchedFolder::Tick WatchedFolder::Poll(Clock::time_point now, bool look) {
    Tick tick;
    if (Broken()) return tick;
    const FolderChanges changes = watch_.Poll();
    Take(changes, now, tick);
    if (!changes.failed.empty() && !Broken()) broken_ = changes.failed;
    if (Broken()) {
        watch_.Stop();
        tick.broken = broken_;
        // For the log too, as every problem of the watch.
        tick.problems.push_back(broken_);
        return tick;
    }
    // A file that changed is looked at now, whatever the caller asked: a
    // change seen only at a later look would count its quiet time from then.
    if (!look && changes.events.empty()) return tick;
    for (const std::string& path : table_.Candidates()) {
        table_.Looked(path, ReadFileStamp(path), now);
    }
    // Files of whose writer nothing was told (found, or on a system that
    // tells no closes): one a stalled copy still holds open waits.
    for (const std::string& path : table_.WritersToAsk(now)) {
        table_.WriterSeen(path, OpenForWritingElsewhere(path), now);
    }
    for (std::string& path : table_.TakeReady(now)) {
        // Looked at just now: a file gone since counts as not ready.
        const std::optional<FileStamp> stamp = ReadFileStamp(path);
        if (!stamp || record_.Converted(path, *stamp)) continue;
        // Told again as it was offered (a rescan, a folder moved out and
        // back): the front end has it already. Only another stamp is news.
        const auto offered = offered_.find(path);
        if (offered != offered_.end() && offered->second == *stamp) continue;
        offered_[path] = *stamp;
        tick.ready.push_back(std::move(path));
    }
    return tick;
}

FileOutcome WatchedFolder::Converted(const std::string& path) {
    const auto offered = offered_.find(path);
    if (offered == offered_.end()) return FileOutcome{false, "not offered: " + path};
    record_.Add(path, offered->second);
    offered_.erase(offered);
    if (options_.recordFile.empty()) return FileOutcome{true, {}};
    return StoreSeenRecord(options_.recordFile, record_);
}

bool WatchedFolder::NotConverted(const std::string& path) {
    return offered_.erase(path) != 0;
}

}  // namespace quillon
