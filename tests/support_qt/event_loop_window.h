#pragma once

// A RecordingWindow driven by a real Qt event loop, for runs with real
// encoder processes: the 100 ms poll tick is a QTimer, ProcessMessages
// dispatches the waiting events, and the encoder's end is watched by the
// program's own EncoderExitWatch. A QCoreApplication must exist; no widget
// is made.
//
// Everything else (messages, status texts, progress, the folder answer) is
// recorded and answered as RecordingWindow does. With promptEnd off, the
// encoder's end and the engine's requests for an early tick are ignored, so
// that a job's end is seen only on the 100 ms tick; benchmarks compare both
// ways.

#include <cstdint>
#include <string>
#include <vector>

#include "poll_ticker.h"
#include "recording_window.h"

namespace quillon {
class ConversionEngine;
}

namespace quillon::test {

class EventLoopWindow : public RecordingWindow {
public:
    EventLoopWindow();
    ~EventLoopWindow() override;
    EventLoopWindow(const EventLoopWindow&) = delete;
    EventLoopWindow& operator=(const EventLoopWindow&) = delete;

    // The engine whose Tick the ticks call; set after both exist.
    void SetEngine(ConversionEngine* engine) { engine_ = engine; }

    void SetTimerEnabled(bool enabled) override;
    bool TimerEnabled() const;
    void WatchEncoderExit(std::intptr_t handle) override;
    void StopWatchingEncoderExit(std::intptr_t handle) override;
    void RequestTick() override;

    // Spins the event loop until the run has ended (Convert enabled again and
    // the timer off) or timeoutMs has passed; true when the run ended.
    bool RunUntilIdle(int timeoutMs);

    // false: the "before" behaviour, a job's end noticed on the timer only.
    bool promptEnd = true;

    // Where the poll ticks came from, to tell how a job's end was noticed.
    struct TickCounts {
        int timer = 0;        // the 100 ms timer
        int encoderExit = 0;  // the exit watch reported the encoder's end
        int requested = 0;    // a tick asked for by RequestTick, run
    };
    TickCounts ticks;

private:
    void Tick(PollTicker::Source source);

    ConversionEngine* engine_ = nullptr;
    PollTicker ticker_;
};

}  // namespace quillon::test
