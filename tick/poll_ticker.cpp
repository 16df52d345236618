#include "poll_ticker.h"

#include <algorithm>
#include <utility>

#include "encoder_exit_watch.h"

namespace quillon {

PollTicker::PollTicker(Tick tickFunction, QObject* parent)
    : QObject(parent), tick(std::move(tickFunction)), timer(this) {
    timer.setObjectName(QStringLiteral("Timer"));
    timer.setInterval(kIntervalMs);
    connect(&timer, &QTimer::timeout, this, [this] { tick(Source::Timer); });
}

PollTicker::~PollTicker() {
    for (Watched& watched : watches) watched.watch->Stop();
}

void PollTicker::SetTimerEnabled(bool enabled) {
    if (enabled) {
        if (!timer.isActive()) timer.start();
    } else {
        timer.stop();
    }
}

bool PollTicker::TimerEnabled() const {
    return timer.isActive();
}

void PollTicker::Watch(std::intptr_t handle) {
    if (handle < 0) return;
    StopWatching(handle);
    auto idle = std::find_if(watches.begin(), watches.end(),
                             [](const Watched& watched) { return watched.handle < 0; });
    if (idle == watches.end()) {
        auto watch = std::make_unique<EncoderExitWatch>(this);
        connect(watch.get(), &EncoderExitWatch::Exited, this,
                [this] { tick(Source::EncoderExit); });
        watches.push_back(Watched{-1, std::move(watch)});
        idle = watches.end() - 1;
    }
    idle->handle = handle;
    idle->watch->Watch(handle);
}

void PollTicker::StopWatching(std::intptr_t handle) {
    if (handle < 0) return;
    for (Watched& watched : watches) {
        if (watched.handle != handle) continue;
        watched.watch->Stop();
        watched.handle = -1;
    }
}

int PollTicker::Watching() const {
    return static_cast<int>(std::count_if(watches.begin(), watches.end(), [](const Watched& w) {
        return w.handle >= 0 && w.watch->Watching();
    }));
}

void PollTicker::RequestTick() {
    QTimer::singleShot(0, this, [this] { tick(Source::Requested); });
}

}  // namespace quillon
