#include "list/video_list.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace quillon {

void VideoList::Select(int index) {
    ReportInserted();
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
        if (Row(entry->second).source == path) return entry->second;
    }
    return -1;
}

void VideoList::Reserve(std::size_t count) {
    // Exactly what a single large add needs, but at least half as much again
    // when the list grows by a little many times (many small folders).
    if (count > rows_.capacity()) rows_.reserve(std::max(count, rows_.capacity() * 3 / 2));
    const auto room = static_cast<std::size_t>(static_cast<float>(index_.bucket_count()) *
                                               index_.max_load_factor());
    if (count > room) index_.reserve(std::max(count, room * 3 / 2));
}

void VideoList::Append(std::string path, std::string sizeText, std::uint64_t bytes) {
    VideoRow row;
    row.source = std::move(path);
    row.sizeText = std::move(sizeText);
    row.bytes = bytes;
    AppendRow(std::move(row));
}

void VideoList::AppendRow(VideoRow row) {
    const std::size_t hash = Hash(row.source);
    if (!row.output.empty()) ++outputCount_;
    rows_.push_back(std::move(row));
    index_.emplace(hash, Count() - 1);
    ++revision_;
    if (!holdInserts_) ReportInserted();
}

void VideoList::HoldInsertReports() {
    holdInserts_ = true;
}

void VideoList::ReleaseInsertReports() {
    holdInserts_ = false;
    ReportInserted();
}

void VideoList::ReportInserted() {
    if (reportedCount_ == Count()) return;
    const int first = reportedCount_;
    reportedCount_ = Count();
    if (observer_) observer_->RowsInserted(first, Count() - 1);
}

void VideoList::Remove(int index) {
    if (index < 0 || index >= Count()) return;
    // Rows the observer has not heard of yet cannot be reported as gone.
    ReportInserted();
    if (!Row(index).output.empty()) --outputCount_;
    const auto [first, last] = index_.equal_range(Hash(Row(index).source));
    for (auto entry = first; entry != last; ++entry) {
        if (entry->second == index) {
            index_.erase(entry);
            break;
        }
    }
    rows_.erase(rows_.begin() + index);
    ++revision_;
    // The rows after it moved up. Their places change in the index itself,
    // which costs far less than building it again.
    for (auto& entry : index_) {
        if (entry.second > index) --entry.second;
    }
    reportedCount_ = Count();
    const int before = selected_;
    if (selected_ == index) {
        selected_ = -1;
    } else if (selected_ > index) {
        --selected_;
    }
    if (observer_) {
        observer_->RowRemoved(index);
        // A listener that mirrors the selection must hear of it losing its
        // row, or of its row moving up.
        if (selected_ != before) observer_->SelectionChanged(selected_);
    }
}

void VideoList::Reindex() {
    index_.clear();
    index_.reserve(rows_.size());
    for (int i = 0; i < Count(); ++i) index_.emplace(Hash(Row(i).source), i);
}

void VideoList::RemoveRows(const std::vector<int>& indexes) {
    if (indexes.empty()) return;
    // Rows the observer has not heard of yet cannot be reported as gone.
    ReportInserted();
    std::vector<VideoRow> kept;
    kept.reserve(rows_.size() - indexes.size());
    const int before = selected_;
    int selected = selected_;
    std::size_t next = 0;
    for (int i = 0; i < Count(); ++i) {
        if (next < indexes.size() && indexes[next] == i) {
            ++next;
            if (!Row(i).output.empty()) --outputCount_;
            if (i == before) selected = -1;
            continue;
        }
        if (i == before) selected = static_cast<int>(kept.size());
        kept.push_back(std::move(rows_[static_cast<std::size_t>(i)]));
    }
    rows_ = std::move(kept);
    ++revision_;
    // Most rows moved: one rebuild costs less than moving each entry.
    Reindex();
    reportedCount_ = Count();
    selected_ = selected;
    if (observer_) {
        if (indexes.size() == 1) {
            observer_->RowRemoved(indexes.front());
            if (selected_ != before) observer_->SelectionChanged(selected_);
        } else {
            // Many rows at once: the list is told anew, which costs the same
            // whether one row in ten went or all but one; a listener that
            // mirrors the selection hears of it again.
            observer_->RowsCleared();
            if (!rows_.empty()) observer_->RowsInserted(0, Count() - 1);
            observer_->SelectionChanged(selected_);
        }
    }
}

