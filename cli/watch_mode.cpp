/*
 * Starts a watch on each folder, then alternates engine ticks with waits until neither a watch nor
 * a run is active, and ends with the stop lines and the summary. One folder that cannot be watched
 * ends the call before the loop. A stop request or a closed output first ends the watches, then
 * the active run, and its status becomes the return value.
 */
#include "watch_mode.h"

#include <chrono>
#include <cstdint>

#include "encoder_wait.h"
#include "exit_status.h"
#include "terminal_text.h"

namespace quillon::cli {

int RunWatch(ConversionEngine& engine, ConsoleWindow& window, const StopSignals& stops,
             const std::vector<std::string>& folders, const std::string& outputFolder,
             const CliOptions& options) {
    for (const std::string& folder : folders) {
        WatchRequest request;
        request.folder = folder;
        request.outputFolder = outputFolder;
        request.recursive = options.recursive;
        request.settle = options.settle;
        const CommandResult started = engine.StartWatch(request);
        if (!started.done) {
            // The engine's log said why, on standard error.
            if (started.message) window.WatchProblem(*started.message);
            // Also ends the watches begun for earlier folders; none has been announced yet.
            engine.StopWatch();
            engine.Close();
            return kExitFailed;
        }
    }
    // A copy taken while the watches exist, so the closing lines can still name them after
    // StopWatch.
    const std::vector<WatchView> watched = engine.Watches();
    for (const WatchView& watch : watched) window.WatchStarted(watch);

    const auto began = std::chrono::steady_clock::now();
    int stopStatus = 0;
    bool waitFailed = false;
    while (engine.Watching() || engine.RunActive()) {
        // The first cause wins and later ones are ignored. OutputClosed is asked first because a
        // closed pipe also raises SIGPIPE, which would otherwise count as a request with status
        // 128 + 13 = 141.
        if (stopStatus == 0 && (window.OutputClosed() || stops.Requested())) {
            const bool closed = window.OutputClosed();
            stopStatus = closed ? kExitOutputClosed : stops.ExitStatus();
            window.Stopping(closed ? StopCause::OutputClosed : StopCause::Request);
            engine.StopWatch();
        }
        // Skips the tick and the wait, so the loop condition is tested again at once.
        if (stopStatus != 0 && engine.RunActive()) {
            engine.Stop();
            continue;
        }
        if (window.TakeHeld()) engine.Acknowledge();
        engine.Tick();
        if (window.TakeTickRequest()) continue;
        window.Refresh();
        std::vector<std::intptr_t> handles;
        // The stop request first: on Windows only the first 64 handles are
        // waited on in one call; then the encoders, then the folders.
        if (stops.WakeHandle() >= 0) handles.push_back(stops.WakeHandle());
        handles.insert(handles.end(), window.WatchedHandles().begin(),
                       window.WatchedHandles().end());
        for (const std::intptr_t handle : engine.WatchWaitHandles()) handles.push_back(handle);
        const WaitResult waited = WaitForExit(handles, ConversionEngine::kWatchPollPeriod);
        if (waited.end == WaitEnd::Failed) {
            if (!waitFailed) window.Note("waiting for the folders failed: " + waited.reason);
            waitFailed = true;
            // A failed wait may return early; waiting on no handles keeps the loop from spinning.
            WaitForExit({}, ConversionEngine::kWatchPollPeriod);
        }
    }
    const std::string why = stopStatus == kExitOutputClosed ? "standard output was closed"
                            : stopStatus != 0               ? "stopped by request"
                                                            : "the folder is not watched any more";
    for (const WatchView& watch : watched) window.WatchStopped(watch, why);
    RunSummary totals = window.Totals();
    // Wall time of the whole watch, idle stretches included, replaces the totals' own seconds.
    totals.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    if (stopStatus != 0) totals.end = RunEnd::Stopped;
    window.Summary(totals, 0);
    engine.Close();
    // Only a stop ends a watch well: a watch that ended by itself (its
    // folder went away) is a failure.
    return stopStatus != 0 ? stopStatus : kExitFailed;
}

}  // namespace quillon::cli
