// The engine's watched folders: what each one has ready goes to the list
// and into a run of the watch's own, each video once.

#include <algorithm>
#include <utility>

#include "choices/direction.h"
#include "conversion_engine.h"
#include "file_system.h"
#include "list/size_text.h"
#include "list/video_tree.h"
#include "paths.h"
#include "watch/watch_plan.h"

namespace quillon {

namespace {

// The keys the watch is kept under with the settings.
constexpr std::string_view kWatchFolderKey = "WatchFolder";
constexpr std::string_view kWatchOutputKey = "WatchOutputFolder";
constexpr std::string_view kWatchRecursiveKey = "WatchSubfolders";
constexpr std::string_view kWatchSettleKey = "WatchSettleMilliseconds";

// Looks at the files are spaced so that a tick asked for by each piece of
// encoder text does not stat every candidate each time.
constexpr std::chrono::milliseconds kLeastBetweenPolls{50};

bool RecordedAsConverted(RowState state) {
    return state == RowState::Done || state == RowState::Warned || state == RowState::Skipped;
}

}  // namespace

CommandResult ConversionEngine::WatchFailure(const std::string& folder, Reason reason) {
    Message failed{MessageKind::WatchFailed};
    failed.path = folder;
    failed.reason = std::move(reason);
    window_.LogRun(EnglishText(failed));
    return {false, failed};
}

CommandResult ConversionEngine::StartWatch(const WatchRequest& given) {
    WatchRequest request = given;
    request.folder = WithoutTrailingSeparator(request.folder);
    request.outputFolder = WithoutTrailingSeparator(request.outputFolder);
    if (!DirectoryExists(request.folder)) {
        const EntryInfo entry = ReadEntry(request.folder);
        return WatchFailure(request.folder,
                            SystemReason(entry.error.empty() ? "not a folder" : entry.error));
    }
    if (request.outputFolder.empty())
        return WatchFailure(request.folder, SystemReason("no output folder"));
    for (const Watch& watch : watches_) {
        if (watch.request.folder == request.folder) return {true, std::nullopt};
    }
    // One output folder for every watch: the watch's runs go into it. The
    // watches ended keep recording what they offered until the run ends.
    if (!watches_.empty() && watches_.front().request.outputFolder != request.outputFolder) {
        for (Watch& ended : watches_) retiredWatches_.push_back(std::move(ended));
        watches_.clear();
    }
    if (request.recordFile.empty()) {
        const StateFolder state = UserStateFolder(true);
        if (state.path.empty()) {
            window_.LogRun(Quoted(request.folder) +
                           ": what the watch converts is not recorded: " + state.error);
        } else {
            request.recordFile =
                JoinPath(state.path, SeenRecordName(request.folder), kNativePathStyle);
        }
    }
    WatchedFolder::Options options;
    options.folder = request.folder;
    options.recursive = request.recursive;
    options.recordFile = request.recordFile;
    options.rules.settle = request.settle;
    options.rules.extensions = ProfileOf(choices_.direction).inputExtensions;
    options.rules.outputFolder = ExcludedOutputFolder(request.folder, request.outputFolder);
    Watch watch{request, std::make_unique<WatchedFolder>(std::move(options)), false};
    // The same folder into the same place, ended while its videos may still
    // convert: its own watch again, so that what it offered is not offered
    // twice.
    const auto retired =
        std::find_if(retiredWatches_.begin(), retiredWatches_.end(), [&](const Watch& ended) {
            return ended.request.folder == request.folder &&
                   ended.request.outputFolder == request.outputFolder &&
                   ended.request.recursive == request.recursive &&
                   ended.request.recordFile == request.recordFile;
        });
    if (retired != retiredWatches_.end()) {
        watch.folder = std::move(retired->folder);
        retiredWatches_.erase(retired);
    }
    const std::string problem = watch.folder->Start();
    if (!problem.empty()) {
        const FolderWatch& folderWatch = watch.folder->Watch();
        if (!watch.folder->RecordError().empty()) {
            return WatchFailure(request.folder,
                                Reason{ReasonKind::SeenRecordUnreadable, request.recordFile,
                                       watch.folder->RecordError()});
        }
        if (!folderWatch.LimitName().empty()) {
            const std::string suggested = SuggestedWatchLimit(folderWatch.LimitName());
            return WatchFailure(
                request.folder,
                Reason{ReasonKind::WatchLimit, folderWatch.LimitName(), folderWatch.LimitValue(),
                       suggested.empty() ? 0 : std::stoll(suggested)});
        }
        return WatchFailure(request.folder, SystemReason(problem));
    }
    window_.LogRun(Quoted(request.folder) + ": watched" +
                   (request.recursive ? " with its subfolders" : "") + ", into " +
                   Quoted(request.outputFolder));
    watches_.push_back(std::move(watch));
    if (store_ && watches_.size() == 1) {
        store_->WriteWord(kWatchFolderKey, request.folder);
        store_->WriteWord(kWatchOutputKey, request.outputFolder);
        store_->WriteFlag(kWatchRecursiveKey, request.recursive);
        store_->WriteNumber(kWatchSettleKey, request.settle.count());
    }
    window_.WatchChanged();
    KeepUp();
    return {true, std::nullopt};
}

void ConversionEngine::StopWatch() {
    if (store_) store_->WriteWord(kWatchFolderKey, std::string());
    if (watches_.empty()) return;
    for (Watch& watch : watches_) {
        window_.LogRun(Quoted(watch.request.folder) + ": no longer watched");
        // What it offered may still convert, and is recorded when it ends.
        if (run_.Active()) retiredWatches_.push_back(std::move(watch));
    }
    watches_.clear();
    // What was ready and not started yet stays in the list, waiting.
    watchReady_.clear();
    watchAgain_.clear();
    watchAgainDue_.clear();
    watchStartProblem_.reset();
    window_.WatchChanged();
    KeepUp();
}

CommandResult ConversionEngine::ResumeWatch() {
    if (!store_) return {};
    const std::optional<std::string> folder = store_->ReadWord(kWatchFolderKey);
    const std::optional<std::string> output = store_->ReadWord(kWatchOutputKey);
    if (!folder || folder->empty() || !output || output->empty()) return {};
    WatchRequest request;
    request.folder = *folder;
    request.outputFolder = *output;
    request.recursive = store_->ReadFlag(kWatchRecursiveKey).value_or(false);
    const std::int64_t settle = store_->ReadNumber(kWatchSettleKey).value_or(5000);
    request.settle = std::chrono::milliseconds(std::clamp<std::int64_t>(settle, 0, 3'600'000));
    return StartWatch(request);
}

std::vector<WatchView> ConversionEngine::Watches() const {
    std::vector<WatchView> views;
    for (const Watch& watch : watches_) {
        views.push_back(WatchView{watch.request.folder, watch.request.outputFolder,
                                  watch.request.recursive, watch.request.settle,
                                  watch.request.recordFile, watch.folder->Watch().FolderCount()});
    }
    return views;
}

std::optional<Message> ConversionEngine::WatchStatus() const {
    if (watches_.empty()) return std::nullopt;
    Message status{MessageKind::Watching};
    status.path = watches_.front().request.folder;
    status.total = watches_.size();
    return status;
}

std::vector<std::intptr_t> ConversionEngine::WatchWaitHandles() const {
    std::vector<std::intptr_t> handles;
    for (const Watch& watch : watches_) {
        const std::intptr_t handle = watch.folder->Watch().WaitHandle();
        if (handle != -1) handles.push_back(handle);
    }
    return handles;
}

void ConversionEngine::TellWatchProblem(const Message& problem) {
    window_.LogRun(EnglishText(problem));
    window_.WatchProblem(problem);
}

void ConversionEngine::TickWatches() {
    if (!run_.Active()) retiredWatches_.clear();
    if (startAfterWatchRun_ && !run_.Active()) {
        // The user's Convert, kept while the watch's run ended.
        const std::string folder = *std::exchange(startAfterWatchRun_, std::nullopt);
        const CommandResult started = Start(folder);
        if (started.message) window_.WatchProblem(*started.message);
    }
    if (watches_.empty()) return;
    const auto now = WatchedFolder::Clock::now();
    // The watch's news is taken at every tick; the files are looked at
    // (a stat each) less often.
    const bool look = now - lastWatchPoll_ >= kLeastBetweenPolls;
    if (look) lastWatchPoll_ = now;
    for (std::size_t i = 0; i < watches_.size(); ++i) {
        Watch& watch = watches_[i];
        WatchedFolder::Tick tick = watch.folder->Poll(now, look);
        for (const std::string& problem : tick.problems) window_.LogRun(problem);
        const FolderWatch& folderWatch = watch.folder->Watch();
        if (!watch.limitTold && !folderWatch.LimitName().empty()) {
            // Part of the tree is not watched: never silently.
            watch.limitTold = true;
            const std::string suggested = SuggestedWatchLimit(folderWatch.LimitName());
            Message partial{MessageKind::WatchPartial};
            partial.path = watch.request.folder;
            partial.reason =
                Reason{ReasonKind::WatchLimit, folderWatch.LimitName(), folderWatch.LimitValue(),
                       suggested.empty() ? 0 : std::stoll(suggested)};
            TellWatchProblem(partial);
        }
        for (const std::string& path : tick.ready) TakeReady(i, path);
    }
    EndWatchesBroken();
    if (look) EndWatchesOfFoldersGone();
    for (const std::string& path : std::exchange(watchAgainDue_, {})) {
        const int row = Videos().Find(path);
        if (row < 0) continue;
        if (IsDone(Videos().Row(row).state)) {
            queue_.Videos().PutBack(row);
        } else if (Videos().Row(row).state != RowState::Waiting) {
            queue_.Videos().SetOutcome(row, RowState::Waiting, Reason{});
        }
        watchReady_.push_back(path);
    }
    ConvertWatched();
}

void ConversionEngine::EndWatchesBroken() {
    const std::size_t before = watches_.size();
    std::erase_if(watches_, [this](const Watch& watch) {
        if (!watch.folder->Broken()) return false;
        // Nothing more would come: the watch ends and says why, rather than
        // go quiet while the status bar still says it watches.
        Message failed{MessageKind::WatchFailed};
        failed.path = watch.request.folder;
        const FolderWatch& folderWatch = watch.folder->Watch();
        if (!folderWatch.LimitName().empty()) {
            const std::string suggested = SuggestedWatchLimit(folderWatch.LimitName());
            failed.reason =
                Reason{ReasonKind::WatchLimit, folderWatch.LimitName(), folderWatch.LimitValue(),
                       suggested.empty() ? 0 : std::stoll(suggested)};
        } else {
            failed.reason = SystemReason(watch.folder->BrokenReason());
        }
        TellWatchProblem(failed);
        return true;
    });
    // Still kept with the settings, as a folder gone is: the next start
    // may watch it again.
    if (watches_.size() != before) {
        window_.WatchChanged();
        KeepUp();
    }
}

void ConversionEngine::EndWatchesOfFoldersGone() {
    const std::size_t before = watches_.size();
    std::erase_if(watches_, [this](const Watch& watch) {
        if (DirectoryExists(watch.request.folder)) return false;
        // Deleted, moved away, or a drive gone: nothing more can come.
        const EntryInfo entry = ReadEntry(watch.request.folder);
        Message failed{MessageKind::WatchFailed};
        failed.path = watch.request.folder;
        failed.reason = SystemReason(entry.error.empty() ? "not a folder any more" : entry.error);
        TellWatchProblem(failed);
        return true;
    });
    if (watches_.size() != before) {
        window_.WatchChanged();
        KeepUp();
    }
}

void ConversionEngine::TakeReady(std::size_t watch, const std::string& path) {
    const WatchRequest& request = watches_[watch].request;
    std::string place = request.recursive ? PlaceBelow(request.folder, path) : std::string();
    int row = Videos().Find(path);
    VideoList& videos = queue_.Videos();
    if (row >= 0) {
        const VideoRow& listed = Videos().Row(row);
        if (listed.state == RowState::Converting) {
            // Replaced while it converts: once more when this run is done with it.
            watchAgain_.insert(path);
            videos.SetFromWatch(row, true, std::move(place));
            return;
        }
        if (IsDone(listed.state)) {
            videos.PutBack(row);
        } else if (listed.state != RowState::Waiting) {
            videos.SetOutcome(row, RowState::Waiting, Reason{});
        }
        videos.SetFromWatch(row, true, std::move(place));
    } else {
        const EntryInfo entry = ReadEntry(path);
        if (!entry.size || !entry.regularFile) return;  // gone since it was looked at
        VideoRow added;
        added.source = path;
        added.bytes = *entry.size;
        added.sizeText = FormatFileSize(added.bytes, window_.DecimalSeparator());
        added.place = std::move(place);
        added.fromWatch = true;
        summaryValid_ = false;
        videos.AppendRow(std::move(added));
    }
    if (std::find(watchReady_.begin(), watchReady_.end(), path) == watchReady_.end()) {
        watchReady_.push_back(path);
    }
}

void ConversionEngine::ConvertWatched() {
    if (watchReady_.empty() || watches_.empty()) return;
    // A run the user started goes first; the watch's videos wait for its end.
    if (run_.Active() && !run_.WatchRun()) return;
    if (startAfterWatchRun_ && !run_.Active()) return;
    std::vector<int> rows;
    for (const std::string& path : watchReady_) {
        const int row = Videos().Find(path);
        if (row >= 0 && Videos().Row(row).state == RowState::Waiting) rows.push_back(row);
    }
    if (run_.Active()) {
        for (const int row : rows) run_.Enqueue(row);
        watchReady_.clear();
        return;
    }
    if (rows.empty()) {
        watchReady_.clear();
        return;
    }
    const std::string& output = watches_.front().request.outputFolder;
    if (!LocateEncoder()) {
        if (watchStartProblem_ != MessageKind::EncoderMissing) {
            watchStartProblem_ = MessageKind::EncoderMissing;
            TellWatchProblem(Message{MessageKind::EncoderMissing});
        }
        return;
    }
    const FileOutcome made = MakeFoldersDurably(output);
    if (!made) {
        if (watchStartProblem_ != MessageKind::WatchFailed) {
            watchStartProblem_ = MessageKind::WatchFailed;
            Message failed{MessageKind::WatchFailed};
            failed.path = watches_.front().request.folder;
            failed.reason = Reason{ReasonKind::CannotCreate, output, made.error};
            TellWatchProblem(failed);
        }
        return;
    }
    watchStartProblem_.reset();
    watchReady_.clear();
    run_.Start(output, encoderPath_, ConversionRun::Rows::FromWatch, rows);
}

void ConversionEngine::WatchRowEnded(int row) {
    const VideoRow& ended = Videos().Row(row);
    if (!ended.fromWatch) return;
    if (watchAgain_.erase(ended.source) != 0) {
        // Its source was replaced while it converted: the new one converts
        // too, once this run is done with the row (at the next tick).
        watchAgainDue_.push_back(ended.source);
        return;
    }
    if (!RecordedAsConverted(ended.state)) return;
    for (std::vector<Watch>* list : {&watches_, &retiredWatches_}) {
        for (auto watch = list->begin(); watch != list->end(); ++watch) {
            if (!watch->folder->Offered(ended.source)) continue;
            const FileOutcome recorded = watch->folder->Converted(ended.source);
            if (!recorded) WatchCannotRecord(*list, watch, recorded.error);
            return;
        }
    }
}

void ConversionEngine::WatchCannotRecord(std::vector<Watch>& list,
                                         std::vector<Watch>::iterator watch,
                                         const std::string& error) {
    // A watch that cannot keep what it converted would convert it again at
    // the next start: it ends, and is not resumed, until the user starts it
    // again once the record can be written.
    Message failed{MessageKind::WatchFailed};
    failed.path = watch->request.folder;
    failed.reason = Reason{ReasonKind::SeenRecordUnwritable, watch->request.recordFile, error};
    const bool live = &list == &watches_;
    list.erase(watch);
    TellWatchProblem(failed);
    if (!live) return;
    if (store_ && watches_.empty()) store_->WriteWord(kWatchFolderKey, std::string());
    if (watches_.empty()) {
        watchReady_.clear();
        watchAgain_.clear();
        watchAgainDue_.clear();
    }
    window_.WatchChanged();
    KeepUp();
}

bool ConversionEngine::HandBackWatchedRows() {
    bool othersLeft = false;
    VideoList& videos = queue_.Videos();
    for (int row = 0; row < Videos().Count(); ++row) {
        const VideoRow& video = Videos().Row(row);
        if (IsDone(video.state) || video.state == RowState::Converting) continue;
        if (!video.fromWatch) {
            othersLeft = true;
            continue;
        }
        if (video.state != RowState::Waiting) videos.SetOutcome(row, RowState::Waiting, Reason{});
        if (std::find(watchReady_.begin(), watchReady_.end(), video.source) == watchReady_.end()) {
            watchReady_.push_back(video.source);
        }
    }
    return othersLeft;
}

}  // namespace quillon
