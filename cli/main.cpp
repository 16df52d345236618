// quillon-cli: converts videos between AVI and WMV from the command line,
// with the same engine as the Quillon window.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "absolute_path.h"
#include "choices/direction.h"
#include "cli_options.h"
#include "console_io.h"
#include "console_window.h"
#include "conversion_engine.h"
#include "encoder_wait.h"
#include "exit_status.h"
#include "file_list.h"
#include "file_system.h"
#include "os_error.h"
#include "stop_signals.h"
#include "summarize.h"
#include "terminal_text.h"
#include "watch_mode.h"

namespace quillon::cli {

namespace {

static_assert(kMaxJobs == ConversionEngine::kMaxSimultaneous);

// The longest the loop sleeps between two poll ticks, as the window's timer.
constexpr std::chrono::milliseconds kTickInterval{100};

void Complain(const std::string& line) {
    WriteStandardError("quillon-cli: " + line + "\n");
}

// A dry run and a run find no encoder the same way, and say so the same way.
void ComplainNoEncoder() {
    Complain("no encoder: ffmpeg is neither next to quillon-cli nor on PATH");
}

int UsageError(const std::string& reason) {
    Complain(reason);
    WriteStandardError("Try 'quillon-cli --help' for more information.\n");
    return kExitUsage;
}

std::string CurrentFolder(std::string& error) {
    std::error_code failure;
    const std::filesystem::path folder = std::filesystem::current_path(failure);
    if (failure) {
        error = OsErrorText(failure);
        return {};
    }
    const std::u8string text = folder.u8string();
    return std::string(text.begin(), text.end());
}

// Drives the run until it ends: a tick, then a wait on the encoders' exits
// (and the stop request) for at most the tick interval, unless the engine
// asked for the next tick at once. Returns the exit status a stop asks for
// (0 when none came).
int RunLoop(ConversionEngine& engine, ConsoleWindow& window, const StopSignals& stops) {
    bool waitFailed = false;
    int stopStatus = 0;
    while (engine.RunActive()) {
        // A closed standard output comes with SIGPIPE on POSIX; what the
        // user reads of it is that the output was closed, not a stop of theirs.
        if (stopStatus == 0 && (window.OutputClosed() || stops.Requested())) {
            const bool closed = window.OutputClosed();
            stopStatus = closed ? kExitOutputClosed : stops.ExitStatus();
            window.Stopping(closed ? StopCause::OutputClosed : StopCause::Request);
        }
        if (stopStatus != 0) {
            engine.Stop();
            continue;
        }
        if (window.TakeHeld()) engine.Acknowledge();
        engine.Tick();
        if (!engine.RunActive() || window.TakeTickRequest()) continue;
        window.Refresh();
        std::vector<std::intptr_t> handles;
        // The stop request first: on Windows only the first 64 handles are
        // waited on in one call.
        if (stops.WakeHandle() >= 0) handles.push_back(stops.WakeHandle());
        handles.insert(handles.end(), window.WatchedHandles().begin(),
                       window.WatchedHandles().end());
        const WaitResult waited = WaitForExit(handles, kTickInterval);
        if (waited.end == WaitEnd::Failed) {
            // The ticks still see every end, only later: go on at their pace.
            if (!waitFailed) window.Note("waiting for the encoders failed: " + waited.reason);
            waitFailed = true;
            WaitForExit({}, kTickInterval);
        }
    }
    return stopStatus;
}

// Adds the paths given, in their order, and tells of each that could not be
// added and of each folder without a video of the direction. Returns how
// many could not be added. Files go to the engine together (a list of
// thousands stays one add); each folder alone, so that its videos are known.
int AddPaths(ConversionEngine& engine, ConsoleWindow& window, const std::vector<std::string>& paths,
             ConvertDirection direction, FolderDepth depth) {
    int notAdded = 0;
    window.BeginAdding();
    const auto add = [&](const std::vector<std::string>& some) {
        const std::vector<AddedPath> added = engine.AddPaths(some, depth);
        for (const AddedPath& path : added) {
            if (path.result != AddResult::Skipped) continue;
            ++notAdded;
            window.PathNotAdded(path);
        }
        return added.size();
    };
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        if (!DirectoryExists(path)) {
            files.push_back(path);
            continue;
        }
        if (!files.empty()) add(std::exchange(files, {}));
        if (add({path}) == 0) window.Note(NoVideosText(path, ProfileOf(direction).inputExtensions));
    }
    if (!files.empty()) add(files);
    window.EndAdding();
    return notAdded;
}

int Main(const std::vector<std::string>& arguments) {
    const ParsedArguments parsed = ParseArguments(arguments);
    switch (parsed.command) {
        case CliCommand::Help:
            WriteStandardOutput(UsageText());
            return kExitConverted;
        case CliCommand::Version:
            WriteStandardOutput("quillon-cli " QUILLON_VERSION "\n");
            return kExitConverted;
        case CliCommand::UsageError:
            return UsageError(parsed.error);
        case CliCommand::Summarize:
            return RunSummarize(parsed.options);
        case CliCommand::Run:
            break;
    }
    const CliOptions& options = parsed.options;

    std::string error;
    const std::string here = CurrentFolder(error);
    if (here.empty()) {
        Complain("cannot read the current folder: " + error);
        return kExitFailed;
    }
    const std::string outputFolder = AbsolutePath(options.outputFolder, here);
    if (!DirectoryExists(outputFolder)) {
        const EntryInfo entry = ReadEntry(outputFolder);
        return UsageError("the output folder '" + outputFolder + "' " +
                          (entry.notFound ? std::string("does not exist")
                           : entry.size   ? std::string("is not a folder")
                                          : "cannot be read: " + entry.error));
    }

    // The list of --files-from first, then the command line's paths.
    std::vector<std::string> paths;
    if (options.hasFilesFrom) {
        const bool fromInput = options.filesFrom == "-";
        const ReadText list =
            fromInput ? ReadStandardInput() : ReadWholeFile(AbsolutePath(options.filesFrom, here));
        if (!list.ok) {
            return UsageError(
                "cannot read the list " +
                (fromInput ? std::string("from standard input") : "'" + options.filesFrom + "'") +
                ": " + list.error);
        }
        paths = SplitFileList(list.text,
                              options.nulSeparated ? ListSeparator::Nul : ListSeparator::Line);
    }
    paths.insert(paths.end(), options.paths.begin(), options.paths.end());
    for (std::string& path : paths) path = AbsolutePath(path, here);

    ConsoleSettings settings;
    settings.json = options.json;
    settings.liveProgress = !options.json && StandardErrorIsTerminal();
    settings.outputIsTerminal = StandardOutputIsTerminal();
    settings.eraseLines = TerminalErasesLines();
    ConsoleWindow window(settings,
                         ConsoleStreams{WriteStandardOutput, WriteStandardError, TerminalColumns});
    ConversionEngine engine(window);
    window.Attach(engine);

    const std::string program = ExecutablePath(error);
    if (program.empty()) window.Note("cannot tell where this program is: " + error);
    engine.Open(program, SearchPathVariable());
    engine.UseChoices(RunChoices(options));
    if (options.jobs == 0) {
        engine.SetSimultaneousChoice(ConversionEngine::kOnePerCore);
    } else {
        engine.SetSimultaneous(options.jobs);
    }

    if (options.watch) {
        for (const std::string& folder : paths) {
            if (!DirectoryExists(folder)) {
                return UsageError("--watch watches folders: '" + folder + "' is not one");
            }
        }
        if (!engine.LocateEncoder()) {
            ComplainNoEncoder();
            return kExitNoEncoder;
        }
        const StopSignals stops;
        if (!stops.Error().empty()) window.Note("stop requests are not caught: " + stops.Error());
        return RunWatch(engine, window, stops, paths, outputFolder, options);
    }

    const int notAdded = AddPaths(engine, window, paths, options.direction,
                                  options.recursive ? FolderDepth::Tree : FolderDepth::Flat);

    if (options.dryRun) {
        if (!engine.LocateEncoder()) {
            ComplainNoEncoder();
            return kExitNoEncoder;
        }
        window.Plan(engine.Plan(outputFolder));
        return notAdded > 0 ? kExitFailed : kExitConverted;
    }

    const StopSignals stops;
    if (!stops.Error().empty()) window.Note("stop requests are not caught: " + stops.Error());
    const CommandResult started = engine.Start(outputFolder);
    if (!started.done) {
        if (!started.message) {
            window.Summary(RunSummary{}, notAdded);
            return ExitStatusFor(NotStarted::NothingToConvert, notAdded);
        }
        if (started.message->kind == MessageKind::EncoderMissing) {
            ComplainNoEncoder();
            return ExitStatusFor(NotStarted::EncoderNotFound, notAdded);
        }
        Complain("the output folder '" + outputFolder + "' does not exist");
        return ExitStatusFor(NotStarted::NoOutputFolder, notAdded);
    }
    const int stopStatus = RunLoop(engine, window, stops);
    const RunSummary summary = window.Ended().value_or(engine.Summary());
    window.Summary(summary, notAdded);
    engine.Close();
    return ExitStatusFor(summary, notAdded, stopStatus);
}

}  // namespace

}  // namespace quillon::cli

int main(int argc, char** argv) {
    std::vector<std::string> arguments = quillon::cli::ProgramArguments(argc, argv);
    if (!arguments.empty()) arguments.erase(arguments.begin());
    return quillon::cli::Main(arguments);
}
