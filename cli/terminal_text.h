#pragma once

// The words quillon-cli writes for people on standard error, and the live
// progress line with what it takes to rewrite and clear it on a terminal.
// Pure functions of their arguments, so that each rule is checked in a table.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "run/run_outcome.h"

namespace quillon::cli {

// Why the run was stopped, when it was: a stop request (a signal, Ctrl+C)
// is the user's doing; a closed standard output is not.
enum class StopCause { None, Request, OutputClosed };

// A reason in English. The engine calls every stop "stopped by the user";
// when the reader of standard output went away, that is what is said.
std::string ReasonText(const Reason& reason, StopCause cause);

// text without the source's path in front of it: FFmpeg starts its error
// lines with the input's name ("/v/a.avi: Invalid data ..."), which the line
// naming that source already says.
std::string WithoutSourceEcho(const std::string& text, const std::string& source);

// The status of a path that never became a row (missing, a folder without
// videos, a pipe, a file of the other direction), in a log's "done" line.
// Apart from "skipped": a skipped video's output is there, a path not added
// has none, and makes the exit status 1.
inline constexpr const char* kNotAddedStatus = "not_added";

// ", N not added" for a summary line when a path was not added, else nothing.
std::string NotAddedText(int notAdded);

// A row that has its outcome, as its one line tells it.
struct RowReport {
    RowState state = RowState::Done;
    std::string source;
    std::string output;  // the output made (converted and warned rows)
    Reason reason;
    int attempts = 1;  // encoders started for it in this run (2: the retry ran)
};

// "converted: SRC -> OUT", "warned: SRC -> OUT: REASON", "failed: SRC: REASON"
// ("failed twice: ..." once the retry ran too), "stopped: SRC: REASON",
// "skipped: SRC: REASON"; without the program's prefix or a newline.
std::string RowLine(const RowReport& row, StopCause cause);

// The paths a line of the engine's log may be about: the engine starts a line
// about a file with its quoted path and ": " ("\"/v/a.avi\": failed: ...").
// A path may hold "\": " itself, so every place it could end is a candidate,
// shortest first. None when the line does not start with a quote.
std::vector<std::string> QuotedPathsInFront(const std::string& line);

// "no .wmv videos in FOLDER", "no .avi, .mp4 or .mpeg videos in FOLDER".
std::string NoVideosText(const std::string& folder, const std::vector<std::string>& extensions);

// What the progress line shows of a run.
struct ProgressView {
    int reached = 0;  // the videos ended or converting now
    int count = 0;    // the videos of the run
    std::optional<double> secondsLeft;
    // Whether a video of this run has got anywhere (a percent above 0, or
    // converted): before that, a time left is a guess from nothing but the
    // videos that failed or were skipped in no time.
    bool progressSeen = false;
    struct Running {
        std::string name;  // the source's file name
        int percent = 0;
    };
    std::vector<Running> running;
};

// "2 of 5 · about 3 min left  clip.avi 40%"; the time left only once a
// video has made progress.
std::string ProgressLine(const ProgressView& view);

// The columns text takes on a terminal: one a character (UTF-8 sequences
// count once; wide characters are taken as one as well).
std::size_t Columns(const std::string& text);

// text cut to fit in columns - 1 columns, so that it never wraps: a
// carriage return goes back to the start of the last row only. Columns 0
// (unknown) cuts nothing.
std::string FitColumns(const std::string& text, int columns);

// The bytes that replace a progress line of shownColumns columns with line:
// back to the start of the line, the new line, and the rest of the old one
// erased (with "\x1b[K" where the terminal takes it, else spaces).
std::string RewriteText(const std::string& line, std::size_t shownColumns, bool eraseLines);

// The bytes that clear a progress line of shownColumns columns and leave the
// cursor at the start of the line; nothing when none is on show.
std::string ClearText(std::size_t shownColumns, bool eraseLines);

}  // namespace quillon::cli
