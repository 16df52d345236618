// The encoder's exit watch on Windows: the exit handle is the process HANDLE,
// which is signalled when the process ends and stays signalled after.

#include <qt_windows.h>

#include <QWinEventNotifier>

#include "encoder_exit_watch.h"

namespace quillon {

struct EncoderExitWatch::Platform {
    // A child of the watch, so that it shows among the window's objects; it is
    // a member all the same and goes with the watch.
    explicit Platform(QObject* owner) : notifier(owner) {}
    QWinEventNotifier notifier;
};

EncoderExitWatch::EncoderExitWatch(QObject* parent)
    : QObject(parent), platform_(std::make_unique<Platform>(this)) {
    connect(&platform_->notifier, &QWinEventNotifier::activated, this,
            &EncoderExitWatch::OnActivated);
}

EncoderExitWatch::~EncoderExitWatch() = default;

void EncoderExitWatch::Arm(std::intptr_t handle) {
    platform_->notifier.setHandle(reinterpret_cast<HANDLE>(handle));
    platform_->notifier.setEnabled(true);
}

void EncoderExitWatch::Disarm() {
    // Disabling cancels the thread-pool wait and waits for a callback already
    // under way, so the owner may close the handle right after.
    platform_->notifier.setEnabled(false);
    platform_->notifier.setHandle(nullptr);
}

bool EncoderExitWatch::Armed() const {
    return platform_->notifier.isEnabled();
}

}  // namespace quillon
