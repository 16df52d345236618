#include "kept/list_keeper.h"

#include <utility>

#include "file_system.h"
#include "kept/kept_list.h"
#include "kept/kept_places.h"
#include "list/size_text.h"
#include "paths.h"
#include "run/run_trace.h"

namespace quillon {

namespace {

// How many set-aside names are tried (".bad", ".bad.2", ...) before giving up.
constexpr int kSetAsideNames = 100;

// What is on the disk now for a kept row: why its source cannot be
// converted, and whether the file that kept its outcome is still there.
struct OnDisk {
    Reason sourceProblem;
    std::optional<std::uint64_t> sourceBytes;
    bool outputExists = false;
};

OnDisk Look(const KeptRow& row) {
    OnDisk disk;
    const EntryInfo source = ReadEntry(row.source);
    if (!source.size) {
        disk.sourceProblem = SystemReason(source.error);
    } else if (!source.regularFile) {
        disk.sourceProblem = Reason{ReasonKind::NotRegularFile};
    } else {
        disk.sourceBytes = source.size;
    }
    const std::string output = KeptOutputOf(row);
    disk.outputExists = !output.empty() && IsRegularFile(output);
    return disk;
}

}  // namespace

ListKeeper::ListKeeper(LogFn log)
    : log_(std::move(log)), clock_([] { return std::chrono::steady_clock::now(); }) {}

ListKeeper::Restored ListKeeper::Restore(const std::string& file, VideoList& videos,
                                         ConvertDirection direction,
                                         const std::string& decimalSeparator) {
    Restored restored;
    if (restored_) return restored;
    restored_ = true;
    file_ = file;
    keeping_ = true;
    // What the file holds needs no write; the first change does.
    writtenRevision_ = videos.Revision();
    const FileText text = ReadWholeFile(file_, kLargestFile);
    if (!text.ok) {
        // No list kept yet: a first start, or the list was never kept.
        if (text.notFound) return restored;
        restored.problem = SetAside(text.error);
        return restored;
    }
    KeptListRead read = ReadKeptList(text.text);
    if (!read.ok) {
        restored.problem = SetAside(read.error);
        return restored;
    }
    if (read.list.direction != direction) {
        // The direction changed after the list was written, which empties it.
        Log(Quoted(file_) + ": the kept list is of the other direction; it is not restored");
        return restored;
    }
    // The rows' places, when a version that keeps them wrote the list.
    KeptPlacesRead places;
    const FileText placesText = ReadWholeFile(PlacesFile(), kLargestFile);
    if (placesText.ok) {
        places = ReadKeptPlaces(placesText.text);
        if (!places.ok) Log(Quoted(PlacesFile()) + ": not read: " + places.error);
    } else if (!placesText.notFound) {
        Log(Quoted(PlacesFile()) + ": not read: " + placesText.error);
    }
    videos.Reserve(static_cast<std::size_t>(videos.Count()) + read.list.rows.size());
    videos.HoldInsertReports();
    for (KeptRow& kept : read.list.rows) {
        // Two rows of one source (a list mended by hand) are one video.
        if (videos.Find(kept.source) >= 0) continue;
        const OnDisk disk = Look(kept);
        RestoredRow outcome = RestoreKeptRow(kept, disk.sourceProblem, disk.outputExists);
        if (outcome.state == RowState::Failed && outcome.reason == disk.sourceProblem) {
            Log(Quoted(kept.source) + ": restored as failed: " + EnglishText(outcome.reason));
        }
        VideoRow row;
        row.source = std::move(kept.source);
        row.bytes = disk.sourceBytes.value_or(kept.bytes);
        row.sizeText = FormatFileSize(row.bytes, decimalSeparator);
        row.output = std::move(outcome.output);
        row.state = outcome.state;
        row.reason = std::move(outcome.reason);
        const auto place = places.places.find(row.source);
        if (place != places.places.end()) {
            row.place = place->second.place;
            row.fromWatch = place->second.fromWatch;
        }
        videos.AppendRow(std::move(row));
        ++restored.rows;
    }
    videos.ReleaseInsertReports();
    // Written again once something changes: a row brought back as waiting
    // comes back waiting from the file as it is, too.
    writtenRevision_ = videos.Revision();
    return restored;
}

Message ListKeeper::SetAside(const std::string& why) {
    Message message{MessageKind::KeptListSetAside};
    message.reason = SystemReason(why);
    std::string tried;
    for (int i = 1; i <= kSetAsideNames; ++i) {
        const std::string aside =
            file_ + ".bad" + (i == 1 ? std::string() : "." + std::to_string(i));
        const NewName renamed = RenameNoReplace(file_, aside);
        if (renamed.result == NewNameResult::Done) {
            Log(Quoted(file_) + ": the kept list cannot be read (" + why + "); set aside as " +
                Quoted(aside));
            message.path = aside;
            return message;
        }
        if (renamed.result == NewNameResult::Failed) {
            tried = renamed.error;
            break;
        }
        tried = "every name for it is taken";
    }
    // Left where it is, the file must not be written over: the list is not
    // kept in this session.
    setAsideFailed_ = true;
    keeping_ = false;
    Log(Quoted(file_) + ": the kept list cannot be read (" + why + ") nor set aside (" + tried +
        "); the list is not kept until it is moved away");
    message.path = file_;
    message.reason = SystemReason(why + "; it cannot be set aside: " + tried);
    return message;
}

void ListKeeper::Keep(bool keep) {
    if (keep) {
        if (file_.empty() || setAsideFailed_ || keeping_) return;
        keeping_ = true;
        // The list as it is now has not been kept.
        writtenRevision_ = ~std::uint64_t{0};
        return;
    }
    if (!keeping_ && !restored_) return;
    keeping_ = false;
    if (file_.empty() || setAsideFailed_) return;
    const FileOutcome removed = RemoveFile(file_);
    if (!removed) Log(Quoted(file_) + ": cannot delete the kept list: " + removed.error);
    RemoveFile(PlacesFile());
}

void ListKeeper::WriteIfDue(const VideoList& videos, ConvertDirection direction) {
    if (!Pending(videos)) return;
    if (lastWrite_ && Now() - *lastWrite_ < kLeastInterval) return;
    WriteNow(videos, direction);
}

void ListKeeper::WriteNow(const VideoList& videos, ConvertDirection direction) {
    if (!Pending(videos)) return;
    run_trace::Note(run_trace::Step::KeptBegin);
    std::string text = KeptListHeader(direction);
    // About the bytes of the paths and a little more: one allocation.
    text.reserve(text.size() + videos.Rows().size() * 160);
    for (const VideoRow& row : videos.Rows()) {
        AppendKeptRow(text, row.state, row.bytes, row.source, row.output, row.reason);
    }
    text += KeptListEnd(videos.Rows().size());
    lastWrite_ = Now();
    ++writes_;
    const FileOutcome written = ReplaceFileDurably(file_, text);
    run_trace::Note(run_trace::Step::KeptEnd);
    if (!written) {
        // Tried again at the next write; said once for as long as it lasts.
        if (written.error != lastError_) {
            Log(Quoted(file_) + ": cannot keep the list: " + written.error);
        }
        lastError_ = written.error;
        return;
    }
    lastError_.clear();
    writtenRevision_ = videos.Revision();
    WritePlaces(videos);
}

std::string ListKeeper::PlacesFile() const {
    return file_ + ".places";
}

void ListKeeper::WritePlaces(const VideoList& videos) {
    // Written after the list: a crash between the two leaves places of rows
    // the list may not hold, which only the rows still there take.
    std::string text = KeptPlacesHeader();
    bool any = false;
    for (const VideoRow& row : videos.Rows()) {
        if (row.place.empty() && !row.fromWatch) continue;
        AppendKeptPlace(text, row.source, KeptPlace{row.place, row.fromWatch});
        any = true;
    }
    const FileOutcome written =
        any ? ReplaceFileDurably(PlacesFile(), text) : RemoveFile(PlacesFile());
    if (!written) Log(Quoted(PlacesFile()) + ": cannot keep the rows' places: " + written.error);
}

}  // namespace quillon
