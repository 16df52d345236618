#pragma once

// The command line of quillon-cli, read into options without touching
// anything: a pure function of the argument vector, so that every form of
// every option can be checked in a table (and fuzzed).

#include <chrono>
#include <string>
#include <vector>

#include "choices/choices.h"
#include "choices/settings.h"
#include "run/run_outcome.h"

namespace quillon::cli {

// The most simultaneous conversions -j takes (the engine's own bound).
inline constexpr int kMaxJobs = 64;
// The longest --settle takes, in seconds.
inline constexpr int kMaxSettleSeconds = 86400;

struct CliOptions {
    ConvertDirection direction = ConvertDirection::AviToWmv;
    AspectChoice aspect = AspectChoice::NoChange;
    std::string outputFolder;  // as given; never empty after a successful parse
    int jobs = 1;              // 0: one per processor core
    OnExists onExists = OnExists::Rename;
    OutputQuality quality = OutputQuality::Highest;
    bool keepSourceDates = false;
    bool json = false;
    bool dryRun = false;
    bool hasFilesFrom = false;
    std::string filesFrom;      // "-" is standard input
    bool nulSeparated = false;  // also --summarize --failed-only's output
    bool failedOnly = false;    // --summarize: the failed sources alone
    // --watch: the paths are folders, watched until a stop request; each
    // video that comes, once its copy is whole (unchanged for settle),
    // converts once.
    bool watch = false;
    std::chrono::milliseconds settle{std::chrono::seconds(5)};
    bool settleGiven = false;
    // -r: a folder counts with its subfolders, and the outputs mirror them.
    bool recursive = false;
    std::vector<std::string> paths;  // files and folders (--summarize: logs), in the order given
};

enum class CliCommand {
    Run,         // options hold a whole run
    Help,        // --help: print the usage
    Version,     // --version
    Summarize,   // --summarize: options.paths are JSON Lines logs to report on
    UsageError,  // error says what is wrong
};

struct ParsedArguments {
    CliCommand command = CliCommand::UsageError;
    CliOptions options;
    std::string error;  // one line, without the program's name
};

// Reads the arguments that follow the program's name. Options and paths may
// come in any order; "--" ends the options. A value follows its option as
// the next argument or, for long options, after "=" (--to=avi), and for -o
// and -j also joined to it (-oDIR, -j2). An option given twice keeps its
// last value. --help and --version win over whatever follows them.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments);

// The choices of a run with options, as the engine takes them
// (ConversionEngine::UseChoices). -j is set apart: it takes any count, not
// only the windows' choices.
StoredChoices RunChoices(const CliOptions& options);

// What --help prints.
std::string UsageText();

}  // namespace quillon::cli
