#pragma once

// The boxes and questions a Quillon window opens, and when: one at a time,
// in the order they came; none before the main window is shown (a refusal
// for the files named at start waits for the window it belongs to); and a
// question that only a run gives a reason for ("Stop converting?") closes
// by itself, answered No, once the run has ended.
//
// The queue only decides; the window opens each box it hands out, and says
// when it was closed.

#include <cstddef>
#include <deque>
#include <optional>

#include "words/message.h"

namespace quillon {

enum class BoxKind {
    Notice,     // OK alone: a message, a failure the run holds on, the end of a run
    Question,   // Yes and No, No the default
    Countdown,  // the When Done countdown, with Cancel
};

// The box a run's end opens with its message: the When Done countdown, with
// Cancel, or a notice.
BoxKind EndBoxKind(const Message& endMessage);

struct Box {
    int id = 0;
    BoxKind kind = BoxKind::Notice;
    Message message;
    bool aboutRun = false;  // a question the run's end answers No
};

class BoxQueue {
public:
    // The main window is on the screen: boxes may open from now on.
    void WindowShown();
    bool Shown() const { return shown_; }

    // A box to open when its turn comes. Its id, for Closed.
    int Post(BoxKind kind, Message message, bool aboutRun = false);

    // The box to open now: the window is shown and no box is open. It
    // counts as open from here until Closed.
    std::optional<Box> Next();
    // A box the user asked for just now (an answer to a command, a question
    // before a command): it opens at once, ahead of any waiting, when the
    // window is shown and no box is open; otherwise nothing (a question is
    // then not asked, and the command does not go ahead).
    std::optional<Box> Ask(BoxKind kind, Message message, bool aboutRun = false);
    void Closed(int id);

    // The run is over: the questions about it have lost their reason. Those
    // waiting go; the id of the one open now, which the window closes with
    // No, if it is one.
    std::optional<int> RunEnded();

    std::optional<int> OpenNow() const {
        return open_ ? std::optional<int>(open_->id) : std::nullopt;
    }
    bool IsOpen(int id) const { return open_ && open_->id == id; }
    std::size_t Waiting() const { return waiting_.size(); }

private:
    bool shown_ = false;
    int nextId_ = 1;
    std::optional<Box> open_;
    std::deque<Box> waiting_;
};

}  // namespace quillon
