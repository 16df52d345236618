#pragma once

// The list of videos and the adds that fill it. Every add goes in steps
// (Step), so that no front end freezes however many paths it adds: a
// dropped folder may hold a hundred thousand videos. A path that cannot be
// added is kept with its reason, for the front end to show once the add is
// over.
//
// The list must not change under a run, which addresses its rows by
// position: while Locked(), adds skip their paths and removals do nothing.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "choices/choices.h"
#include "file_system.h"
#include "list/add_session.h"
#include "list/video_list.h"
#include "words/message.h"

namespace quillon {

class VideoQueue {
public:
    using LogFn = std::function<void(const std::string&)>;
    using SeparatorFn = std::function<std::string()>;

    VideoQueue(LogFn log, SeparatorFn decimalSeparator);

    const VideoList& Videos() const { return videos_; }
    VideoList& Videos() { return videos_; }

    // The folder of the last file added (or named): where the output folder
    // chooser opens, and Add Folder too.
    const std::string& LastFolder() const { return lastFolder_; }
    // The output folder chosen last is where the chooser opens next.
    void SetLastFolder(std::string folder) { lastFolder_ = std::move(folder); }

    // Locked (during a run) the list keeps its rows.
    void SetLock(std::function<bool()> locked) { lock_ = std::move(locked); }
    bool Locked() const { return lock_ && lock_(); }
    // The direction whose videos a folder adds.
    void SetDirection(ConvertDirection direction) { direction_ = direction; }

    // Queues paths (after those of an add still under way). With
    // keepResults, TakeResults gives what became of each path.
    void Begin(std::vector<std::string> paths, bool keepResults = false,
               AddedAs as = AddedAs::Chosen, FolderDepth depth = FolderDepth::Flat);
    // Works through the queued paths for about budget; says where the add stands.
    AddProgress Step(std::chrono::steady_clock::duration budget);
    bool Adding() const { return adding_ && !adding_->Finished(); }
    std::vector<AddedPath> TakeResults();
    // The paths refused since the last call, with their reasons.
    std::vector<SkippedPath> TakeSkipped() { return std::exchange(skipped_, {}); }

    // Removes the selected row; the next row up is selected. Nothing
    // happens with an empty list; with none selected, the answer says so.
    std::optional<Message> RemoveSelected();
    // Removes the rows at the given places (any order; places that are no
    // row are ignored). One row goes as RemoveSelected's does; after
    // several, the row now in the first removed row's place is selected (the
    // last row when the removed ones were the last). Nothing happens with an
    // empty list; with no row given, the answer says so.
    std::optional<Message> RemoveRows(std::vector<int> rows);
    void RemoveAll();
    // Removes the rows whose output the last run made or found there
    // (converted, warned, skipped); how many went.
    int RemoveConverted();
    // Puts the done rows among rows back to waiting (Convert Again); how many.
    int ConvertAgain(const std::vector<int>& rows);

    // Told before anything changes the list (the last run's summary no
    // longer describes it then), so that whoever hears of the change reads
    // the new state.
    void OnChanging(std::function<void()> changing) { changing_ = std::move(changing); }

private:
    void AddFile(std::string path, const EntryInfo* entry, std::string place = {});
    void AddGivenPath(std::string path, AddedAs as, FolderDepth depth);
    // news: the front end shows it once the add is over.
    void Skip(std::string path, Reason reason, bool news = true);
    void Changing() const {
        if (changing_) changing_();
    }
    void Log(const std::string& line) const {
        if (log_) log_(line);
    }

    VideoList videos_;
    LogFn log_;
    SeparatorFn decimalSeparator_;
    std::unique_ptr<AddSession> adding_;
    std::string separator_;  // the decimal separator of the step under way
    std::string lastFolder_;
    std::vector<SkippedPath> skipped_;
    ConvertDirection direction_ = ConvertDirection::AviToWmv;
    std::function<bool()> lock_;
    std::function<void()> changing_;
};

}  // namespace quillon
