#pragma once

// Tells the window the moment the running encoder ends, so that the end of a
// job is acted on at once instead of at the next poll tick.
//
// It watches the handle the encoder process hands out for that purpose (a
// pidfd on Linux, the process handle on Windows). Such a handle stays
// signalled once the process has ended, so each Watch() reports at most one
// Exited(): the watch switches itself off before it emits.
//
// One platform notifier is made with the watch and reused for every job. The
// rules above live in encoder_exit_watch.cpp; the platform's source file
// (encoder_exit_watch_posix.cpp or _win32.cpp) only arms and disarms it.

#include <QObject>
#include <cstdint>
#include <memory>

namespace quillon {

class EncoderExitWatch : public QObject {
    Q_OBJECT

public:
    explicit EncoderExitWatch(QObject* parent = nullptr);
    ~EncoderExitWatch() override;
    EncoderExitWatch(const EncoderExitWatch&) = delete;
    EncoderExitWatch& operator=(const EncoderExitWatch&) = delete;

    // Watches handle instead of any earlier one; a negative handle only stops.
    void Watch(std::intptr_t handle);
    // When this returns, nothing watches the handle any more: its owner may
    // close it at once. Safe to call from a slot connected to Exited().
    void Stop();
    // Whether a handle is being watched and has not reported yet.
    bool Watching() const;

signals:
    void Exited();

private:
    void OnActivated();

    // Supplied by the platform's source file, with the constructor (which
    // makes the notifier and routes its activation to OnActivated).
    struct Platform;
    void Arm(std::intptr_t handle);
    void Disarm();  // when it returns, the handle is no longer watched
    bool Armed() const;

    std::unique_ptr<Platform> platform_;
};

}  // namespace quillon
