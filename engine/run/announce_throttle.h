#pragma once

// When a status that changes all through a run is told to a screen reader.
// The batch status changes with every job and every few seconds of its
// estimate; read out at each change it would drown everything else the user
// listens to. So a change is told at once when the last one told is old
// enough, otherwise held and told once the interval has passed (on a later
// tick), and the run's final status is always told at once.
//
// Pure: the caller hands in the time, so the rule is tested without clocks.

#include <chrono>

namespace quillon {

class AnnounceThrottle {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::milliseconds kDefaultInterval{5000};

    explicit AnnounceThrottle(std::chrono::milliseconds interval = kDefaultInterval)
        : interval_(interval) {}

    // The status changed at now. final: the run has ended and this is its
    // last word. True: tell it now.
    bool Changed(Clock::time_point now, bool final = false);

    // Time went by (a tick of the run): true when a change held back is due
    // now, which then counts as told.
    bool Due(Clock::time_point now);

    // A new run: its first change is told at once.
    void Reset();

private:
    bool Tell(Clock::time_point now);

    std::chrono::milliseconds interval_;
    bool told_ = false;  // whether lastTold_ holds anything
    Clock::time_point lastTold_{};
    bool held_ = false;
};

}  // namespace quillon
