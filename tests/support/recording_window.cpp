/*
 * Records what the engine reports and plays the user's part: the callbacks set fields and most add
 * a line to one ordered log, while the Click methods and Tick call into the engine. A box is just
 * a log line with a fixed prefix, which Messages strips again. A failure passed to RunHeld stays
 * in held until a Tick acknowledges it.
 */
#include "recording_window.h"

#include <algorithm>

namespace quillon::test {

void RecordingWindow::SetTimerEnabled(bool enabled) {
    timerEnabled = enabled;
    log.push_back(enabled ? "Timer(on)" : "Timer(off)");
}

void RecordingWindow::WatchEncoderExit(std::intptr_t handle) {
    // A negative handle is not recorded as watched.
    if (handle >= 0) watchedHandles.push_back(handle);
}

void RecordingWindow::StopWatchingEncoderExit(std::intptr_t handle) {
    watchedHandles.erase(std::remove(watchedHandles.begin(), watchedHandles.end(), handle),
                         watchedHandles.end());
}

void RecordingWindow::LogRun(const std::string& line) {
    runLog.push_back(line);
}

void RecordingWindow::RequestTick() {
    ++tickRequests;
}

void RecordingWindow::RunActiveChanged(bool active) {
    runActive = active;
    log.push_back(active ? "RunActive(true)" : "RunActive(false)");
    if (!active) statusText.clear();
}

void RecordingWindow::JobStarted(int, const Message& status) {
    statusText = EnglishText(status);
    log.push_back("Status: " + statusText);
}

void RecordingWindow::ProgressChanged(int percent) {
    progress = percent;
    // Keeps the peak: after 40, 100 and 0, progress is 0 but this stays 100.
    maxProgressSeen = std::max(maxProgressSeen, percent);
    log.push_back("Progress: " + std::to_string(percent));
}

void RecordingWindow::RunHeld(const Message& failure) {
    held = failure;
    Show(failure);
}

void RecordingWindow::RunEnded(const RunSummary& summary, const Message* endMessage) {
    runsEnded.push_back(summary);
    // The summary is recorded even when no end message comes with it.
    if (endMessage) Show(*endMessage);
}

void RecordingWindow::Show(const Message& message) {
    log.push_back("ShowMessage: " + EnglishText(message));
}

void RecordingWindow::ClickConvert(ConversionEngine& engine) {
    const CommandResult ready = engine.ReadyToStart();
    // The message and the go-ahead are separate: a message is shown either way, and only done
    // decides whether to go on.
    if (ready.message) Show(*ready.message);
    if (!ready.done) return;
    folderRequests.push_back(EnglishText(Message{MessageKind::FolderTitle}) + "|" +
                             engine.FolderName());
    log.push_back("SelectFolder");
    // A cancelled chooser still leaves its request and log line behind.
    if (!folderChosen) return;
    const CommandResult started = engine.Start(folderChoice);
    if (started.message) Show(*started.message);
}

void RecordingWindow::ClickRemove(ConversionEngine& engine) {
    if (const std::optional<Message> answer = engine.Remove()) Show(*answer);
}

void RecordingWindow::Tick(ConversionEngine& engine) {
    if (held && !holdBoxesOpen) {
        // Cleared before the call, so that a new failure reported during Acknowledge is not wiped.
        held.reset();
        engine.Acknowledge();
    }
    engine.Tick();
}

std::vector<std::string> RecordingWindow::Messages() const {
    std::vector<std::string> messages;
    const std::string prefix = "ShowMessage: ";
    for (const auto& line : log) {
        if (line.rfind(prefix, 0) == 0) messages.push_back(line.substr(prefix.size()));
    }
    return messages;
}

std::vector<std::string> RecordingWindow::LogOf(const std::string& prefix) const {
    std::vector<std::string> lines;
    std::copy_if(log.begin(), log.end(), std::back_inserter(lines),
                 [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
    return lines;
}

}  // namespace quillon::test
