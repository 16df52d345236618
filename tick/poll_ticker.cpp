/*
 * Funnels three kinds of wake-up into the one tick_ callback, each tagged with its Source: a
 * repeating timer, the end of a watched process, and a queued request. Watches sit in a pool
 * searched by handle, where -1 marks a slot free for reuse.
 */
#include "poll_ticker.h"

#include <algorithm>
#include <utility>

#include "encoder_exit_watch.h"

namespace quillon {

PollTicker::PollTicker(Tick tickFunction, QObject* parent)
    : QObject(parent), tick_(std::move(tickFunction)), timer_(this) {
    timer_.setObjectName(QStringLiteral("Timer"));
    timer_.setInterval(kIntervalMs);
    connect(&timer_, &QTimer::timeout, this, [this] { tick_(Source::Timer); });
}

PollTicker::~PollTicker() {
    for (Watched& watched : watches_) watched.watch->Stop();
}

void PollTicker::SetTimerEnabled(bool enabled) {
    if (enabled) {
        // Starting an active QTimer begins its 100 ms anew, so repeated enabling could keep
        // pushing the tick back.
        if (!timer_.isActive()) timer_.start();
    } else {
        timer_.stop();
    }
}

bool PollTicker::TimerEnabled() const {
    return timer_.isActive();
}

void PollTicker::Watch(std::intptr_t handle) {
    if (handle < 0) return;
    // Frees a slot that already holds this handle, so watching it twice still gives one report.
    StopWatching(handle);
    auto idle = std::find_if(watches_.begin(), watches_.end(),
                             [](const Watched& watched) { return watched.handle < 0; });
    if (idle == watches_.end()) {
        auto watch = std::make_unique<EncoderExitWatch>(this);
        connect(watch.get(), &EncoderExitWatch::Exited, this,
                [this] { tick_(Source::EncoderExit); });
        watches_.push_back(Watched{-1, std::move(watch)});
        idle = watches_.end() - 1;
    }
    idle->handle = handle;
    idle->watch->Watch(handle);
}

void PollTicker::StopWatching(std::intptr_t handle) {
    if (handle < 0) return;
    for (Watched& watched : watches_) {
        if (watched.handle != handle) continue;
        watched.watch->Stop();
        watched.handle = -1;
    }
}

int PollTicker::Watching() const {
    return static_cast<int>(std::count_if(watches_.begin(), watches_.end(), [](const Watched& w) {
        // A watch that has fired keeps its handle until StopWatching, so the handle alone would
        // count ended processes too.
        return w.handle >= 0 && w.watch->Watching();
    }));
}

void PollTicker::RequestTick() {
    QTimer::singleShot(0, this, [this] { tick_(Source::Requested); });
}

}  // namespace quillon
