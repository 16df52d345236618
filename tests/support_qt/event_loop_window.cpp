#include "event_loop_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include "conversion_engine.h"

namespace quillon::test {

namespace {

constexpr int kPollIntervalMs = 100;

}  // namespace

EventLoopWindow::EventLoopWindow() {
    timer_.setInterval(kPollIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        ++ticks.timer;
        Tick();
    });
    QObject::connect(&exitWatch_, &EncoderExitWatch::Exited, &exitWatch_, [this] {
        Trace(Step::ExitNoticed);
        ++ticks.encoderExit;
        Tick();
    });
}

EventLoopWindow::~EventLoopWindow() = default;

void EventLoopWindow::Tick() {
    if (engine_ != nullptr) engine_->TimerTimer();
}

void EventLoopWindow::Trace(Step step) {
    trace.push_back(TraceEntry{step, std::chrono::steady_clock::now()});
}

void EventLoopWindow::ProcessMessages() {
    QCoreApplication::processEvents();
}

void EventLoopWindow::SetStatusText(const std::string& text) {
    RecordingWindow::SetStatusText(text);
    Trace(Step::JobStart);
}

void EventLoopWindow::SetTimerEnabled(bool enabled) {
    RecordingWindow::SetTimerEnabled(enabled);
    if (enabled) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

bool EventLoopWindow::TimerEnabled() const {
    return timer_.isActive();
}

void EventLoopWindow::WatchEncoderExit(std::intptr_t handle) {
    RecordingWindow::WatchEncoderExit(handle);
    Trace(handle < 0 ? Step::WatchStopped : Step::Launched);
    // A negative handle only stops the watch, as the engine asks before it
    // closes the handle.
    exitWatch_.Watch(promptEnd ? handle : -1);
}

void EventLoopWindow::RequestTick() {
    RecordingWindow::RequestTick();
    if (!promptEnd) return;
    // Queued like the window's: never run inside the engine call that asks.
    QTimer::singleShot(0, &timer_, [this] {
        ++ticks.requested;
        Tick();
    });
}

bool EventLoopWindow::RunUntilIdle(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop below when nothing else does, so that a run that hangs
    // is given up on time.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(timeoutMs);
    while (!(controlsEnabled && !timer_.isActive())) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace quillon::test
