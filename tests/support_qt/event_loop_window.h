#pragma once

// A Window driven by a real Qt event loop, for runs with real encoder
// processes: the 100 ms poll tick is a QTimer, ProcessMessages dispatches the
// waiting events, and the encoder's end is watched with a socket notifier on
// the handle the engine hands over. A QCoreApplication must exist.
//
// Message boxes return at once (their texts are kept) and the folder chooser
// answers with the folder the test sets. With promptEnd off, the encoder's end
// and the engine's requests for an early tick are ignored, so that a job's end
// is seen only on the 100 ms tick; benchmarks compare both ways.

#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "window.h"

namespace quillon {
class ConversionEngine;
}

namespace quillon::test {

class EventLoopWindow : public Window {
public:
    EventLoopWindow();
    ~EventLoopWindow() override;
    EventLoopWindow(const EventLoopWindow&) = delete;
    EventLoopWindow& operator=(const EventLoopWindow&) = delete;

    // The engine whose TimerTimer the ticks call; set after both exist.
    void SetEngine(ConversionEngine* engine) { engine_ = engine; }

    void SetControlsEnabled(bool value) override;
    bool ConvertEnabled() const override { return controlsEnabled_; }
    void ShowMessage(const std::string& text) override;
    void ProcessMessages() override;
    int ProgressPosition() const override { return progress_; }
    int ProgressMin() const override { return 0; }
    int ProgressMax() const override { return 100; }
    void SetProgressPosition(int position) override;
    void SetStatusText(const std::string& text) override;
    void SetTimerEnabled(bool enabled) override;
    bool TimerEnabled() const override;
    bool SelectFolder(const std::string& title, std::string& folder) override;
    ConvertDirection Direction() const override { return direction; }
    AspectChoice Aspect() const override { return aspect; }
    std::string DecimalSeparator() const override { return "."; }
    void WatchEncoderExit(std::intptr_t handle) override;
    void RequestTick() override;

    // Spins the event loop until the run has ended (Convert enabled again and
    // the timer off) or timeoutMs has passed; true when the run ended.
    bool RunUntilIdle(int timeoutMs);

    // Answers the test sets.
    bool promptEnd = true;
    ConvertDirection direction = ConvertDirection::AviToWmv;
    AspectChoice aspect = AspectChoice::NoChange;
    bool folderChosen = true;  // false: the folder chooser is cancelled
    std::string folderChoice;

    // What the engine did.
    std::vector<std::string> messages;  // every ShowMessage text, in order
    std::vector<std::string> statuses;  // every status text set, in order
    std::string statusText;
    std::vector<int> progressLog;  // every position set, in order
    int maxProgressSeen = 0;

    // Where the poll ticks came from, to tell how a job's end was noticed.
    struct TickCounts {
        int timer = 0;        // the 100 ms timer
        int encoderExit = 0;  // the watched handle became readable
        int requested = 0;    // RequestTick
    };
    TickCounts ticks;

    // When each step of a job happened, to see where a batch spends its time
    // between one encoder's end and the next one's start.
    enum class Step {
        JobStart,      // the status text of a job was set (the engine's job start begins)
        Launched,      // the engine asked to watch a new encoder (its launch has returned)
        ExitNoticed,   // the watched handle reported the encoder's end
        WatchStopped,  // the engine stopped watching (the end of the job is being handled)
    };
    struct TraceEntry {
        Step step;
        std::chrono::steady_clock::time_point at;
    };
    std::vector<TraceEntry> trace;

private:
    void Tick();
    void DropRetiredNotifiers();
    void Trace(Step step);

    ConversionEngine* engine_ = nullptr;
    QTimer timer_;
    std::unique_ptr<QSocketNotifier> exitNotifier_;
    // A notifier dropped while an activation is running (the engine stops
    // watching from inside the tick that the activation started) is deleted
    // only once no activation is on the stack.
    std::vector<std::unique_ptr<QSocketNotifier>> retiredNotifiers_;
    int activationDepth_ = 0;
    bool controlsEnabled_ = true;
    int progress_ = 0;
};

}  // namespace quillon::test
