/*
 * Counts down the seconds in its own copy of the message; Start raises zero or less to 1.
 */
#include "countdown.h"

namespace quillon {

void Countdown::Start(const Message& countdown, int seconds) {
    shown_ = countdown;
    shown_.total = static_cast<std::size_t>(seconds > 0 ? seconds : 1);
    active_ = true;
}

bool Countdown::Tick() {
    if (!active_) return false;
    if (shown_.total > 0) --shown_.total;
    if (shown_.total > 0) return false;
    active_ = false;
    return true;
}

}  // namespace quillon