void VideoList::Clear() {
    // Swapped out and freed whole: the memory of a large list goes back at once.
    std::vector<VideoRow>().swap(rows_);
    std::unordered_multimap<std::size_t, int>().swap(index_);
    outputCount_ = 0;
    reportedCount_ = 0;
    ++revision_;
    const int before = selected_;
    selected_ = -1;
    if (observer_) {
        observer_->RowsCleared();
        if (before != -1) observer_->SelectionChanged(-1);
    }
}

void VideoList::SetOutputFile(int index, const std::string& output) {
    if (index < 0 || index >= Count()) return;
    ReportInserted();
    std::string& file = rows_[static_cast<std::size_t>(index)].output;
    outputCount_ += static_cast<int>(!output.empty()) - static_cast<int>(!file.empty());
    file = output;
    ++revision_;
    if (observer_) observer_->RowChanged(index);
}

int VideoList::ReadyForRun() {
    ReportInserted();
    int waiting = 0;
    for (int i = 0; i < Count(); ++i) {
        VideoRow& row = rows_[static_cast<std::size_t>(i)];
        if (IsDone(row.state)) continue;
        ++waiting;
        if (row.output.empty() && row.state == RowState::Waiting) continue;
        MakeWaiting(i);
    }
    return waiting;
}

void VideoList::MakeWaiting(int index) {
    VideoRow& row = rows_[static_cast<std::size_t>(index)];
    if (!row.output.empty()) --outputCount_;
    row.output.clear();
    row.state = RowState::Waiting;
    row.reason = Reason{};
    ++revision_;
    if (observer_) observer_->RowChanged(index);
}

bool VideoList::PutBack(int index) {
    if (index < 0 || index >= Count()) return false;
    VideoRow& row = rows_[static_cast<std::size_t>(index)];
    if (!IsDone(row.state)) return false;
    ReportInserted();
    MakeWaiting(index);
    return true;
}

bool VideoList::AnyToConvert() const {
    return std::any_of(rows_.begin(), rows_.end(),
                       [](const VideoRow& row) { return !IsDone(row.state); });
}

void VideoList::SetFromWatch(int index, bool fromWatch, std::string place) {
    if (index < 0 || index >= Count()) return;
    VideoRow& row = rows_[static_cast<std::size_t>(index)];
    if (row.fromWatch == fromWatch && row.place == place) return;
    row.fromWatch = fromWatch;
    row.place = std::move(place);
    ++revision_;
    ReportInserted();
    if (observer_) observer_->RowChanged(index);
}

void VideoList::SetState(int index, RowState state) {
    if (index < 0 || index >= Count()) return;
    ReportInserted();
    VideoRow& row = rows_[static_cast<std::size_t>(index)];
    if (row.state == state) return;
    row.state = state;
    ++revision_;
    if (observer_) observer_->RowChanged(index);
}

void VideoList::SetOutcome(int index, RowState state, const Reason& reason) {
    if (index < 0 || index >= Count()) return;
    ReportInserted();
    VideoRow& row = rows_[static_cast<std::size_t>(index)];
    if (row.state == state && row.reason == reason) return;
    row.state = state;
    row.reason = reason;
    ++revision_;
    if (observer_) observer_->RowChanged(index);
}

void VideoList::SetEncoderRecord(int index, const std::string& command, const std::string& text) {
    if (index < 0 || index >= Count()) return;
    VideoRow& row = rows_[static_cast<std::size_t>(index)];
    row.encoderCommand = command;
    row.encoderText = text;
}

}  // namespace quillon
