/*
 * Drives an engine from the Qt event loop. The ticker calls Tick with the source of each tick; it
 * is counted there, then handed to the base class, which acknowledges a held failure and ticks the
 * engine. The overrides record through the base class first and then pass the call to the ticker.
 */
#include "event_loop_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include "conversion_engine.h"

namespace quillon::test {

EventLoopWindow::EventLoopWindow() : ticker_([this](PollTicker::Source source) { Tick(source); }) {}

EventLoopWindow::~EventLoopWindow() = default;

void EventLoopWindow::Tick(PollTicker::Source source) {
    switch (source) {
        case PollTicker::Source::Timer:
            ++ticks.timer;
            break;
        case PollTicker::Source::EncoderExit:
            ++ticks.encoderExit;
            break;
        case PollTicker::Source::Requested:
            ++ticks.requested;
            break;
    }
    // Ticks that come before SetEngine are counted but go no further.
    if (engine_ != nullptr) RecordingWindow::Tick(*engine_);
}

void EventLoopWindow::SetTimerEnabled(bool enabled) {
    RecordingWindow::SetTimerEnabled(enabled);
    ticker_.SetTimerEnabled(enabled);
}

bool EventLoopWindow::TimerEnabled() const {
    return ticker_.TimerEnabled();
}

void EventLoopWindow::WatchEncoderExit(std::intptr_t handle) {
    RecordingWindow::WatchEncoderExit(handle);
    if (promptEnd) ticker_.Watch(handle);
}

void EventLoopWindow::StopWatchingEncoderExit(std::intptr_t handle) {
    RecordingWindow::StopWatchingEncoderExit(handle);
    // Not tied to promptEnd, so a watch begun before the flag was turned off still ends.
    ticker_.StopWatching(handle);
}

void EventLoopWindow::RequestTick() {
    RecordingWindow::RequestTick();
    if (promptEnd) ticker_.RequestTick();
}

bool EventLoopWindow::RunUntilIdle(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop below when nothing else does, so that a run that hangs
    // is given up on time.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(timeoutMs);
    while (runActive || ticker_.TimerEnabled()) {
        // A failure the run holds on is answered as a closed box would.
        if (held && engine_ != nullptr && !holdBoxesOpen) {
            // Acknowledge may end the run, so the loop condition is checked again before waiting
            // for an event that might not come.
            held.reset();
            engine_->Acknowledge();
            continue;
        }
        // Checked before each wait, since the wait itself has no limit and only an event, at the
        // latest the wake timer's, returns here.
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace quillon::test
