#include "recording_window.h"

#include <algorithm>

namespace quillon::test {

void RecordingWindow::SetControlsEnabled(bool value) {
    controlsEnabled = value;
    log.push_back(value ? "SetControlsEnabled(true)" : "SetControlsEnabled(false)");
    if (value) statusText.clear();
}

void RecordingWindow::ShowMessage(const std::string& text) {
    log.push_back("ShowMessage: " + text);
    if (onShowMessage) onShowMessage(text);
}

void RecordingWindow::ProcessMessages() {
    if (onProcessMessages) onProcessMessages();
}

void RecordingWindow::SetProgressPosition(int position) {
    progress = position;
    maxProgressSeen = std::max(maxProgressSeen, position);
    log.push_back("Progress: " + std::to_string(position));
}

void RecordingWindow::SetStatusText(const std::string& text) {
    statusText = text;
    log.push_back("Status: " + text);
}

void RecordingWindow::SetTimerEnabled(bool enabled) {
    timerEnabled = enabled;
    log.push_back(enabled ? "Timer(on)" : "Timer(off)");
}

bool RecordingWindow::SelectFolder(const std::string& title, std::string& folder) {
    folderRequests.push_back(title + "|" + folder);
    log.push_back("SelectFolder: " + title);
    if (!folderChosen) return false;
    folder = folderChoice;
    return true;
}

void RecordingWindow::WatchEncoderExit(std::intptr_t handle) {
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
