#include "run/encoder_text.h"

#include <algorithm>
#include <limits>

namespace quillon {

namespace {

constexpr std::string_view kDurationMarker = "Duration:";
constexpr std::string_view kTimeMarker = "time=";
constexpr std::string_view kBitrateMarker = "bitrate=";
// Longer than any value the duration report can hold, with the blanks and
// line breaks around it.
constexpr std::size_t kLongestDurationValue = 1024;
// What follows every piece in the job's joined text.
constexpr std::string_view kPieceEnd = "\r\n";

// Control characters and the space, as the encoder pads its values with them.
bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::string_view TrimBlanksAndControls(std::string_view text) {
    while (!text.empty() && IsBlankOrControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlankOrControl(text.back())) text.remove_suffix(1);
    return text;
}

// The first marker in text that starts a line (text's start, or after "\n" or
// "\r") with nothing but spaces and tabs before it on that line.
// Each place the marker is found is looked at backwards, over the blanks
// before it; a blank is looked at for one place at most (the marker itself
// holds none), and text without the marker is searched at memchr's pace.
std::size_t FindAtLineStart(std::string_view text, std::string_view marker) {
    for (std::size_t at = text.find(marker); at != std::string_view::npos;
         at = text.find(marker, at + 1)) {
        std::size_t before = at;
        while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
        if (before == 0 || text[before - 1] == '\n' || text[before - 1] == '\r') return at;
    }
    return std::string_view::npos;
}

// Reads the parts of a time one by one; every part may have spaces around it.
class TimeScanner {
public:
    explicit TimeScanner(std::string_view text) : text_(text) {}

    // One or more decimal digits, spaces around them skipped. Values above
    // 2^32 are kept as 2^32: every such value is out of range anyway, and
    // leading zeros of any count still read.
    std::optional<std::uint64_t> Number() {
        SkipSpaces();
        const std::size_t start = at_;
        std::uint64_t value = 0;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            value = value * 10 + static_cast<std::uint64_t>(text_[at_] - '0');
            if (value > kSaturated) value = kSaturated;
            ++at_;
        }
        if (at_ == start) return std::nullopt;
        SkipSpaces();
        return value;
    }

    // Takes c when it comes next.
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }

    bool AtEnd() const { return at_ == text_.size(); }

private:
    static constexpr std::uint64_t kSaturated = std::uint64_t{1} << 32;

    void SkipSpaces() {
        while (at_ < text_.size() && text_[at_] == ' ') ++at_;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// The position in seconds of the first complete "time=" ... "bitrate="
// report in piece, when it reads as a time above zero.
std::optional<std::uint32_t> PositionOfPiece(std::string_view piece) {
    const std::size_t a = PosFrom(kTimeMarker, piece, 1);
    if (a == 0) return std::nullopt;
    const std::size_t b = PosFrom(kBitrateMarker, piece, a);
    const std::size_t valueStart = a - 1 + kTimeMarker.size();  // 0-based
    if (b <= a || b - 1 < valueStart) return std::nullopt;
    const auto time =
        ReadEncoderTime(TrimBlanksAndControls(piece.substr(valueStart, b - 1 - valueStart)));
    if (!time) return std::nullopt;
    const std::uint32_t seconds = TimeToSeconds(*time);
    if (seconds == 0) return std::nullopt;
    return seconds;
}

}  // namespace

std::size_t PosFrom(std::string_view sub, std::string_view text, std::size_t from) {
    if (sub.empty()) return 0;
    if (from == 0) from = 1;
    const std::size_t at = text.find(sub, from - 1);
    return at == std::string_view::npos ? 0 : at + 1;
}

std::optional<TimeOfDay> ReadEncoderTime(std::string_view text) {
    TimeScanner scan(TrimBlanksAndControls(text));
    std::uint64_t parts[4] = {0, 0, 0, 0};  // hours, minutes, seconds, milliseconds
    constexpr char kSeparatorBefore[4] = {'\0', ':', ':', '.'};
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (scan.AtEnd()) break;  // the trailing parts are left off
            if (!scan.Take(kSeparatorBefore[i])) return std::nullopt;
        }
        const auto number = scan.Number();
        if (!number) return std::nullopt;
        parts[i] = *number;
    }
    if (!scan.AtEnd()) return std::nullopt;

    const auto [hours, minutes, seconds, milliseconds] = parts;
    if (minutes > 59 || seconds > 59 || milliseconds > 999) return std::nullopt;
    // hours is at most 2^32 here, so this cannot overflow 64 bits.
    if (hours * 3600 + minutes * 60 + seconds > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return TimeOfDay{static_cast<std::uint32_t>(hours), static_cast<std::uint32_t>(minutes),
                     static_cast<std::uint32_t>(seconds), static_cast<std::uint32_t>(milliseconds)};
}

std::uint32_t TimeToSeconds(const TimeOfDay& time) {
    return time.hours * 3600u + time.minutes * 60u + time.seconds;
}

void EncoderTextReader::Reset() {
    videoInfo_.clear();
    keptBytes_ = 0;
    lastPositionSecond_ = 0;
    durationSecond_ = 0;
    scan_ = DurationScan{};
    echo_.clear();
    echoSeen_ = false;
    echoCarry_.clear();
}

