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
    : QObject(parent), platform_(std::make_unique<Platform>(this)) {
    connect(&platform_->notifier, &QSocketNotifier::activated, this,
            &EncoderExitWatch::OnActivated);
}

EncoderExitWatch::~EncoderExitWatch() = default;

void EncoderExitWatch::Arm(std::intptr_t handle) {
    platform_->notifier.setSocket(static_cast<qintptr>(handle));
    platform_->notifier.setEnabled(true);
}

void EncoderExitWatch::Disarm() {
    // Disabling takes the descriptor out of the event dispatcher at once, so
    // the owner may close it (and the number may be reused) right after.
    platform_->notifier.setEnabled(false);
    platform_->notifier.setSocket(-1);
}

bool EncoderExitWatch::Armed() const {
    return platform_->notifier.isEnabled();
}

}  // namespace quillon
