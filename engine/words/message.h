#pragma once

// What the core has to say, as values: a kind and its arguments (paths,
// the system's or the encoder's words, counts). The core never builds a
// sentence for a user; each front end renders a message in its own words
// (the Qt window through tr(), the Win32 window from its string table,
// quillon-cli in English). EnglishText gives the English words, which are
// the program's own texts, odd spelling included.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "choices/choices.h"
#include "choices/direction.h"
#include "run/outcome_reason.h"
#include "run/run_outcome.h"

namespace quillon {

// What the core tells a user: the answer to a command, a run that holds for
// the user, the end of a run, a status line.
enum class MessageKind {
    NoVideoSelected,  // Remove with rows but none selected
    EncoderMissing,   // no encoder program next to the program or on PATH
    // Convert with every row done (converted, or skipped as its output is
    // there): Convert Again puts the selected ones back
    NothingToConvert,
    FolderMissing,  // path: the output folder chosen is not a folder
    CannotStart,    // reason: the encoder program could not be started
    CannotConvert,  // path: the source; reason: why (a run holds on it)
    RunSucceeded,   // a run in which every video converted
    RunFailures,    // summary: a run that went on past its failures
    StopQuestion,   // asked before a stop throws work away
    QuitQuestion,   // asked before closing the window stops a run
    // total, direction: asked before a switch of direction empties the list
    SwitchDirectionQuestion,
    FolderTitle,       // the title of the output folder chooser
    PathsNotAdded,     // skipped: paths an add refused, with their reasons
    Adding,            // done, total: an add under way
    Converting,        // path: the source a job started last
    ListRestored,      // total: rows the list kept from the last session brought back
    KeptListSetAside,  // path: where the unreadable kept list is now; reason: why
    // summary, action, total (seconds): a run ended by itself and the
    // action chosen for its end comes after a countdown the user may cancel
    WhenDoneCountdown,
    WhenDoneRefused,  // action, reason: the system refused the action
    // total: how many videos convert now; names: their file names, or none
    // when only the count fits ("2 converting: a.avi, b.avi", "2 converting")
    ConvertingSeveral,
    // done: the videos ended or converting; total: the run's; seconds: the
    // time left, once known ("3 of 12 · about 2 min left")
    BatchProgress,
    // summary: how a run went, in one line for the end box and the desktop
    // notice ("2 converted, 2 skipped, 1 failed"; a stopped run says so:
    // "Stopped: 2 converted, 3 not converted")
    RunTally,
    // summary: the status bar's line after a run, with its time
    // ("5 converted · 1 failed · 2 min 3 s", "Stopped: 2 converted · 3 not converted · 4 s")
    RunSummaryLine,
    // summary: the title of the desktop notice ("Conversion finished",
    // "Conversion stopped")
    RunEndTitle,
    // path: the folder watched (the first one, when several are): the
    // status line while a watch is on ("Watching FOLDER")
    Watching,
    // path: the folder; reason: why it is not watched (the watch did not
    // start, or ended)
    WatchFailed,
    // path: the folder watched; reason: why part of it is not (a subfolder
    // over the system's limit of watches)
    WatchPartial,
};

// A path an add refused, and why.
struct SkippedPath {
    std::string path;
    Reason reason;
    friend bool operator==(const SkippedPath&, const SkippedPath&) = default;
};

struct Message {
    Message() = default;
    explicit Message(MessageKind kind_) : kind(kind_) {}

    MessageKind kind = MessageKind::NoVideoSelected;
    std::string path;
    Reason reason;
    RunSummary summary;
    std::vector<SkippedPath> skipped;
    std::vector<std::string> names;
    std::optional<double> seconds;
    std::size_t done = 0;
    std::size_t total = 0;
    int row = -1;  // the row a message is about, when it is about one
    ConvertDirection direction = ConvertDirection::AviToWmv;
    WhenDone action = WhenDone::Nothing;
};

// How long the countdown before a when-done action lasts.
inline constexpr int kWhenDoneSeconds = 60;

// How many refused paths a box names before "and N more".
inline constexpr std::size_t kSkippedPathsNamed = 10;

// ---- The English rendering ------------------------------------------------

std::string EnglishText(const Reason& reason);
// A direction's name: "AVI to WMV".
std::string EnglishText(DirectionName name);
// The whole text, lines separated by CR LF as the boxes show them.
std::string EnglishText(const Message& message);

// "\"text\"": a path as every message quotes it.
std::string Quoted(const std::string& text);

// 40000 as "40,000".
std::string Grouped(std::size_t value);

}  // namespace quillon