void EncoderTextReader::ExpectSourceEcho(const std::string& path) {
    // Only a name that breaks a line can start a line with "Duration:".
    const bool breaksLines = path.find_first_of("\r\n") != std::string::npos;
    echo_ = breaksLines ? "from '" + path + "':" : std::string();
    echoSeen_ = false;
    echoCarry_.clear();
}

std::string EncoderTextReader::Tail() const {
    std::string text;
    for (const std::string& piece : videoInfo_) {
        text += piece;
        text += kPieceEnd;
    }
    return text;
}

void EncoderTextReader::Keep(std::string_view piece) {
    // A piece longer than all that is kept: only its end counts.
    if (piece.size() > kKeptBytes) piece.remove_prefix(piece.size() - kKeptBytes);
    videoInfo_.emplace_back(piece);
    keptBytes_ += piece.size();
    // Trimmed in batches, so that dropping the oldest pieces costs little per byte.
    if (keptBytes_ <= kKeptBytes + kKeptBytes / 4) return;
    std::size_t drop = 0;
    while (drop + 1 < videoInfo_.size() && keptBytes_ > kKeptBytes) {
        keptBytes_ -= videoInfo_[drop].size();
        ++drop;
    }
    videoInfo_.erase(videoInfo_.begin(), videoInfo_.begin() + static_cast<std::ptrdiff_t>(drop));
}

std::optional<std::int64_t> EncoderTextReader::Take(std::string_view piece) {
    Keep(piece);
    // How far the encoder got, for telling a cut-short output: its last
    // report, wherever it stands, the piece with the duration included.
    // Each report is searched only up to the next one: a "bitrate=" beyond
    // it would make a value holding "time=", which never reads as a time.
    std::size_t next = piece.size();
    for (std::size_t at = piece.rfind(kTimeMarker); at != std::string_view::npos;
         at = at == 0 ? std::string_view::npos : piece.rfind(kTimeMarker, at - 1)) {
        if (const auto position = PositionOfPiece(piece.substr(at, next - at))) {
            lastPositionSecond_ = *position;
            break;
        }
        next = at;
    }
    if (durationSecond_ == 0) {
        // The piece in which the duration turns up reports no progress.
        ScanForDuration(piece);
        return std::nullopt;
    }
    const auto position = PositionOfPiece(piece);
    if (!position) return std::nullopt;
    return ProgressPercent(*position, durationSecond_);
}

// The duration is the value between the first "Duration:" that starts a line
// of the job's text (after its indentation) and the first comma after it.
// Elsewhere the word may be part of a file name or a tag of the source, which
// the encoder echoes. That text only grows, so both are found once and the
// outcome is final when the comma arrives: each call looks at the new piece
// only, never at what came before it.
void EncoderTextReader::ScanForDuration(std::string_view piece) {
    DurationScan& scan = scan_;
    if (scan.settled) return;
    if (!echo_.empty() && !echoSeen_) {
        // The echo is searched in the encoder's own stream, where a read may
        // have cut it anywhere; the rest of its piece goes on to the search.
        std::string stream = echoCarry_;
        stream.append(piece);
        const std::size_t at = stream.find(echo_);
        if (at == std::string::npos) {
            const std::size_t keep = std::min(stream.size(), echo_.size() - 1);
            echoCarry_ = stream.substr(stream.size() - keep);
            return;
        }
        echoSeen_ = true;
        piece.remove_prefix(at + echo_.size() - echoCarry_.size());
        echoCarry_.clear();
    }
    if (!scan.markerFound) {
        // The line break after every piece holds no part of the marker, so a
        // marker is whole inside one piece or not there at all; and every
        // piece starts a line of the joined text.
        const std::size_t at = FindAtLineStart(piece, kDurationMarker);
        if (at == std::string_view::npos) return;
        scan.markerFound = true;
        piece.remove_prefix(at + kDurationMarker.size());
    }
    const std::size_t comma = piece.find(',');
    scan.value += piece.substr(0, comma);
    if (comma == std::string_view::npos) {
        scan.value += kPieceEnd;
        // No time of the encoder's is this long: the report is broken, and
        // what follows must not pile up in memory waiting for its comma.
        if (scan.value.size() > kLongestDurationValue) {
            scan.settled = true;
            scan.value = std::string();
        }
        return;
    }

    scan.settled = true;
    const std::string_view value = TrimBlanksAndControls(scan.value);
    if (!value.empty()) {
        const auto time = ReadEncoderTime(value);
        // Under one second reads as zero, which is no duration at all.
        if (time) durationSecond_ = TimeToSeconds(*time);
    }
    scan.value = std::string();
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    return line;
}

// What an encoder writes while it works and when it is done, which says
// nothing about a failure.
bool IsReportLine(std::string_view line) {
    const bool progress = line.find("time=") != std::string_view::npos &&
                          line.find("bitrate=") != std::string_view::npos;
    const bool statistics =
        line.rfind("video:", 0) == 0 && line.find("audio:") != std::string_view::npos;
    return progress || statistics;
}

}  // namespace

std::string LastErrorLine(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t breakAt = text.find_last_of("\r\n", end - 1);
        const std::size_t start = breakAt == std::string_view::npos ? 0 : breakAt + 1;
        const std::string_view line = Trimmed(text.substr(start, end - start));
        if (!line.empty() && !IsReportLine(line)) {
            std::string reason(line.substr(0, kMaxReasonBytes));
            return reason;
        }
        if (breakAt == std::string_view::npos) break;
        end = breakAt;
    }
    return std::string();
}

}  // namespace quillon
