#pragma once

// quillon-cli --watch: the folders are watched until a stop request comes;
// what is in them and was not converted before, then each new video once its
// copy is complete, converts once (the engine decides all of it). The loop
// sleeps on the encoders' exits, the folder watches' handles and the stop
// request, for at most the poll period: never a busy wait.

#include <string>
#include <vector>

#include "cli_options.h"
#include "console_window.h"
#include "conversion_engine.h"
#include "stop_signals.h"

namespace quillon::cli {

// Watches folders (absolute) into outputFolder with options' -r and --settle
// until stopped, the encoder already located (LocateEncoder); then ends as a
// batch does (the video converting is stopped, its temporary file removed).
// The exit status (exit_status.h).
int RunWatch(ConversionEngine& engine, ConsoleWindow& window, const StopSignals& stops,
             const std::vector<std::string>& folders, const std::string& outputFolder,
             const CliOptions& options);

}  // namespace quillon::cli
