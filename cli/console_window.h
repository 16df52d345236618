#pragma once

// quillon-cli's front end for the conversion engine: the user's choices come
// from the command line, what the engine reports goes to standard output
// and standard error, and the engine's clock is the program's own wait loop.
//
// Standard output carries only what a script reads: the paths of the outputs
// made, one a line, or with --json one JSON object a line (start, progress,
// done of each video, and the summary last), each flushed at once. Human
// text (a line per video as it ends, the engine's log, the summary) goes to
// standard error, each line with the program's name in front, and with a
// progress line that rewrites itself when standard error is a terminal.
// That line is cleared before anything else reaches the terminal: its own
// lines, and the outputs' paths when standard output is a terminal too.
//
// Each video is told of once: the engine's log lines about a video wait for
// its end, and go when the video's own line (or its "done" object) says
// the same (failed, stopped, skipped); what they add to a video that was
// made (its date not kept, where a short output ends) is shown.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion_engine.h"
#include "terminal_text.h"
#include "window.h"

namespace quillon::cli {

struct ConsoleSettings {
    bool json = false;
    bool liveProgress = false;      // a self-rewriting progress line on standard error
    bool outputIsTerminal = false;  // standard output may share that line's screen
    bool eraseLines = false;        // the terminal takes "\x1b[K"; else spaces clear
};

// Where the console's text goes; the program's standard streams by default.
// A write that fails means the stream is gone; columns is the terminal's
// width (0 or no function: unknown).
struct ConsoleStreams {
    std::function<bool(std::string_view)> output;
    std::function<bool(std::string_view)> error;
    std::function<int()> columns;
};

class ConsoleWindow : public Window {
public:
    // Progress lines of one job are at least this far apart.
    static constexpr std::chrono::milliseconds kProgressInterval{250};

    ConsoleWindow(const ConsoleSettings& settings, ConsoleStreams streams);

    // The engine this window shows; set once, before anything runs.
    void Attach(const ConversionEngine& engine) { engine_ = &engine; }

    // ---- Window -------------------------------------------------------------
    void SetTimerEnabled(bool enabled) override { timerEnabled_ = enabled; }
    bool TimerEnabled() const { return timerEnabled_; }
    void WatchEncoderExit(std::intptr_t handle) override;
    void StopWatchingEncoderExit(std::intptr_t handle) override;
    void RequestTick() override { tickRequested_ = true; }
    void LogRun(const std::string& line) override;
    void RunActiveChanged(bool active) override;
    void JobStarted(int row, const Message& status) override;
    void JobProgress(int row, int percent) override;
    void RowEnded(int row) override;
    void RunHeld(const Message& failure) override;
    // Each row's end and the summary are reported by themselves.
    void RunEnded(const RunSummary& summary, const Message* endMessage) override;
    void WatchProblem(const Message& problem) override;

    // ---- The wait loop ------------------------------------------------------
    // The exit handles of the encoders running now.
    const std::vector<std::intptr_t>& WatchedHandles() const { return watched_; }
    // Whether a tick was asked for since the last call (and forgets it).
    bool TakeTickRequest();
    // Whether the run held since the last call (and forgets it).
    bool TakeHeld() { return std::exchange(held_, false); }
    // The summary of the run, once it has ended.
    const std::optional<RunSummary>& Ended() const { return ended_; }
    // The counts of every run that ended (a watch has many), the last one's end.
    const RunSummary& Totals() const { return totals_; }
    // Whether the watch told of a problem since the last call (and forgets it).
    bool TakeWatchProblem() { return std::exchange(watchProblem_, false); }
    // Brings the progress line up to date, at most every kProgressInterval.
    void Refresh() { ShowProgress(false); }
    // Whether a write to standard output failed: its reader has gone.
    bool OutputClosed() const { return outputClosed_; }
    // Why the run is being stopped, for the words of its stopped rows.
    void Stopping(StopCause cause) { stopCause_ = cause; }

    // ---- What the program reports itself ------------------------------------
    // Adding the paths given: the engine's log lines wait until EndAdding,
    // and those about a path that PathNotAdded tells of go.
    void BeginAdding() { adding_ = true; }
    void EndAdding();
    // A path given that could not be added to the list.
    void PathNotAdded(const AddedPath& path);
    // The last report: the summary line (--json) or text. The engine's
    // summary counts only rows; notAdded counts the paths that never became
    // one, apart from the skipped rows, whose outputs are there.
    void Summary(const RunSummary& summary, int notAdded);
    // The plan of a dry run.
    void Plan(const std::vector<ConversionEngine::PlannedJob>& plan);
    // A folder is watched now, or no longer (why: what ended it); with
    // --json, a "watch-start" or "watch-stop" line.
    void WatchStarted(const WatchView& watch);
    void WatchStopped(const WatchView& watch, const std::string& why);
    // A line for standard error, prefixed with the program's name.
    void Note(const std::string& line);

private:
    void Output(const std::string& line);
    void ErrorText(const std::string& text);
    void ShowProgress(bool force);
    void ClearProgress();
    void ShowHeldLog(int row);

    ConsoleSettings settings_;
    ConsoleStreams streams_;
    const ConversionEngine* engine_ = nullptr;
    bool timerEnabled_ = false;
    bool tickRequested_ = false;
    std::vector<std::intptr_t> watched_;
    std::optional<RunSummary> ended_;
    RunSummary totals_;
    bool held_ = false;
    bool watchProblem_ = false;

    // Progress of each running row: its last percent and when it was shown.
    struct Shown {
        int percent = -1;
        std::chrono::steady_clock::time_point at{};
    };
    std::map<int, Shown> progress_;
    std::map<int, int> percent_;    // the latest percent of each running row
    std::map<int, int> attempts_;   // encoders started for each row in this run
    bool progressSeen_ = false;     // a video of this run got somewhere
    std::string shownLine_;         // the progress line on show
    std::size_t shownColumns_ = 0;  // its columns; 0: none on show
    std::chrono::steady_clock::time_point progressShownAt_{};

    // The engine's log lines about a row, until the row ends.
    bool running_ = false;  // from the run's start to its end
    std::map<int, std::vector<std::string>> rowLog_;
    bool adding_ = false;
    std::vector<std::string> addLog_;  // the log lines of adding

    bool outputClosed_ = false;
    StopCause stopCause_ = StopCause::None;
};

}  // namespace quillon::cli
