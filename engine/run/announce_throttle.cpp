/*
 * Decides when a changing status is told; every true answer passes through Tell, which restarts
 * the interval and drops the held change.
 */
#include "run/announce_throttle.h"

namespace quillon {

bool AnnounceThrottle::Tell(Clock::time_point now) {
    told_ = true;
    lastTold_ = now;
    held_ = false;
    return true;
}

bool AnnounceThrottle::Changed(Clock::time_point now, bool final) {
    if (final || !told_ || now - lastTold_ >= interval_) return Tell(now);
    held_ = true;
    return false;
}

bool AnnounceThrottle::Due(Clock::time_point now) {
    // With 5 s, a change held at 3 s is due from 5 s on.
    if (!held_ || now - lastTold_ < interval_) return false;
    return Tell(now);
}

void AnnounceThrottle::Reset() {
    told_ = false;
    held_ = false;
}

}  // namespace quillon
