#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace quillon {

// Why a row failed, was skipped, stopped or warned, or why a path was not
// added. path is a file the reason names; detail is words that are not the
// program's own (the system's error text, the encoder's last error line)
// and are shown as they are.
enum class ReasonKind {
    None,
    System,             // detail alone: the system's words
    EncoderSaid,        // detail alone: the encoder's last error line
    NotRegularFile,     // a folder, a named pipe, a device
    NulInPath,          // the name holds a NUL byte: the system would read another file
    ListLocked,         // the list cannot change during a run
    CannotListFolder,   // detail
    NotOfDirection,     // number: the DirectionName whose videos are listed
    NoVideosInFolder,   // number: the DirectionName whose videos were looked for
    NoFreeName,         // every numbered output name is taken
    EncoderNotStarted,  // detail
    EncoderHung,        // number: seconds without a sign of life
    EncoderExitCode,    // number
    EncoderSignal,      // number
    NoOutput,           // the encoder ended well but wrote nothing
    ShortOutput,        // converted, but clearly shorter than the source
    StoppedByUser,
    RunEndedFirst,    // a row the run never reached
    OutputExists,     // path: the plain output name, taken
    NothingToName,    // the finished file is gone before it got its name
    CannotFlush,      // path, detail
    CannotName,       // path, detail
    CannotCreate,     // path, detail: the temporary file cannot be made
    NoTemporaryName,  // path: the output folder
    // path: the system's limit on watches that is reached
    // ("fs.inotify.max_user_watches"); detail: its value now, when known;
    // number: a value to raise it to
    WatchLimit,
    // path: the record of the videos a watched folder converted; detail: why
    SeenRecordUnreadable,
    // path: that record; detail: why it cannot be written (the watch ends,
    // since what it converts could not be told from what it did not)
    SeenRecordUnwritable,
};

struct Reason {
    Reason() = default;
    explicit Reason(ReasonKind kind_, std::string path_ = {}, std::string detail_ = {},
                    std::int64_t number_ = 0)
        : kind(kind_), path(std::move(path_)), detail(std::move(detail_)), number(number_) {}

    ReasonKind kind = ReasonKind::None;
    std::string path;
    std::string detail;
    std::int64_t number = 0;

    bool Empty() const { return kind == ReasonKind::None; }
    friend bool operator==(const Reason&, const Reason&) = default;
};

inline Reason SystemReason(std::string detail) {
    return Reason{ReasonKind::System, {}, std::move(detail), 0};
}

}  // namespace quillon
