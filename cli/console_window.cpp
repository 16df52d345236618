#include "console_window.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "json_text.h"
#include "paths.h"

namespace quillon::cli {

namespace {

constexpr char kProgramPrefix[] = "quillon-cli: ";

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
    return "finished";
}

}  // namespace

ConsoleWindow::ConsoleWindow(const ConsoleSettings& settings, ConsoleStreams streams)
    : settings_(settings), streams_(std::move(streams)) {}

void ConsoleWindow::WatchEncoderExit(std::intptr_t handle) {
    if (handle >= 0) watched_.push_back(handle);
}

void ConsoleWindow::StopWatchingEncoderExit(std::intptr_t handle) {
    const auto found = std::find(watched_.begin(), watched_.end(), handle);
    if (found != watched_.end()) watched_.erase(found);
}

bool ConsoleWindow::TakeTickRequest() {
    return std::exchange(tickRequested_, false);
}

void ConsoleWindow::LogRun(const std::string& line) {
    Note(line);
}

void ConsoleWindow::Note(const std::string& line) {
    ErrorText(kProgramPrefix + line + "\n");
}

void ConsoleWindow::JobStarted(int row, const Message&) {
    percent_[row] = 0;
    // A retry is the same video going on: its start was told.
    if (started_.insert(row).second && settings_.json && engine_ != nullptr) {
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
    if (settings_.json) {
        // The end follows a finished encoder at once: 100 says nothing more.
        Shown& shown = progress_[row];
        const auto now = std::chrono::steady_clock::now();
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

void ConsoleWindow::RowEnded(int row) {
    percent_.erase(row);
    progress_.erase(row);
    if (engine_ == nullptr) return;
    const VideoRow& video = engine_->Videos().Row(row);
    const bool made = video.state == RowState::Done || video.state == RowState::Warned;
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
    } else if (made) {
        Output(video.output);
    }
    if (!settings_.json) {
        std::string line = std::string(StateName(video.state)) + ": " + video.source;
        if (made) line += " -> " + video.output;
        if (!video.reason.Empty()) line += ": " + EnglishText(video.reason);
        ErrorText(line + "\n");
        ShowProgress(true);
    }
}

void ConsoleWindow::RunHeld(const Message& failure) {
    // The console reports each failure in its row's line and keeps going
    // past failures, so it is not held; were it, the wait loop lets go.
    (void)failure;
    held_ = true;
}

void ConsoleWindow::RunEnded(const RunSummary& summary, const Message*) {
    ended_ = summary;
    percent_.clear();
    ClearProgress();
}

void ConsoleWindow::PathNotAdded(const AddedPath& path) {
    if (settings_.json) {
        Output(JsonObject()
                   .String("event", "done")
                   .Null("row")
                   .String("source", path.path)
                   .Null("output")
                   .String("status", StateName(RowState::Skipped))
                   .String("reason", EnglishText(path.reason))
                   .Text());
        return;
    }
    const std::string reason = EnglishText(path.reason);
    ErrorText("not added: " + path.path + (reason.empty() ? "" : ": " + reason) + "\n");
}

void ConsoleWindow::Summary(const RunSummary& summary, int notAdded) {
    const int skipped = summary.skipped + notAdded;
    if (settings_.json) {
        JsonObject line;
        line.String("event", "summary")
            .Integer("converted", summary.converted)
            .Integer("warned", summary.warned)
            .Integer("failed", summary.failed)
            .Integer("skipped", skipped)
            .Integer("stopped", summary.stopped)
            .Number("seconds", summary.seconds, 3)
            .String("end", EndName(summary.end));
        if (!summary.reason.Empty()) line.String("reason", EnglishText(summary.reason));
        Output(line.Text());
        return;
    }
    char seconds[32];
    const double shown = summary.seconds < 0 ? 0 : summary.seconds;
    std::snprintf(seconds, sizeof seconds, "%.1f", shown);
    std::string text =
        std::to_string(summary.converted) + " converted, " + std::to_string(summary.warned) +
        " warned, " + std::to_string(summary.failed) + " failed, " + std::to_string(skipped) +
        " skipped, " + std::to_string(summary.stopped) + " stopped in " + seconds + " s";
    if (!summary.reason.Empty()) text += " (" + EnglishText(summary.reason) + ")";
    Note(text);
}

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

void ConsoleWindow::Output(const std::string& line) {
    streams_.output(line + "\n");
}

void ConsoleWindow::ErrorText(const std::string& text) {
    ClearProgress();
    streams_.error(text);
}

void ConsoleWindow::ShowProgress(bool force) {
    if (!settings_.liveProgress || engine_ == nullptr || !engine_->RunActive()) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - progressShownAt_ < kProgressInterval) return;
    progressShownAt_ = now;
    const std::string label = engine_->View().label;
    if (!label.empty()) label_ = label;  // between two jobs the last one stays
    std::string line = label_;
    for (const auto& [row, percent] : percent_) {
        if (!line.empty()) line += "  ";
        line += FileNamePart(engine_->Videos().Row(row).source, kNativePathStyle) + " " +
                std::to_string(percent) + "%";
    }
    std::string text = "\r" + line;
    // Whatever the longer line before left on show is overwritten.
    if (line.size() < progressWidth_) text += std::string(progressWidth_ - line.size(), ' ');
    progressWidth_ = line.size();
    streams_.error(text);
}

void ConsoleWindow::ClearProgress() {
    if (progressWidth_ == 0) return;
    streams_.error("\r" + std::string(progressWidth_, ' ') + "\r");
    progressWidth_ = 0;
}

}  // namespace quillon::cli
