#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "window.h"

namespace quillon::test {

// A Window that records what the engine does to it and answers its questions
// from fields the test sets. Each call adds a line to Log() ("ShowMessage: ...",
// "SetControlsEnabled(false)", ...), so a test can check order as well.
class RecordingWindow : public Window {
public:
    void SetControlsEnabled(bool value) override;
    bool ConvertEnabled() const { return controlsEnabled; }
    void ShowMessage(const std::string& text) override;
    void ProcessMessages() override;
    int ProgressPosition() const { return progress; }
    int ProgressMin() const override { return 0; }
    int ProgressMax() const override { return 100; }
    void SetProgressPosition(int position) override;
    void SetStatusText(const std::string& text) override;
    void SetTimerEnabled(bool enabled) override;
    bool TimerEnabled() const override { return timerEnabled; }
    bool SelectFolder(const std::string& title, std::string& folder) override;
    ConvertDirection Direction() const override { return direction; }
    AspectChoice Aspect() const override { return aspect; }
    std::string DecimalSeparator() const override { return decimalSeparator; }
    void WatchEncoderExit(std::intptr_t handle) override;
    void StopWatchingEncoderExit(std::intptr_t handle) override;
    void LogRun(const std::string& line) override;
    void RequestTick() override;
    void RowEnded(int row) override { rowsEnded.push_back(row); }
    void RunEnding(const RunSummary&) override { log.push_back("RunEnding"); }
    void RunEnded(const RunSummary& summary) override { runsEnded.push_back(summary); }

    // Messages shown, in order.
    std::vector<std::string> Messages() const;
    // Log lines that start with prefix.
    std::vector<std::string> LogOf(const std::string& prefix) const;
    const std::vector<std::string>& Log() const { return log; }

    // Answers and state.
    bool controlsEnabled = true;
    bool timerEnabled = false;
    int progress = 0;
    int maxProgressSeen = 0;
    std::string statusText;
    ConvertDirection direction = ConvertDirection::AviToWmv;
    AspectChoice aspect = AspectChoice::NoChange;
    std::string decimalSeparator = ".";
    std::vector<std::intptr_t> watchedHandles;  // watched now, in the order watched
    int tickRequests = 0;
    std::vector<std::string> runLog;  // lines of LogRun
    std::vector<int> rowsEnded;       // rows in the order they got their outcome
    std::vector<RunSummary> runsEnded;

    // SelectFolder: while folderChosen (the default), answers true with
    // folderChoice; otherwise the user cancels.
    bool folderChosen = true;
    std::string folderChoice;
    std::vector<std::string> folderRequests;  // "title|start folder" of each call

    // Run inside ProcessMessages and ShowMessage, as a real event loop would
    // deliver a waiting timer tick there.
    std::function<void()> onProcessMessages;
    std::function<void(const std::string&)> onShowMessage;

    std::vector<std::string> log;
};

}  // namespace quillon::test
