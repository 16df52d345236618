/*
 * Keeps the rows of a video list in order, along with an index from path hash to row number, a
 * count of rows that have an output file, and the selected row. Code that adds or removes rows
 * brings these up to date before it tells the observer, so an observer that reads the list back
 * finds it consistent. The observer is optional.
 */
#include "video_list.h"

#include <functional>
#include <utility>

namespace quillon {

void VideoList::Select(int index) {
    // An index outside the list means no selection, stored as -1.
    const int selected = (index >= 0 && index < Count()) ? index : -1;
    if (selected == selected_) return;
    selected_ = selected;
    if (observer_) observer_->SelectionChanged(selected_);
}

std::size_t VideoList::Hash(const std::string& path) {
    return std::hash<std::string>{}(path);
}

int VideoList::Find(const std::string& path) const {
    // Through the index: adding a folder of many thousands of videos checks
    // each against the list, which a scan would make quadratic.
    const auto [first, last] = index_.equal_range(Hash(path));
    for (auto entry = first; entry != last; ++entry) {
        if (Row(entry->second).SourcePath() == path) return entry->second;
    }
    return -1;
}

void VideoList::Reindex() {
    index_.clear();
    index_.reserve(rows_.size());
    for (int i = 0; i < Count(); ++i) index_.emplace(Hash(Row(i).SourcePath()), i);
}

// Does not look for duplicates: a caller that wants each path once asks Find first.
void VideoList::Append(const std::string& path, const std::string& sizeText) {
    VideoRow row;
    row.Caption = path;
    // The middle item is the output file, empty until SetOutputFile fills it.
    row.SubItems = {sizeText, std::string(), path};
    rows_.push_back(std::move(row));
    // A row added at the end moves no other, so one new entry does instead of a full Reindex.
    index_.emplace(Hash(path), Count() - 1);
    if (observer_) observer_->RowInserted(Count() - 1);
}

void VideoList::Remove(int index) {
    if (index < 0 || index >= Count()) return;
    // Has to look before the erase, while the row is still there.
    if (!Row(index).OutputFile().empty()) --outputCount_;
    rows_.erase(rows_.begin() + index);
    // The rows after it moved up: their places in the index change.
    Reindex();
    const int before = selected_;
    if (selected_ == index) {
        selected_ = -1;
    } else if (selected_ > index) {
        // With row 5 selected, removing row 2 makes the selection 4: the same video at its new
        // place.
        --selected_;
    }
    if (observer_) {
        observer_->RowRemoved(index);
        // A listener that mirrors the selection must hear of it losing its
        // row, or of its row moving up.
        if (selected_ != before) observer_->SelectionChanged(selected_);
    }
}

// indexes must be ascending, without duplicates and inside the list, because next only moves
// forward and each index is reported as removed. One pass with one Reindex replaces a Remove per
// row, which would rebuild the index each time.
void VideoList::RemoveRows(const std::vector<int>& indexes) {
    if (indexes.empty()) return;
    std::vector<VideoRow> kept;
    kept.reserve(rows_.size() - indexes.size());
    const int before = selected_;
    int selected = selected_;
    std::size_t next = 0;
    for (int i = 0; i < Count(); ++i) {
        if (next < indexes.size() && indexes[next] == i) {
            ++next;
            if (!Row(i).OutputFile().empty()) --outputCount_;
            if (i == before) selected = -1;
            continue;
        }
        // The new place is the number of rows kept before it: with rows 1 and 3 removed, row 4
        // becomes row 2.
        if (i == before) selected = static_cast<int>(kept.size());
        kept.push_back(std::move(rows_[static_cast<std::size_t>(i)]));
    }
    rows_ = std::move(kept);
    Reindex();
    selected_ = selected;
    if (observer_) {
        // From the last up, so that each index is still the row's own when told.
        for (auto index = indexes.rbegin(); index != indexes.rend(); ++index) {
            observer_->RowRemoved(*index);
        }
        if (selected_ != before) observer_->SelectionChanged(selected_);
    }
}

void VideoList::Clear() {
    rows_.clear();
    index_.clear();
    outputCount_ = 0;
    const int before = selected_;
    selected_ = -1;
    if (observer_) {
        observer_->RowsCleared();
        if (before != -1) observer_->SelectionChanged(-1);
    }
}

void VideoList::SetOutputFile(int index, const std::string& output) {
    if (index < 0 || index >= Count()) return;
    std::string& file = rows_[static_cast<std::size_t>(index)].SubItems[1];
    // Must run before the assignment, as it compares old and new. Filling an empty output adds 1,
    // clearing one takes 1 away, and replacing one gives -1 + 1 = 0.
    outputCount_ += (file.empty() ? 0 : -1) + (output.empty() ? 0 : 1);
    file = output;
    if (observer_) observer_->RowChanged(index);
}

void VideoList::ClearOutputFiles() {
    outputCount_ = 0;
    for (int i = 0; i < Count(); ++i) {
        VideoRow& row = rows_[static_cast<std::size_t>(i)];
        // Rows already in the wanted state are skipped, which spares the observer a call for each.
        if (row.SubItems[1].empty() && row.State == RowState::Waiting) continue;
        row.SubItems[1].clear();
        row.State = RowState::Waiting;
        row.Reason.clear();
        if (observer_) observer_->RowChanged(i);
    }
}

void VideoList::SetState(int index, RowState state) {
    if (index < 0 || index >= Count()) return;
    VideoRow& row = rows_[static_cast<std::size_t>(index)];
    if (row.State == state) return;
    // The row's reason stays as it was; SetOutcome changes both.
    row.State = state;
    if (observer_) observer_->RowChanged(index);
}

void VideoList::SetOutcome(int index, RowState state, const std::string& reason) {
    if (index < 0 || index >= Count()) return;
    VideoRow& row = rows_[static_cast<std::size_t>(index)];
    // The same state with another reason is still a change to report.
    if (row.State == state && row.Reason == reason) return;
    row.State = state;
    row.Reason = reason;
    if (observer_) observer_->RowChanged(index);
}

void VideoList::SetEncoderRecord(int index, const std::string& command, const std::string& text) {
    if (index < 0 || index >= Count()) return;
    VideoRow& row = rows_[static_cast<std::size_t>(index)];
    // The observer is not told, so whoever shows the record has to read it when needed.
    row.EncoderCommand = command;
    row.EncoderText = text;
}

}  // namespace quillon
