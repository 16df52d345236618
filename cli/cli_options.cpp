/*
 * Turns the program's arguments into one command with its options, touching neither files nor the
 * console. ParseArguments walks the arguments once: paths are collected, plain flags set at once,
 * and options with a value are looked up in kValuedNames and handed to TakeValue, which stores the
 * converted value or returns an error text. What depends on several options together is checked
 * after the walk, when their order no longer matters. Failures leave through Error, and the first
 * one found is the one reported. RunChoices then carries part of a parsed result over to the
 * engine's form.
 */
#include "cli_options.h"

#include <optional>
#include <string_view>

#include "choices/direction.h"
#include "choices/settings.h"

namespace quillon::cli {

namespace {

// The options that take a value, under every name they have.
enum class Valued { To, Aspect, Output, Jobs, OnExists, Quality, FilesFrom, Settle };

// The name views a string literal, so it stays valid for the whole run and can be kept or quoted
// after the lookup.
struct ValuedName {
    std::string_view name;
    Valued option;
};

// A name of two characters is treated as short and a longer one as long, which decides how a
// joined value is read. The order of rows does not matter: "--output" cannot match "-o" as a
// prefix, because its second character is another dash.
constexpr ValuedName kValuedNames[] = {
    {"--to", Valued::To},
    {"--aspect", Valued::Aspect},
    {"--output", Valued::Output},
    {"-o", Valued::Output},
    {"--jobs", Valued::Jobs},
    {"-j", Valued::Jobs},
    {"--on-exists", Valued::OnExists},
    {"--quality", Valued::Quality},
    {"--files-from", Valued::FilesFrom},
    {"--settle", Valued::Settle},
};

// An argument as the error line shows it: quoted, and its control
// characters as \xHH, so that the reason stays one line a person can read.
std::string Quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted = "'";
    for (const char c : text) {
        // Where plain char is signed, the bytes of UTF-8 letters are negative and would pass the
        // test below 0x20. As unsigned they are 0x80 or more and are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            // One hex digit for each half of the byte: a newline, 0x0A, gives 0 and 10, so it is
            // shown as \x0a.
            quoted += "\\x";
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 0xF];
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// -j's number: decimal digits only, 0 to kMaxJobs.
std::optional<int> JobsValue(std::string_view text) {
    // Three digits at most keep the sum at 999 or less, so it cannot overflow before the range
    // check. Leading zeros count as digits: "064" is 64, while "0064" is refused.
    if (text.empty() || text.size() > 3) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > kMaxJobs) return std::nullopt;
    return value;
}

// --settle's seconds: digits with at most three decimals ("5", "0.3",
// "2.25"), up to kMaxSettleSeconds; in milliseconds.
std::optional<std::chrono::milliseconds> SettleValue(std::string_view text) {
    const std::size_t point = text.find('.');
    // Without a point, find gives npos and substr takes the whole text, so "5" needs no case of
    // its own.
    const std::string_view whole = text.substr(0, point);
    const std::string_view part =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // A digit is needed on both sides of a point: ".3" and "5." are refused. Five digits are
    // enough to write kMaxSettleSeconds and keep the arithmetic far from overflow.
    if (whole.empty() || whole.size() > 5 || part.size() > 3 ||
        (point != std::string_view::npos && part.empty())) {
        return std::nullopt;
    }
    long long milliseconds = 0;
    for (const char c : whole) {
        if (c < '0' || c > '9') return std::nullopt;
        milliseconds = milliseconds * 10 + (c - '0');
    }
    milliseconds *= 1000;
    // The first decimal is worth 100 ms, the next 10, the third 1. For "2.25" the whole part gives
    // 2000, then 200 and 50 are added: 2250 ms.
    long long scale = 100;
    for (const char c : part) {
        if (c < '0' || c > '9') return std::nullopt;
        milliseconds += (c - '0') * scale;
        scale /= 10;
    }
    // Checked once the decimals are in, so that "86400" passes but "86400.001" does not.
    if (milliseconds > kMaxSettleSeconds * 1000LL) return std::nullopt;
    return std::chrono::milliseconds(milliseconds);
}

// The words --to takes, as its error lists them: "wmv or avi".
std::string CliWords() {
    const auto profiles = DirectionProfiles();
    std::string words;
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        // The last word is joined with "or", those between with commas: three words would read "a,
        // b or c". The list follows the direction profiles, so a new one appears in the error by
        // itself.
        if (i > 0) words += i + 1 == profiles.size() ? " or " : ", ";
        words += profiles[i].cliWord;
    }
    return words;
}

