#pragma once

// The When Done countdown: after a run that ended by itself with an action
// chosen, a box counts down the seconds, with Cancel; at zero the action
// runs. The window ticks it once a second and shows what it says.

#include "words/message.h"

namespace quillon {

class Countdown {
public:
    // Begins counting down from seconds for the end message of a run
    // (MessageKind::WhenDoneCountdown).
    void Start(const Message& countdown, int seconds = kWhenDoneSeconds);
    // A second has passed: true once the count has run out (the action is
    // due); the countdown is then over.
    bool Tick();
    void Cancel() { active_ = false; }
    bool Active() const { return active_; }

    // What the box says now ("... Quillon will suspend the computer in 42 s.").
    const Message& Shown() const { return shown_; }
    WhenDone Action() const { return shown_.action; }

private:
    Message shown_;
    bool active_ = false;
};

}  // namespace quillon
