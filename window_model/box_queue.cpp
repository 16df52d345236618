/*
 * Decides which box a window opens next, with open_ as the one box on the screen. Post puts a box
 * at the end of the queue and Next moves the front one into open_, while Ask fills open_ directly;
 * both Next and Ask give nothing while it is set. Closed alone clears it, so the window must
 * report each closing.
 */
#include "box_queue.h"

#include <algorithm>
#include <utility>

namespace quillon {

BoxKind EndBoxKind(const Message& endMessage) {
    return endMessage.kind == MessageKind::WhenDoneCountdown ? BoxKind::Countdown : BoxKind::Notice;
}

void BoxQueue::WindowShown() {
    shown_ = true;
}

int BoxQueue::Post(BoxKind kind, Message message, bool aboutRun) {
    Box box;
    box.id = nextId_++;
    box.kind = kind;
    box.message = std::move(message);
    box.aboutRun = aboutRun;
    waiting_.push_back(std::move(box));
    return waiting_.back().id;
}

std::optional<Box> BoxQueue::Next() {
    if (!shown_ || open_ || waiting_.empty()) return std::nullopt;
    open_ = std::move(waiting_.front());
    waiting_.pop_front();
    return open_;
}

std::optional<Box> BoxQueue::Ask(BoxKind kind, Message message, bool aboutRun) {
    if (!shown_ || open_) return std::nullopt;
    Box box;
    box.id = nextId_++;
    box.kind = kind;
    box.message = std::move(message);
    box.aboutRun = aboutRun;
    open_ = std::move(box);
    return open_;
}

void BoxQueue::Closed(int id) {
    if (open_ && open_->id == id) {
        open_.reset();
        return;
    }
    // Closed before its turn (the window went away): it never opens.
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [id](const Box& box) { return box.id == id; }),
                   waiting_.end());
}

std::optional<int> BoxQueue::RunEnded() {
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                  [](const Box& box) { return box.aboutRun; }),
                   waiting_.end());
    // The open box is named, not cleared: Next stays blocked until the window calls Closed with
    // this id.
    if (open_ && open_->aboutRun) return open_->id;
    return std::nullopt;
}

}  // namespace quillon
