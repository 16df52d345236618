#include "list/video_queue.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "choices/direction.h"
#include "list/size_text.h"
#include "list/video_folder.h"
#include "list/video_tree.h"
#include "paths.h"

namespace quillon {

namespace {

// Items between two looks at the clock: each is a file's status at most.
constexpr std::size_t kItemsPerClockRead = 64;

}  // namespace

VideoQueue::VideoQueue(LogFn log, SeparatorFn decimalSeparator)
    : log_(std::move(log)), decimalSeparator_(std::move(decimalSeparator)) {}

void VideoQueue::Begin(std::vector<std::string> paths, bool keepResults, AddedAs as,
                       FolderDepth depth) {
    if (!adding_) adding_ = std::make_unique<AddSession>();
    AddSession& add = *adding_;
    add.keepResults = add.keepResults || keepResults;
    add.total += paths.size();
    if (as == AddedAs::Named || !add.named.empty()) {
        add.named.resize(add.paths.size(), false);
        add.named.insert(add.named.end(), paths.size(), as == AddedAs::Named);
    }
    if (depth == FolderDepth::Tree || !add.tree.empty()) {
        add.tree.resize(add.paths.size(), false);
        add.tree.insert(add.tree.end(), paths.size(), depth == FolderDepth::Tree);
    }
    // A long list of files (the command line, a list file) grows the list once.
    videos_.Reserve(static_cast<std::size_t>(videos_.Count()) + paths.size());
    if (add.paths.empty()) {
        add.paths = std::move(paths);
    } else {
        add.paths.insert(add.paths.end(), std::make_move_iterator(paths.begin()),
                         std::make_move_iterator(paths.end()));
    }
}

AddProgress VideoQueue::Step(std::chrono::steady_clock::duration budget) {
    if (!adding_) return AddProgress{};
    const auto until = std::chrono::steady_clock::now() + budget;
    // Asked once a step: the front end's answer takes far longer than a row.
    separator_ = decimalSeparator_ ? decimalSeparator_() : std::string(".");
    // The step's rows reach the front end in one report.
    videos_.HoldInsertReports();
    AddSession& add = *adding_;
    for (std::size_t items = 1; !add.Finished(); ++items) {
        if (add.nextVideo < add.folderVideos.size()) {
            const std::size_t video = add.nextVideo++;
            AddFile(std::move(add.folderVideos[video]), nullptr,
                    video < add.folderPlaces.size() ? std::move(add.folderPlaces[video])
                                                    : std::string());
            if (add.nextVideo == add.folderVideos.size()) {
                add.folderVideos = {};
                add.folderPlaces = {};
                add.nextVideo = 0;
            }
        } else {
            const AddedAs as = add.Named(add.nextPath) ? AddedAs::Named : AddedAs::Chosen;
            const FolderDepth depth =
                add.Tree(add.nextPath) ? FolderDepth::Tree : FolderDepth::Flat;
            AddGivenPath(std::move(add.paths[add.nextPath++]), as, depth);
        }
        if (items % kItemsPerClockRead == 0 && std::chrono::steady_clock::now() >= until) break;
    }
    videos_.ReleaseInsertReports();
    if (!add.Finished()) return add.Progress();
    const AddProgress progress{add.done, add.total, true};
    const int select = add.selectRow;
    if (add.keepResults) {
        // Only the results stay, until they are taken.
        std::vector<AddedPath> results = std::move(add.results);
        *adding_ = AddSession{};
        adding_->keepResults = true;
        adding_->results = std::move(results);
    } else {
        adding_.reset();
    }
    if (select >= 0) videos_.Select(select);
    return progress;
}

std::vector<AddedPath> VideoQueue::TakeResults() {
    if (!adding_) return {};
    std::vector<AddedPath> results = std::move(adding_->results);
    adding_->results.clear();
    if (adding_->Finished()) adding_.reset();
    return results;
}

void VideoQueue::Skip(std::string path, Reason reason, bool news) {
    if (news) skipped_.push_back(SkippedPath{path, reason});
    if (adding_->keepResults) {
        adding_->results.push_back(
            AddedPath{std::move(path), AddResult::Skipped, std::move(reason), -1});
    }
}

void VideoQueue::AddGivenPath(std::string path, AddedAs as, FolderDepth depth) {
    const bool named = as == AddedAs::Named;
    AddSession& add = *adding_;
    ++add.done;
    if (path.empty()) return;
    if (path.find('\0') != std::string::npos) {
        // The system would read the name only up to the NUL: another file.
        Skip(std::move(path), Reason{ReasonKind::NulInPath});
        return;
    }
    if (Locked()) {
        Skip(std::move(path), Reason{ReasonKind::ListLocked});
        return;
    }
    const EntryInfo entry = ReadEntry(path);
    if (!entry.size) {
        // The folder of a chosen name is where the folder chooser opens next,
        // even when the name turns out not to be there.
        lastFolder_ = FolderPart(path, kNativePathStyle);
        if (entry.notFound && !named) {
            // A name that is simply not there (typed into a dialog) is no news.
            Skip(std::move(path), SystemReason(entry.error), false);
            return;
        }
        Log(Quoted(path) + ": not added: " + entry.error);
        Skip(std::move(path), SystemReason(entry.error));
        return;
    }
    const std::vector<std::string>& extensions = ProfileOf(direction_).inputExtensions;
    const auto direction = static_cast<std::int64_t>(ProfileOf(direction_).name);
    if (entry.regularFile) {
        if (named && !HasVideoExtension(path, extensions)) {
            Log(Quoted(path) + ": not added: not a video of the direction in force");
            Skip(std::move(path), Reason{ReasonKind::NotOfDirection, {}, {}, direction});
            return;
        }
        --add.done;  // counted by AddFile
        AddFile(std::move(path), &entry);
        return;
    }
    if (!DirectoryExists(path)) {
        // A named pipe or a device: an encoder would read it without end, or not at all.
        Log(Quoted(path) + ": not added: not a regular file");
        Skip(std::move(path), Reason{ReasonKind::NotRegularFile});
        return;
    }
    std::string error;
    std::vector<std::string> videos;
    std::vector<std::string> places;
    if (depth == FolderDepth::Tree) {
        std::vector<std::string> problems;
        std::vector<TreeVideo> tree = VideoFilesInTree(path, extensions, &error, &problems);
        for (const std::string& problem : problems) Log(problem + ": not listed");
        videos.reserve(tree.size());
        places.reserve(tree.size());
        for (TreeVideo& video : tree) {
            videos.push_back(std::move(video.path));
            places.push_back(std::move(video.place));
        }
    } else {
        videos = VideoFilesInFolder(path, extensions, &error);
    }
    if (!error.empty()) {
        Log(Quoted(path) + ": cannot list the folder: " + error);
        Skip(std::move(path), Reason{ReasonKind::CannotListFolder, {}, error});
        return;
    }
    if (named && videos.empty()) {
        Log(Quoted(path) + ": not added: no videos of the direction in force");
        Skip(std::move(path), Reason{ReasonKind::NoVideosInFolder, {}, {}, direction});
        return;
    }
    // The folder counts as its videos from now on.
    --add.done;
    add.total += videos.size();
    --add.total;
    videos_.Reserve(static_cast<std::size_t>(videos_.Count()) + videos.size());
    // Its videos come before the next given path. The paths move into the
    // rows: a large folder's names are not held twice, even for a while.
    add.folderVideos = std::move(videos);
    add.folderPlaces = std::move(places);
    add.nextVideo = 0;
    add.folderNamed = false;
}

void VideoQueue::AddFile(std::string path, const EntryInfo* entry, std::string place) {
    AddSession& add = *adding_;
    ++add.done;
    if (Locked()) {
        Skip(std::move(path), Reason{ReasonKind::ListLocked});
        return;
    }
    const int existing = videos_.Find(path);
    if (existing >= 0) {
        add.selectRow = existing;
        if (add.keepResults) {
            add.results.push_back(
                AddedPath{std::move(path), AddResult::AlreadyListed, {}, existing});
        }
        return;
    }
    // The folder of a chosen name is where the folder chooser opens next,
    // even when the name turns out not to be there. A folder's videos all
    // share it: it is taken once for them.
    if (entry || !add.folderNamed) {
        lastFolder_ = FolderPart(path, kNativePathStyle);
        add.folderNamed = !entry;
    }
    EntryInfo read;
    if (!entry) {
        read = ReadEntry(path);
        entry = &read;
    }
    if (!entry->size) {
        if (entry->notFound) {
            Skip(std::move(path), SystemReason(entry->error), false);
            return;
        }
        Log(Quoted(path) + ": not added: " + entry->error);
        Skip(std::move(path), SystemReason(entry->error));
        return;
    }
    const int row = videos_.Count();
    if (add.keepResults) add.results.push_back(AddedPath{path, AddResult::Added, {}, row});
    Changing();
    VideoRow added;
    added.source = std::move(path);
    added.sizeText = FormatFileSize(*entry->size, separator_);
    added.bytes = *entry->size;
    added.place = std::move(place);
    videos_.AppendRow(std::move(added));
    add.selectRow = row;
}

std::optional<Message> VideoQueue::RemoveSelected() {
    if (Locked() || videos_.Empty()) return std::nullopt;
    const int selected = videos_.Selected();
    if (selected < 0) return Message{MessageKind::NoVideoSelected};
    Changing();
    videos_.Remove(selected);
    if (adding_) adding_->RowRemoved(selected);
    if (!videos_.Empty()) videos_.Select(selected == 0 ? 0 : selected - 1);
    return std::nullopt;
}

std::optional<Message> VideoQueue::RemoveRows(std::vector<int> rows) {
    if (Locked() || videos_.Empty()) return std::nullopt;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int row) { return row < 0 || row >= videos_.Count(); });
    if (rows.empty()) return Message{MessageKind::NoVideoSelected};
    if (rows.size() == 1) {
        // One row: the selection goes up, as ever.
        videos_.Select(rows.front());
        return RemoveSelected();
    }
    Changing();
    videos_.RemoveRows(rows);
    if (adding_) {
        // From the last: each removal moves only the rows after it.
        for (auto row = rows.rbegin(); row != rows.rend(); ++row) adding_->RowRemoved(*row);
    }
    if (!videos_.Empty()) videos_.Select(std::min(rows.front(), videos_.Count() - 1));
    return std::nullopt;
}

void VideoQueue::RemoveAll() {
    if (Locked()) return;
    Changing();
    adding_.reset();  // what was still to come goes with the rest
    if (!videos_.Empty()) videos_.Clear();
}

int VideoQueue::ConvertAgain(const std::vector<int>& rows) {
    if (Locked() || Adding()) return 0;
    const bool anyDone = std::any_of(rows.begin(), rows.end(), [this](int row) {
        return row >= 0 && row < videos_.Count() && IsDone(videos_.Row(row).state);
    });
    if (!anyDone) return 0;
    Changing();
    int back = 0;
    for (const int row : rows) back += static_cast<int>(videos_.PutBack(row));
    return back;
}

int VideoQueue::RemoveConverted() {
    // An add under way keeps places in the list it is filling.
    if (Locked() || Adding()) return 0;
    // A skipped row's output is there as well: it is as done as a converted one.
    const auto converted = [](const VideoRow& row) {
        return row.state == RowState::Done || row.state == RowState::Warned ||
               row.state == RowState::Skipped;
    };
    const std::vector<VideoRow>& rows = videos_.Rows();
    if (std::none_of(rows.begin(), rows.end(), converted)) return 0;
    Changing();
    return videos_.RemoveIf(converted);
}

}  // namespace quillon
