#pragma once

// Reading the encoder's console text: the source's duration (its first
// "Duration:" report) and the position reached ("time=" ... "bitrate=").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "run/progress_percent.h"

namespace quillon {

// 1-based position in text of the first sub that starts at or after position
// from (from >= 1), or 0 when there is none.
std::size_t PosFrom(std::string_view sub, std::string_view text, std::size_t from);

struct TimeOfDay {
    std::uint32_t hours = 0;
    std::uint32_t minutes = 0;
    std::uint32_t seconds = 0;
    std::uint32_t milliseconds = 0;
};

// Reads the encoder's "hours:minutes:seconds.fraction" (trailing parts may be
// left off; blanks around the parts are allowed). Minutes and seconds 0 to 59,
// the fraction a whole number below 1000; hours have no upper bound as long as
// the total fits in 32 bits of seconds. Separators are always ":" and ".".
std::optional<TimeOfDay> ReadEncoderTime(std::string_view text);

// hours * 3600 + minutes * 60 + seconds; the fraction is dropped.
std::uint32_t TimeToSeconds(const TimeOfDay& time);

// The line of an encoder's text that says why it failed: its last line that
// is not blank, a progress report or the closing statistics, without the
// blanks around it and cut to kMaxReasonBytes. Empty when there is none.
inline constexpr std::size_t kMaxReasonBytes = 300;
std::string LastErrorLine(std::string_view text);

// The text of one job: the latest pieces read, the duration once found, and
// the position reports after it.
class EncoderTextReader {
public:
    // About this much of the latest text is kept in VideoInfo: enough for the
    // last lines of a failed job, whatever an encoder writes in all.
    static constexpr std::size_t kKeptBytes = 64 * 1024;

    // Empties the pieces and forgets the duration (and the source's echo).
    void Reset();

    // The source's path, which the encoder echoes in its input report
    // ("from '<path>':") before the duration. A file name may hold a line
    // break and a "Duration:" of its own; for such a name the duration is
    // looked for only after the end of that echo. Otherwise (and without a
    // path) from the start.
    void ExpectSourceEcho(const std::string& path);

    // Takes one piece of text. While no duration is known this only looks for
    // it (in the text of all pieces so far, each followed by "\r\n": the first
    // "Duration:" that starts a line of that text after its indentation, as
    // the encoder's input report puts it) and returns nullopt; once it is known, returns the
    // percent of the first complete "time=" ... "bitrate=" report in this piece, when that reads as
    // a time above zero.
    std::optional<std::int64_t> Take(std::string_view piece);

    std::uint32_t DurationSecond() const { return durationSecond_; }
    // The duration report has come and gave none ("N/A", or unreadable):
    // this job will show no progress.
    bool NoDuration() const { return scan_.settled && durationSecond_ == 0; }
    // The position of the encoder's last complete report in the job's text
    // (any piece, the duration's too); 0 before any.
    std::uint32_t LastPositionSecond() const { return lastPositionSecond_; }
    // The latest pieces, oldest first, each cut to its last kKeptBytes. The
    // oldest are dropped in batches: once the pieces pass kKeptBytes and a
    // quarter, the oldest go until at most kKeptBytes are left (the newest
    // piece always stays). So between kKeptBytes and 1.25 times it may be kept.
    const std::vector<std::string>& VideoInfo() const { return videoInfo_; }
    // The kept pieces' text as the job's joined text has it.
    std::string Tail() const;

private:
    // Goes on with the duration search over piece and the line break that
    // follows it in the job's joined text.
    void ScanForDuration(std::string_view piece);

    void Keep(std::string_view piece);

    std::vector<std::string> videoInfo_;
    std::size_t keptBytes_ = 0;
    std::string echo_;       // "from '<path>':", or empty
    bool echoSeen_ = false;  // the duration search may begin
    std::string echoCarry_;  // the end of the text so far, for an echo cut between pieces
    std::uint32_t durationSecond_ = 0;
    std::uint32_t lastPositionSecond_ = 0;
    // The state of the duration search between pieces.
    struct DurationScan {
        bool markerFound = false;
        std::string value;     // text after "Duration:" until the comma
        bool settled = false;  // the comma was found: the outcome can no longer change
    } scan_;
};

}  // namespace quillon
