#include "video_list.h"

namespace quillon {

void VideoList::Select(int index) {
    const int selected = (index >= 0 && index < Count()) ? index : -1;
    if (selected == selected_) return;
    selected_ = selected;
    if (observer_) observer_->SelectionChanged(selected_);
}

int VideoList::Find(const std::string& path) const {
    for (int i = 0; i < Count(); ++i) {
        if (Row(i).SourcePath() == path) return i;
    }
    return -1;
}

void VideoList::Append(const std::string& path, const std::string& sizeText) {
    rows_.push_back(VideoRow{path, {sizeText, std::string(), path}});
    if (observer_) observer_->RowInserted(Count() - 1);
}

void VideoList::Remove(int index) {
    if (index < 0 || index >= Count()) return;
    rows_.erase(rows_.begin() + index);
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

void VideoList::Clear() {
    rows_.clear();
    const int before = selected_;
    selected_ = -1;
    if (observer_) {
        observer_->RowsCleared();
        if (before != -1) observer_->SelectionChanged(-1);
    }
}

void VideoList::SetOutputFile(int index, const std::string& output) {
    if (index < 0 || index >= Count()) return;
    rows_[static_cast<std::size_t>(index)].SubItems[1] = output;
    if (observer_) observer_->RowChanged(index);
}

void VideoList::ClearOutputFiles() {
    for (int i = 0; i < Count(); ++i) {
        if (!rows_[static_cast<std::size_t>(i)].SubItems[1].empty())
            SetOutputFile(i, std::string());
    }
}

}  // namespace quillon
