// The encoder's exit watch on POSIX systems: the exit handle is a pidfd,
// which becomes readable when the process ends and stays readable after.

#include <QSocketNotifier>

#include "encoder_exit_watch.h"

namespace quillon {

struct EncoderExitWatch::Platform {
    // A child of the watch, so that it shows among the window's objects; it is
    // a member all the same and goes with the watch.
    explicit Platform(QObject* owner) : notifier(QSocketNotifier::Read, owner) {}
    QSocketNotifier notifier;
};

EncoderExitWatch::EncoderExitWatch(QObject* parent)
    : QObject(parent), platform(std::make_unique<Platform>(this)) {
    connect(&platform->notifier, &QSocketNotifier::activated, this, [this] {
        // Off before anything else: a readable pidfd would fire on every pass
        // of the event loop, even while the slots below are still running.
        if (!Watching()) return;
        Stop();
        emit Exited();
    });
}

EncoderExitWatch::~EncoderExitWatch() = default;

void EncoderExitWatch::Watch(std::intptr_t handle) {
    Stop();
    if (handle < 0) return;
    platform->notifier.setSocket(static_cast<qintptr>(handle));
    platform->notifier.setEnabled(true);
}

void EncoderExitWatch::Stop() {
    // Disabling takes the descriptor out of the event dispatcher at once, so
    // the owner may close it (and the number may be reused) right after.
    platform->notifier.setEnabled(false);
    platform->notifier.setSocket(-1);
}

bool EncoderExitWatch::Watching() const {
    return platform->notifier.isEnabled();
}

}  // namespace quillon
