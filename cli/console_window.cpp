/*
 * Turns the conversion engine's callbacks into text or JSON lines, written through the two stream
 * functions it was given. Log lines come in through LogRun and are held per row or per adding
 * phase; RowEnded, RunEnded, PathNotAdded and EndAdding decide whether they are shown or dropped.
 * Script lines pass through Output and human lines through Note, and both take the progress line
 * off the screen when it would be in the way. RunActiveChanged(true) resets the per-run state, so
 * it has to come before the run's first job, and Attach before anything that looks up rows.
 */
#include "console_window.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "json_text.h"
#include "paths.h"
#include "run/batch_progress.h"
#include "words/message.h"

namespace quillon::cli {

namespace {

constexpr char kProgramPrefix[] = "quillon-cli: ";

// Gives the words of the summary object's "end" field, which scripts compare against, so changing
// one changes the output format.
const char* EndName(RunEnd end) {
    switch (end) {
        case RunEnd::Finished:
            return "finished";
        case RunEnd::Stopped:
            return "stopped";
        case RunEnd::NoOutputFolder:
            return "no-output-folder";
        case RunEnd::EncoderNotFound:
            return "encoder-not-found";
        case RunEnd::CannotStart:
            return "cannot-start";
    }
    // Reached only by a value outside the cases above; with no default label, a compiler can warn
    // when an enumerator is added without its word.
    return "finished";
}

}  // namespace

ConsoleWindow::ConsoleWindow(const ConsoleSettings& settings, ConsoleStreams streams)
    : settings_(settings), streams_(std::move(streams)) {}

// A negative handle is ignored, so the wait loop gets none from WatchedHandles.
void ConsoleWindow::WatchEncoderExit(std::intptr_t handle) {
    if (handle >= 0) watched_.push_back(handle);
}

// Removes one entry per call, and an unknown handle changes nothing; a handle added twice
// therefore needs two calls.
void ConsoleWindow::StopWatchingEncoderExit(std::intptr_t handle) {
    const auto found = std::find(watched_.begin(), watched_.end(), handle);
    if (found != watched_.end()) watched_.erase(found);
}

bool ConsoleWindow::TakeTickRequest() {
    return std::exchange(tickRequested_, false);
}

// Tries the adding phase first, then a row of the current run, and otherwise writes the line at
// once. The first quoted path that is in the list takes the line, so a line naming two rows is
// held for one of them only.
void ConsoleWindow::LogRun(const std::string& line) {
    if (adding_) {
        addLog_.push_back(line);
        return;
    }
    // Only a run ends rows: outside one, a line waits for nothing.
    if (running_ && engine_ != nullptr) {
        for (const std::string& path : QuotedPathsInFront(line)) {
            const int row = engine_->Videos().Find(path);
            if (row >= 0) {
                rowLog_[row].push_back(line);
                return;
            }
        }
    }
    Note(line);
}

void ConsoleWindow::Note(const std::string& line) {
    ErrorText(kProgramPrefix + line + "\n");
}

// Only the start matters here, as RunEnded does the closing work. The totals are left alone,
// because they add up over several runs.
void ConsoleWindow::RunActiveChanged(bool active) {
    if (!active) return;
    running_ = true;
    attempts_.clear();
    rowLog_.clear();
    progressSeen_ = false;
    stopCause_ = StopCause::None;
}

// The count goes up before the other conditions are tested, so it is also right in text mode,
// where RowEnded reports it. For a row tried twice the count goes 1, 2: the "start" object is
// written at 1 and not at 2, while the percent returns to 0 both times.
void ConsoleWindow::JobStarted(int row, const Message&) {
    percent_[row] = 0;
    // A retry is the same video going on: its start was told.
    if (++attempts_[row] == 1 && settings_.json && engine_ != nullptr) {
        const VideoRow& video = engine_->Videos().Row(row);
        const std::string output = engine_->PlannedOutput(row);
        Output(JsonObject()
                   .String("event", "start")
                   .Integer("row", row)
                   .String("source", video.source)
                   .String("output", output)
                   .Text());
    }
    ShowProgress(true);
}

void ConsoleWindow::JobProgress(int row, int percent) {
    percent_[row] = percent;
    if (percent > 0) progressSeen_ = true;
    if (settings_.json) {
        // The end follows a finished encoder at once: 100 says nothing more.
        Shown& shown = progress_[row];
        const auto now = std::chrono::steady_clock::now();
        // A percent that comes too early is dropped, not queued. After 10 is written, 11 at 100 ms
        // is passed over and 12 at 300 ms is written; percent_ has the newest value in any case.
        if (percent < 100 && percent != shown.percent && now - shown.at >= kProgressInterval) {
            shown = Shown{percent, now};
            Output(JsonObject()
                       .String("event", "progress")
                       .Integer("row", row)
                       .Integer("percent", percent)
                       .Text());
        }
    }
    ShowProgress(false);
}

void ConsoleWindow::ShowHeldLog(int row) {
    const auto held = rowLog_.find(row);
    if (held == rowLog_.end()) return;
    for (const std::string& line : held->second) Note(line);
    // This erase is also what lets RunEnded's loop come to an end.
    rowLog_.erase(held);
}

// Reports one row's end and forgets its running state. Held log lines are shown before the row's
// own line, so they must be handled first; the erase after that drops the lines of a row that was
// not made. In text mode the output path goes to standard output and the report to standard error.
void ConsoleWindow::RowEnded(int row) {
    percent_.erase(row);
    progress_.erase(row);
    if (engine_ == nullptr) return;
    const VideoRow& video = engine_->Videos().Row(row);
    const bool made = video.state == RowState::Done || video.state == RowState::Warned;
    if (made) {
        progressSeen_ = true;
        // What the log adds to a video that was made is news; of any other,
        // the row's own report says it all.
        ShowHeldLog(row);
    }
    rowLog_.erase(row);
    if (settings_.json) {
        JsonObject done;
        done.String("event", "done").Integer("row", row).String("source", video.source);
        if (made && !video.output.empty()) {
            done.String("output", video.output);
        } else {
            done.Null("output");
        }
        Output(done.String("status", StateName(video.state))
                   .String("reason", EnglishText(video.reason))
                   .Text());
        return;
    }
    if (made) Output(video.output);
    // A row can end without a job having started, and then has no entry: it is reported with 0
    // attempts.
    const auto tried = attempts_.find(row);
    Note(RowLine(RowReport{video.state, video.source, video.output, video.reason,
                           tried == attempts_.end() ? 0 : tried->second},
                 stopCause_));
    // Writing the row's lines may have cleared the progress line, so it is drawn again without
    // waiting for the interval.
    ShowProgress(true);
}

void ConsoleWindow::RunHeld(const Message& failure) {
    // The console reports each failure in its row's line and keeps going
    // past failures, so it is not held; were it, the wait loop lets go.
    (void)failure;
    held_ = true;
}

// Counts are added up while the end and the reason are replaced: runs that converted 3 and 2
// videos give a total of 5 with the second run's end. With running_ off, later log lines are
// written at once instead of being held for a row.
void ConsoleWindow::RunEnded(const RunSummary& summary, const Message*) {
    ended_ = summary;
    totals_.converted += summary.converted;
    totals_.warned += summary.warned;
    totals_.failed += summary.failed;
    totals_.skipped += summary.skipped;
    totals_.stopped += summary.stopped;
    totals_.end = summary.end;
    totals_.reason = summary.reason;
    running_ = false;
    percent_.clear();
    ClearProgress();
    // Lines about a row that never ended (none should be) are not lost.
    while (!rowLog_.empty()) ShowHeldLog(rowLog_.begin()->first);
}

void ConsoleWindow::WatchProblem(const Message& problem) {
    // Set before the JSON test, so that TakeWatchProblem tells of it in text mode too.
    watchProblem_ = true;
    // The engine's log has said it already, in these words, on standard
    // error; a script reading --json hears of it too.
    if (!settings_.json) return;
    Output(JsonObject()
               .String("event", "watch-problem")
               .String("folder", problem.path)
               .String("reason", EnglishText(problem))
               .Text());
}

void ConsoleWindow::WatchStarted(const WatchView& watch) {
    if (!settings_.json) return;
    // The settle count is divided by 1000 and written with three decimals: 1500 becomes 1.500.
    Output(JsonObject()
               .String("event", "watch-start")
               .String("folder", watch.folder)
               .String("output", watch.outputFolder)
               .Boolean("recursive", watch.recursive)
               .Number("settle", static_cast<double>(watch.settle.count()) / 1000.0, 3)
               .Text());
}

void ConsoleWindow::WatchStopped(const WatchView& watch, const std::string& why) {
    // In text, the engine's log has said it (no longer watched, or why not).
    if (!settings_.json) return;
    Output(JsonObject()
               .String("event", "watch-stop")
               .String("folder", watch.folder)
               .String("reason", why)
               .Text());
}

void ConsoleWindow::EndAdding() {
    adding_ = false;
    for (const std::string& line : addLog_) Note(line);
    addLog_.clear();
}

// Has to be called between BeginAdding and EndAdding: once EndAdding has shown the held lines,
// there is nothing left to take out. In JSON the path gets a "done" object like a video's, with a
// null row because it has no place in the list.
void ConsoleWindow::PathNotAdded(const AddedPath& path) {
    // The engine's line about this path says what this one says.
    std::erase_if(addLog_, [&path](const std::string& line) {
        const std::vector<std::string> named = QuotedPathsInFront(line);
        return std::find(named.begin(), named.end(), path.path) != named.end();
    });
    if (settings_.json) {
        Output(JsonObject()
                   .String("event", "done")
                   .Null("row")
                   .String("source", path.path)
                   .Null("output")
                   .String("status", kNotAddedStatus)
                   .String("reason", EnglishText(path.reason))
                   .Text());
        return;
    }
    const std::string reason = EnglishText(path.reason);
    Note("not added: " + path.path + (reason.empty() ? "" : ": " + reason));
}

void ConsoleWindow::Summary(const RunSummary& summary, int notAdded) {
    if (settings_.json) {
        JsonObject line;
        line.String("event", "summary")
            .Integer("converted", summary.converted)
            .Integer("warned", summary.warned)
            .Integer("failed", summary.failed)
            .Integer("skipped", summary.skipped)
            .Integer("stopped", summary.stopped)
            .Integer("not_added", notAdded)
            .Number("seconds", summary.seconds, 3)
            .String("end", EndName(summary.end));
        // The "reason" key is left out when there is none, so a reader must not count on it.
        if (!summary.reason.Empty()) line.String("reason", EnglishText(summary.reason));
        Output(line.Text());
        return;
    }
    char seconds[32];
    // A negative duration is shown as 0.0; 12.34 is shown as 12.3.
    const double shown = summary.seconds < 0 ? 0 : summary.seconds;
    std::snprintf(seconds, sizeof seconds, "%.1f", shown);
    std::string text =
        std::to_string(summary.converted) + " converted, " + std::to_string(summary.warned) +
        " warned, " + std::to_string(summary.failed) + " failed, " +
        std::to_string(summary.skipped) + " skipped, " + std::to_string(summary.stopped) +
        " stopped" + NotAddedText(notAdded) + " in " + seconds + " s";
    if (!summary.reason.Empty()) text += " (" + ReasonText(summary.reason, stopCause_) + ")";
    Note(text);
}

// An empty output marks a job for which no name could be planned; in JSON both its output and its
// command are then null.
void ConsoleWindow::Plan(const std::vector<ConversionEngine::PlannedJob>& plan) {
    for (const ConversionEngine::PlannedJob& job : plan) {
        if (settings_.json) {
            JsonObject line;
            line.String("event", "plan").Integer("row", job.row).String("source", job.source);
            if (job.output.empty()) {
                line.Null("output").Null("command");
            } else {
                line.String("output", job.output).String("command", job.commandLine);
            }
            Output(line.Text());
        } else if (job.output.empty()) {
            Output(job.source + ": no output (its name is taken, or no free name is left)");
        } else {
            Output(job.source + " -> " + job.output + "\n    " + job.commandLine);
        }
    }
}

// After the first failed write, everything further is dropped without another try, and
// OutputClosed tells the wait loop. The progress line is cleared only when standard output is a
// terminal, since a pipe or file does not share its screen.
void ConsoleWindow::Output(const std::string& line) {
    if (outputClosed_) return;
    if (settings_.outputIsTerminal) ClearProgress();
    if (!streams_.output(line + "\n")) outputClosed_ = true;
}

void ConsoleWindow::ErrorText(const std::string& text) {
    ClearProgress();
    streams_.error(text);
}

// Draws the progress line if one is wanted and a run is active. force skips only the interval, not
// the other conditions.
void ConsoleWindow::ShowProgress(bool force) {
    if (!settings_.liveProgress || engine_ == nullptr || !engine_->RunActive()) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - progressShownAt_ < kProgressInterval) return;
    const ConversionRun::BatchStatus status = engine_->Batch();
    // Between two jobs the line on show stays.
    if (status.converting.empty()) return;
    progressShownAt_ = now;
    ProgressView view;
    view.count = status.count;
    view.reached = status.reached;
    view.secondsLeft = SecondsLeft(status.totalBytes, status.bytesDone, status.elapsedSeconds);
    view.progressSeen = progressSeen_;
    for (const int row : status.converting) {
        // A row without a percent so far counts as 0.
        const auto percent = percent_.find(row);
        view.running.push_back({FileNamePart(engine_->Videos().Row(row).source, kNativePathStyle),
                                percent == percent_.end() ? 0 : percent->second});
    }
    const std::string line =
        FitColumns(ProgressLine(view), streams_.columns ? streams_.columns() : 0);
    // An unchanged line is not written again, unless it has been cleared in the meantime.
    if (shownColumns_ > 0 && line == shownLine_) return;
    // The old width goes along because a shorter line would leave the longer one's tail behind: 52
    // columns written over 60 leave 8 to blank.
    streams_.error(RewriteText(line, shownColumns_, settings_.eraseLines));
    shownLine_ = line;
    shownColumns_ = Columns(line);
}

// Writes to the stream directly: ErrorText calls this method first, so going through it would
// recurse without end. Zero columns means nothing is on show, which makes repeated calls harmless.
void ConsoleWindow::ClearProgress() {
    if (shownColumns_ == 0) return;
    streams_.error(ClearText(shownColumns_, settings_.eraseLines));
    shownColumns_ = 0;
    shownLine_.clear();
}

}  // namespace quillon::cli