// Takes the value of one option; an error text when it is not one of its values.
std::string TakeValue(Valued option, std::string_view name, const std::string& value,
                      CliOptions& options) {
    // An option's field is written once its value has been accepted. The name in an error is the
    // table's spelling, so "-jx" is reported as a bad value 'x' for -j.
    switch (option) {
        case Valued::To:
            if (const auto direction = DirectionFromCliWord(value)) {
                options.direction = *direction;
                return {};
            }
            return "invalid value " + Quoted(value) + " for " + std::string(name) + " (" +
                   CliWords() + ")";
        case Valued::Aspect:
            // A ratio only: leaving the aspect alone is the default, not a value.
            if (const auto aspect = AspectFromWord(value);
                aspect && *aspect != AspectChoice::NoChange) {
                options.aspect = *aspect;
                return {};
            }
            return "invalid value " + Quoted(value) + " for " + std::string(name) +
                   " (4:3, 16:10 or 16:9)";
        case Valued::Output:
            // Refusing "" here lets ParseArguments take an empty outputFolder to mean that -o was
            // not given.
            if (value.empty()) return "the output folder of " + std::string(name) + " is empty";
            options.outputFolder = value;
            return {};
        case Valued::Jobs:
            if (const auto jobs = JobsValue(value)) {
                options.jobs = *jobs;
                return {};
            }
            return "invalid value " + Quoted(value) + " for " + std::string(name) +
                   " (0 for one per core, or 1 to " + std::to_string(kMaxJobs) + ")";
        case Valued::OnExists:
            if (const auto onExists = OnExistsFromWord(value)) {
                options.onExists = *onExists;
                return {};
            }
            return "invalid value " + Quoted(value) + " for " + std::string(name) +
                   " (rename or skip)";
        case Valued::Quality:
            if (const auto quality = QualityFromName(value)) {
                options.quality = *quality;
                return {};
            }
            return "invalid value " + Quoted(value) + " for " + std::string(name) +
                   " (highest, balanced or smallest)";
        case Valued::FilesFrom:
            if (value.empty()) return "the list file of " + std::string(name) + " is empty";
            // Set apart from the path, since the later checks ask whether a list was named at all.
            // The value "-" is stored like any other; nothing is opened here.
            options.hasFilesFrom = true;
            options.filesFrom = value;
            return {};
        case Valued::Settle:
            if (const auto settle = SettleValue(value)) {
                options.settle = *settle;
                // The default is a valid value too, so "--settle 5" could not be told from no
                // --settle without this flag, and the check against --watch needs to know.
                options.settleGiven = true;
                return {};
            }
            return "invalid value " + Quoted(value) + " for " + std::string(name) +
                   " (seconds, 0 to " + std::to_string(kMaxSettleSeconds) + ", as 5 or 0.3)";
    }
    // Each enumerator returns inside the switch; this only gives the function a value on the path
    // after it.
    return {};
}

// Starts from a fresh result, so the options read before the error are dropped and the caller gets
// their defaults.
ParsedArguments Error(std::string text) {
    ParsedArguments parsed;
    parsed.command = CliCommand::UsageError;
    parsed.error = std::move(text);
    return parsed;
}

}  // namespace

