#include "encoder_exit_watch.h"

namespace quillon {

void EncoderExitWatch::OnActivated() {
    // An activation queued just before a Stop() may still arrive: only a live
    // watch reports. Off before anything else: the handle stays signalled and
    // would fire again on every pass of the event loop.
    if (!Watching()) return;
    Stop();
    emit Exited();
}

void EncoderExitWatch::Watch(std::intptr_t handle) {
    Stop();
    if (handle >= 0) Arm(handle);
}

void EncoderExitWatch::Stop() {
    Disarm();
}

bool EncoderExitWatch::Watching() const {
    return Armed();
}

}  // namespace quillon
