#pragma once

// Where a run's poll ticks come from: the 100 ms timer, the exit watch of
// every running encoder (so that a finished job is acted on at once), and
// ticks asked for by the engine to run as soon as the event loop is free.
// The window and the tests' event-loop window both drive the engine with it.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quillon {

class EncoderExitWatch;

class PollTicker : public QObject {
    Q_OBJECT

public:
    enum class Source { Timer, EncoderExit, Requested };
    using Tick = std::function<void(Source)>;

    static constexpr int kIntervalMs = 100;

    explicit PollTicker(Tick tick, QObject* parent = nullptr);
    ~PollTicker() override;
    PollTicker(const PollTicker&) = delete;
    PollTicker& operator=(const PollTicker&) = delete;

    void SetTimerEnabled(bool enabled);
    bool TimerEnabled() const;
    const QTimer& Timer() const { return timer_; }

    // Ticks once as soon as the process behind handle ends; negative handles
    // are ignored. StopWatching lets go of it: the handle may be closed then.
    void Watch(std::intptr_t handle);
    void StopWatching(std::intptr_t handle);
    int Watching() const;

    // One tick as soon as the event loop is free; never inside the caller.
    void RequestTick();

private:
    struct Watched {
        std::intptr_t handle = -1;
        std::unique_ptr<EncoderExitWatch> watch;
    };

    Tick tick_;
    QTimer timer_;
    // Watches are kept and reused: one may be told to stop from inside its
    // own report, and must not be deleted there.
    std::vector<Watched> watches_;
};

}  // namespace quillon