// Arguments are judged from left to right: "--jobs x --help" is a usage error, while "--help
// --jobs x" shows the help. The rules between options wait for the end of the walk, so "--settle
// 2" may stand before "--watch".
ParsedArguments ParseArguments(const std::vector<std::string>& arguments) {
    ParsedArguments parsed;
    CliOptions& options = parsed.options;
    bool optionsEnded = false;
    bool summarize = false;
    // --summarize may come after such an option, so the clash can only be judged at the end.
    // --failed-only and -0 do not set this, because they can go with --summarize.
    std::string runOption;  // the last option that only a run takes, as given
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An empty argument is kept as a path and so counts as one in the checks below. After "--"
        // everything lands here, "-" and a second "--" included.
        if (optionsEnded || argument.empty() || argument[0] != '-') {
            options.paths.push_back(argument);
            continue;
        }
        if (argument == "-") {
            // A lone "-" reads as standard input elsewhere; here it could
            // only name a file called "-", which "./-" names plainly.
            return Error(
                "'-' is not a video: use --files-from - to read the list from standard "
                "input, or ./- for a file of that name");
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            // Returns before the checks at the end, so the help can be had without -o or any path.
            parsed.command = CliCommand::Help;
            return parsed;
        }
        if (argument == "--version") {
            parsed.command = CliCommand::Version;
            return parsed;
        }
        if (argument == "--summarize") {
            summarize = true;
            continue;
        }
        if (argument == "--failed-only") {
            options.failedOnly = true;
            continue;
        }
        if (argument == "--json") {
            options.json = true;
            runOption = argument;
            continue;
        }
        if (argument == "--dry-run") {
            options.dryRun = true;
            runOption = argument;
            continue;
        }
        if (argument == "--keep-dates") {
            options.keepSourceDates = true;
            runOption = argument;
            continue;
        }
        if (argument == "-0" || argument == "--null") {
            options.nulSeparated = true;
            continue;
        }
        if (argument == "--watch") {
            options.watch = true;
            runOption = argument;
            continue;
        }
        // Flags are compared whole, so short ones cannot be bundled: "-r0" matches nothing here or
        // in the table and ends as an unknown option.
        if (argument == "-r" || argument == "--recursive") {
            options.recursive = true;
            runOption = argument;
            continue;
        }

        // An option with a value: "--name value", "--name=value", "-o value", "-ovalue".
        const ValuedName* found = nullptr;
        // An optional rather than an empty string, to keep "--output=" (a joined value that is
        // empty) apart from "--output", whose value is the next argument.
        std::optional<std::string> joined;
        for (const ValuedName& valued : kValuedNames) {
            const std::string_view name = valued.name;
            if (argument == name) {
                found = &valued;
                break;
            }
            const bool isLong = name.size() > 2;
            // The argument must be longer than the name, so there is a character after it to look
            // at. "--outputs" gets this far for "--output", but has no "=" there and stays
            // unknown.
            if (argument.size() > name.size() && argument.compare(0, name.size(), name) == 0) {
                if (isLong && argument[name.size()] == '=') {
                    found = &valued;
                    joined = argument.substr(name.size() + 1);
                    break;
                }
                if (!isLong) {
                    found = &valued;
                    // All that follows a short name is the value: "-j2" gives "2", and "-o=dir"
                    // gives "=dir", with the sign.
                    joined = argument.substr(name.size());
                    break;
                }
            }
        }
        if (found == nullptr) return Error("unknown option " + Quoted(argument));
        std::string value;
        if (joined) {
            value = *joined;
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it looks like, and the loop then skips it. That
            // is how "--files-from -" gets past the refusal of a lone "-"; likewise "-o --json"
            // names a folder "--json".
            value = arguments[++i];
        } else {
            return Error("option " + Quoted(found->name) + " needs a value");
        }
        std::string error = TakeValue(found->option, found->name, value, options);
        if (!error.empty()) return Error(std::move(error));
        // Every option with a value belongs to a run. The table's name is kept, so "--to=avi" is
        // quoted as '--to' if --summarize turns up.
        runOption = found->name;
    }

    // Handled before the checks of a run, since a summary needs no output folder.
    if (summarize) {
        if (!runOption.empty()) {
            return Error("--summarize reads logs: " + Quoted(runOption) + " does not apply");
        }
        if (options.paths.empty()) return Error("--summarize needs the logs to read");
        // No list file can be in play here, as --files-from would have been refused above. That
        // leaves -0 one meaning: how the failed names are separated in the output.
        if (options.nulSeparated && !options.failedOnly) {
            return Error("-0 with --summarize applies to the list of --failed-only");
        }
        parsed.command = CliCommand::Summarize;
        return parsed;
    }
    if (options.failedOnly) return Error("--failed-only applies to --summarize");

    // First of the run's checks, so a command line with no arguments at all is told about -o
    // before it is told about videos.
    if (options.outputFolder.empty()) return Error("no output folder: -o DIR is required");
    if (options.settleGiven && !options.watch) return Error("--settle applies to --watch");
    if (options.watch) {
        // A watch takes folders, and goes on until it is stopped.
        if (options.hasFilesFrom)
            return Error("--watch takes folders: --files-from does not apply");
        if (options.dryRun)
            return Error("--watch converts as videos come: --dry-run does not apply");
        if (options.paths.empty()) return Error("--watch needs the folders to watch");
        parsed.command = CliCommand::Run;
        return parsed;
    }
    if (options.nulSeparated && !options.hasFilesFrom) {
        return Error("-0 applies to the list of --files-from, and there is none");
    }
    // A list file is enough by itself. Whether it names any video is not known here, because
    // parsing does not read it.
    if (options.paths.empty() && !options.hasFilesFrom) {
        return Error("no videos given: name files or folders, or use --files-from");
    }
    parsed.command = CliCommand::Run;
    return parsed;
}

// Only the choices the engine stores are copied; fields not set here keep the defaults of
// StoredChoices. The output folder, the paths and the flags such as json or dryRun have to be
// taken from the options themselves.
StoredChoices RunChoices(const CliOptions& options) {
    StoredChoices stored;
    Choices& choices = stored.choices;
    choices.direction = options.direction;
    choices.aspect = options.aspect;
    choices.quality = options.quality;
    choices.onExists = options.onExists;
    // A console reports each failure in its line and goes on.
    choices.keepGoing = true;
    choices.keepSourceDates = options.keepSourceDates;
    // A command line's files are its own: it neither keeps a list nor
    // touches the one a window keeps.
    stored.rememberList = false;
    return stored;
}

