#include "event_loop_window.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <algorithm>

#include "conversion_engine.h"

namespace quillon::test {

namespace {

constexpr int kPollIntervalMs = 100;

}  // namespace

EventLoopWindow::EventLoopWindow() {
    timer_.setInterval(kPollIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
        ++ticks.timer;
        DropRetiredNotifiers();
        Tick();
    });
}

EventLoopWindow::~EventLoopWindow() = default;

void EventLoopWindow::DropRetiredNotifiers() {
    if (activationDepth_ == 0) retiredNotifiers_.clear();
}

void EventLoopWindow::Tick() {
    if (engine_ != nullptr) engine_->TimerTimer();
}

void EventLoopWindow::SetControlsEnabled(bool value) {
    controlsEnabled_ = value;
    if (value) statusText.clear();
}

void EventLoopWindow::ShowMessage(const std::string& text) {
    messages.push_back(text);
}

void EventLoopWindow::ProcessMessages() {
    QCoreApplication::processEvents();
}

void EventLoopWindow::SetProgressPosition(int position) {
    progress_ = position;
    progressLog.push_back(position);
    maxProgressSeen = std::max(maxProgressSeen, position);
}

void EventLoopWindow::SetStatusText(const std::string& text) {
    statusText = text;
    statuses.push_back(text);
    Trace(Step::JobStart);
}

void EventLoopWindow::SetTimerEnabled(bool enabled) {
    if (enabled) {
        timer_.start();
    } else {
        timer_.stop();
    }
}

bool EventLoopWindow::TimerEnabled() const {
    return timer_.isActive();
}

bool EventLoopWindow::SelectFolder(const std::string&, std::string& folder) {
    if (!folderChosen) return false;
    folder = folderChoice;
    return true;
}

void EventLoopWindow::Trace(Step step) {
    trace.push_back(TraceEntry{step, std::chrono::steady_clock::now()});
}

void EventLoopWindow::WatchEncoderExit(std::intptr_t handle) {
    Trace(handle < 0 ? Step::WatchStopped : Step::Launched);
    if (exitNotifier_) {
        exitNotifier_->setEnabled(false);
        retiredNotifiers_.push_back(std::move(exitNotifier_));
    }
    DropRetiredNotifiers();
    if (handle < 0 || !promptEnd) return;

    exitNotifier_ =
        std::make_unique<QSocketNotifier>(static_cast<qintptr>(handle), QSocketNotifier::Read);
    QSocketNotifier* notifier = exitNotifier_.get();
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [this, notifier] {
        // The handle stays readable once the encoder has ended: one tick is enough.
        notifier->setEnabled(false);
        Trace(Step::ExitNoticed);
        ++ticks.encoderExit;
        ++activationDepth_;
        Tick();
        --activationDepth_;
    });
}

void EventLoopWindow::RequestTick() {
    if (!promptEnd) return;
    QTimer::singleShot(0, &timer_, [this] {
        ++ticks.requested;
        DropRetiredNotifiers();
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
    while (!(controlsEnabled_ && !timer_.isActive())) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace quillon::test
