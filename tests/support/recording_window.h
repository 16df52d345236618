#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion_engine.h"
#include "window.h"

namespace quillon::test {

// A Window that records what the core reports to it, and a front end's
// side done the plainest way: boxes are recorded by their English text
// ("ShowMessage: ..." in Log()), the folder chooser answers from fields the
// test sets, and a failure the run holds on is acknowledged before the next
// tick, as a window does once its box is closed. Each event adds a line to
// Log() ("RunActive(true)", "Progress: 40", ...), so a test can check order.
class RecordingWindow : public Window {
public:
    void SetTimerEnabled(bool enabled) override;
    std::string DecimalSeparator() const override { return decimalSeparator; }
    void WatchEncoderExit(std::intptr_t handle) override;
    void StopWatchingEncoderExit(std::intptr_t handle) override;
    void LogRun(const std::string& line) override;
    void RequestTick() override;
    void RunActiveChanged(bool active) override;
    void JobStarted(int row, const Message& status) override;
    void ProgressChanged(int percent) override;
    void RowEnded(int row) override { rowsEnded.push_back(row); }
    void RunHeld(const Message& failure) override;
    void RunEnding(const RunSummary&) override { log.push_back("RunEnding"); }
    void RunEnded(const RunSummary& summary, const Message* endMessage) override;
    void WatchChanged() override { log.push_back("WatchChanged"); }
    void WatchProblem(const Message& problem) override {
        watchProblems.push_back(problem);
        log.push_back("WatchProblem: " + EnglishText(problem));
    }

    // ---- The front end's side ---------------------------------------------
    // Convert: the encoder is checked, the folder asked for, the run started;
    // what the core answers is shown.
    void ClickConvert(ConversionEngine& engine);
    // Remove Video, with its answer shown.
    void ClickRemove(ConversionEngine& engine);
    // One poll tick; a failure the run holds on is acknowledged first, as
    // its box would have been closed by then (unless holdBoxesOpen).
    void Tick(ConversionEngine& engine);
    // A box, by its English text.
    void Show(const Message& message);

    bool ConvertEnabled() const { return !runActive; }
    int ProgressPosition() const { return progress; }

    // Messages shown, in order.
    std::vector<std::string> Messages() const;
    // Log lines that start with prefix.
    std::vector<std::string> LogOf(const std::string& prefix) const;
    const std::vector<std::string>& Log() const { return log; }

    // Answers and state.
    bool runActive = false;
    bool timerEnabled = false;
    int progress = 0;
    int maxProgressSeen = 0;
    std::string statusText;
    std::string decimalSeparator = ".";
    std::vector<std::intptr_t> watchedHandles;  // watched now, in the order watched
    int tickRequests = 0;
    std::vector<std::string> runLog;  // lines of LogRun
    std::vector<int> rowsEnded;       // rows in the order they got their outcome
    std::vector<RunSummary> runsEnded;
    std::vector<Message> watchProblems;  // what the watch told, in order
    std::optional<Message> held;         // the failure the run holds on, until acknowledged
    bool holdBoxesOpen = false;

    // The folder chooser: while folderChosen (the default), answers with
    // folderChoice; otherwise the user cancels.
    bool folderChosen = true;
    std::string folderChoice;
    std::vector<std::string> folderRequests;  // "title|start folder" of each call

    std::vector<std::string> log;
};

}  // namespace quillon::test
