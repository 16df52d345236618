#pragma once

// What the engine reports as values: how adding a path went, how a row's
// video fared, and how a whole run ended. Front ends show these; none of
// them decides anything.

#include <string>

#include "choices/choices.h"
#include "run/batch_progress.h"
#include "run/outcome_reason.h"

namespace quillon {

// Adding one path (AddPaths): a file, or one video of a folder.
enum class AddResult { Added, AlreadyListed, Skipped };
struct AddedPath {
    std::string path;
    AddResult result = AddResult::Skipped;
    Reason reason;  // why it was skipped
    int row = -1;   // its row when added or already listed
};

// How a row's video fared in the run that last reached it. Waiting and
// Converting are not outcomes; the rest are.
//   Done:    converted
//   Warned:  converted, but the output came out clearly shorter than the source
//   Failed:  no output; the row's reason says why
//   Stopped: the run was stopped (or the encoder could not start) before it ended
//   Skipped: not converted, because its output already exists (--on-exists skip)
enum class RowState { Waiting, Converting, Done, Warned, Failed, Stopped, Skipped };

// Whether a state is an outcome (the row's video is through with this run).
constexpr bool IsOutcome(RowState state) {
    return state != RowState::Waiting && state != RowState::Converting;
}

// Whether a row's video is done with: its output is there, made by a run
// (converted, warned) or found there (skipped). A Convert leaves such a row
// alone; Convert Again puts it back.
constexpr bool IsDone(RowState state) {
    return state == RowState::Done || state == RowState::Warned || state == RowState::Skipped;
}

// "Waiting", "Converting", "Converted", "Converted with a warning",
// "Failed", "Stopped", "Skipped".
const char* EnglishStateText(RowState state);

// The words for a state: "converted", "warned", "failed", "stopped",
// "skipped"; "waiting", "converting" for the others.
const char* StateName(RowState state);

// Why a run ended.
enum class RunEnd {
    Finished,         // every row has its outcome
    Stopped,          // the user (or a signal) stopped it
    NoOutputFolder,   // the output folder does not exist; nothing ran
    EncoderNotFound,  // no encoder program was found; nothing ran
    CannotStart,      // the encoder program could not be started
};

// Each row of the run counts once, under its outcome.
struct RunSummary {
    int converted = 0;  // Done rows
    int warned = 0;     // Warned rows (converted, but short)
    int failed = 0;
    int stopped = 0;
    int skipped = 0;
    double seconds = 0;
    RunEnd end = RunEnd::Finished;
    Reason reason;  // why a run that did not finish ended
};

// A length of time as a person reads it: "42 s", "2 min 3 s", "1 h 5 min"
// (whole seconds, rounded down; under an hour to the second, over it to
// the minute).
std::string ElapsedText(double seconds);
// The same span in its parts: seconds alone under a minute, minutes and
// seconds under an hour, else hours and minutes.
TimeParts ElapsedParts(double seconds);

// The line that sums up a run once it is over, for a status panel:
// "5 converted · 1 failed · 2 min 3 s". Converted counts the warned rows
// too, which also say so ("1 short"); failed, stopped and skipped show
// only when there are any.
std::string SummaryText(const RunSummary& summary);

// How a run went, for the end box and the desktop notice alike: the
// converted, short, skipped and failed videos that there are ("2 converted,
// 2 skipped, 1 failed"); a stopped run says so first and counts what it did
// not convert ("Stopped: 2 converted, 3 not converted").
std::string TallyText(const RunSummary& summary);

// The box at the end of a run that did not convert every video: its tally
// and, when a video failed, where to read why.
std::string FailuresText(const RunSummary& summary);

// Whether a run was stopped before it finished (by the user, a signal, or
// an encoder that could not start): never announced as finished.
constexpr bool WasStopped(const RunSummary& summary) {
    return summary.end != RunEnd::Finished;
}

}  // namespace quillon
