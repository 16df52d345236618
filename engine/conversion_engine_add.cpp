// Adding paths to the list, in steps (see add_session.h).

#include <utility>

#include "conversion_engine.h"
#include "file_system.h"
#include "paths.h"
#include "size_text.h"
#include "video_folder.h"

namespace quillon {

namespace {

// Items between two looks at the clock: each is a file's status at most.
constexpr std::size_t kItemsPerClockRead = 64;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// 40000 as "40,000".
std::string Grouped(std::size_t value) {
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, ',');
    return digits;
}

}  // namespace

std::string AddingText(const AddProgress& progress) {
    return "Adding " + Grouped(progress.done) + " of " + Grouped(progress.total) + " ...";
}

void ConversionEngine::BeginAdd(std::vector<std::string> paths, bool keepResults) {
    if (!adding_) adding_ = std::make_unique<AddSession>();
    AddSession& add = *adding_;
    add.keepResults = add.keepResults || keepResults;
    add.total += paths.size();
    // A long list of files (the command line, a list file) grows the list once.
    videos_.Reserve(static_cast<std::size_t>(videos_.Count()) + paths.size());
    if (add.paths.empty()) {
        add.paths = std::move(paths);
    } else {
        add.paths.insert(add.paths.end(), std::make_move_iterator(paths.begin()),
                         std::make_move_iterator(paths.end()));
    }
}

AddProgress ConversionEngine::AddStep(std::chrono::steady_clock::duration budget) {
    if (!adding_) return AddProgress{};
    const auto until = std::chrono::steady_clock::now() + budget;
    // Asked once a step: the window's answer takes far longer than a row.
    addSeparator_ = window_.DecimalSeparator();
    // The step's rows reach the front end in one report.
    videos_.HoldInsertReports();
    AddSession& add = *adding_;
    for (std::size_t items = 1; !add.Finished(); ++items) {
        if (add.nextVideo < add.folderVideos.size()) {
            AddFile(std::move(add.folderVideos[add.nextVideo++]), nullptr);
            if (add.nextVideo == add.folderVideos.size()) {
                add.folderVideos = {};
                add.nextVideo = 0;
            }
        } else {
            AddGivenPath(std::move(add.paths[add.nextPath++]));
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

std::vector<AddedPath> ConversionEngine::TakeAddResults() {
    if (!adding_) return {};
    std::vector<AddedPath> results = std::move(adding_->results);
    adding_->results.clear();
    if (adding_->Finished()) adding_.reset();
    return results;
}

void ConversionEngine::SkipPath(std::string path, std::string reason) {
    if (adding_->keepResults) {
        adding_->results.push_back(
            AddedPath{std::move(path), AddResult::Skipped, std::move(reason), -1});
    }
}

void ConversionEngine::AddGivenPath(std::string path) {
    AddSession& add = *adding_;
    ++add.done;
    if (path.empty()) return;
    if (path.find('\0') != std::string::npos) {
        // The system would read the name only up to the NUL: another file.
        SkipPath(std::move(path), "not a valid path (it holds a NUL byte)");
        return;
    }
    if (RunActive()) {
        SkipPath(std::move(path), "the list cannot change during a run");
        return;
    }
    const EntryInfo entry = ReadEntry(path);
    if (!entry.size) {
        if (!entry.notFound) Log(Quoted(path) + ": not added: " + entry.error);
        SkipPath(std::move(path), entry.error);
        return;
    }
    if (entry.regularFile) {
        --add.done;  // counted by AddFile
        AddFile(std::move(path), &entry);
        return;
    }
    if (!DirectoryExists(path)) {
        // A named pipe or a device: an encoder would read it without end, or not at all.
        SkipPath(std::move(path), "not a regular file");
        return;
    }
    std::string error;
    std::vector<std::string> videos =
        VideoFilesInFolder(path, VideoExtensions(window_.Direction()), &error);
    if (!error.empty()) {
        Log(Quoted(path) + ": cannot list the folder: " + error);
        SkipPath(std::move(path), "cannot list the folder: " + error);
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
    add.nextVideo = 0;
    add.folderNamed = false;
}

void ConversionEngine::AddFile(std::string path, const EntryInfo* entry) {
    AddSession& add = *adding_;
    ++add.done;
    // The list must not change under a run, which addresses rows by position.
    if (RunActive()) {
        SkipPath(std::move(path), "the list cannot change during a run");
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
        FolderName_ = FolderPart(path, kNativePathStyle);
        add.folderNamed = !entry;
    }
    EntryInfo read;
    if (!entry) {
        read = ReadEntry(path);
        entry = &read;
    }
    if (!entry->size) {
        // A name that is simply not there is no news; anything else is.
        if (!entry->notFound) Log(Quoted(path) + ": not added: " + entry->error);
        SkipPath(std::move(path), entry->error);
        return;
    }
    const int row = videos_.Count();
    if (add.keepResults) add.results.push_back(AddedPath{path, AddResult::Added, {}, row});
    summaryShown_ = false;  // the last run's summary no longer describes the list
    videos_.Append(std::move(path), FormatFileSize(*entry->size, addSeparator_));
    add.selectRow = row;
}

}  // namespace quillon