// The text starts right after the opening parenthesis, so no blank line comes first. Its numbers
// are written by hand: a change to kMaxJobs, to a default in CliOptions or to the names in
// kValuedNames has to be repeated here.
std::string UsageText() {
    return R"(Usage: quillon-cli [OPTION]... -o DIR [FILE|FOLDER]...
  or:  quillon-cli --watch [-r] [--settle SECONDS] [OPTION]... -o DIR FOLDER...
  or:  quillon-cli --summarize [--failed-only [-0]] LOG...
Convert videos between AVI and WMV with FFmpeg, as the Quillon window does.
A folder adds the videos directly inside it; with -r, those of its
subfolders too. Outputs never replace anything: a taken name gets a number
(clip-1.wmv).

  --to wmv|avi          wmv: AVI to WMV (the default); avi: WMV to AVI
  --aspect 4:3|16:10|16:9
                        display aspect ratio of the outputs (default: unchanged)
  -o, --output DIR      the folder the outputs go to (it must exist)
  -j, --jobs N          conversions at once: 1 (the default) to 64, or 0 for
                        one per processor core
  --on-exists rename|skip
                        when an output's name is taken: add a number (the
                        default), or leave that video out
  --quality highest|balanced|smallest
                        highest (the default) keeps the most of the picture;
                        balanced makes files about a third to two thirds
                        the size, with a difference hard to see; smallest
                        about a tenth to a third, softer but watchable
  --keep-dates          give each output its source's modification time
  --json                JSON Lines on standard output: start, progress and
                        done of each video, and the summary last
  --dry-run             show each video's output name and encoder command;
                        convert and create nothing
  --files-from FILE     read more paths from FILE (- for standard input), one
                        a line, before those on the command line
  -0, --null            the list of --files-from is separated by NUL bytes
                        (find -print0)
  -r, --recursive       a folder counts with its subfolders; each output goes
                        to its source's place under DIR (a/b/x.avi becomes
                        DIR/a/b/x.wmv), and missing folders are made
  --watch               watch the FOLDERs until stopped: convert what is in
                        them and was not converted before, then each new
                        video once its copy is complete
  --settle SECONDS      with --watch: how long a file must stay unchanged (and,
                        on Linux, closed by its writer) to count as complete
                        (default 5; 0.3 is 300 ms)
  -h, --help            show this help and exit
  --version             show the version and exit

--watch keeps a record of what it converted in the user's state folder
($XDG_STATE_HOME/Quillon, else ~/.local/state/Quillon; %LOCALAPPDATA%\Quillon
on Windows), so that a restart converts nothing twice; a source replaced by
another file of its name converts again, to a numbered name. Outputs and
temporary files are never taken as sources, even when DIR is inside a
FOLDER. With --json, a "watch-start" line comes for each folder when it is
watched, and a "watch-stop" line when the watch ends.

--summarize reads the logs that --json wrote, from any number of runs, array
tasks or hosts, and prints the whole batch's totals and each failed video
with its reason. A video counts once: as made (converted or warned) when any
run made it, else as the last log naming it says (the logs in the order
given). Broken or cut-short logs are read as far as they go, with a warning
naming the file and line.
  --failed-only         print only the failed videos, one a line (with -0,
                        each ended by a NUL byte), for --files-from
Its exit status: 0, 1 when a video failed, 2 when a log cannot be read.

Without --json, standard output holds only the paths of the outputs made,
one a line; everything else goes to standard error.

The encoder is the ffmpeg next to quillon-cli, else the first one on PATH.

Exit status: 0 every video converted (or skipped); 1 at least one failed or
could not be added; 2 a usage error; 3 no encoder found, or it cannot start;
128+N stopped by signal N (130 for Ctrl+C, 143 for SIGTERM); 141 standard
output was closed (its reader has gone, as behind | head).
--watch ends only when stopped: the video converting then is stopped and its
temporary file removed, and the status is 128+N as above (130 for Ctrl+C or
SIGINT, 143 for SIGTERM; on Windows 130 for Ctrl+C and Ctrl+Break, 129 when
the console is closed, 143 at log-off or shut-down). It is 1 when a folder
cannot be watched (the system's limit on watches, a record that cannot be
read) or a watched folder goes away, 2 for a usage error, 3 when no encoder
is found.
)";
}

}  // namespace quillon::cli
