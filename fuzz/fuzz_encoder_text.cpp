// Fuzz target: the reader of the encoder's console text, and the reason of a
// failed job taken from that text. The encoder's text is outside text: a
// source's file name and its tags are echoed in it, and a pipe hands it over
// in pieces cut anywhere. The text is fed in pieces and every answer of the
// reader is compared with a plain model of what its header promises, built
// here from scratch over the whole joined text.
//
// Input: the text, whole (a seed is read as FFmpeg wrote it). How it is fed
// is drawn from a hash of the input: where it is cut, and how often it is
// repeated first, so that short texts reach past what the reader keeps. Its
// first eight bytes are also two numbers for a direct ProgressPercent check.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "run/encoder_text.h"
#include "run/progress_percent.h"

namespace {

using quillon::EncoderTextReader;
using quillon::fuzz::InputDraws;
using quillon::fuzz::InputReader;

constexpr std::size_t kKept = EncoderTextReader::kKeptBytes;
// The reader trims in batches: the kept text may grow by a quarter before the
// oldest pieces go.
constexpr std::size_t kKeptAtMost = kKept + kKept / 4;
// A duration report whose value runs on this long without its comma is
// broken; the reader stops waiting for it at the end of a piece.
constexpr std::size_t kLongestDurationValue = 1024;
constexpr std::string_view kPieceEnd = "\r\n";
// Enough for the reader to trim what it keeps twice; more only costs time.
constexpr std::size_t kLongestStream = 2 * kKeptAtMost + kKept / 2;

// The model's own reading of "hours:minutes:seconds.fraction": the ends
// trimmed of blanks and control characters, spaces allowed around each
// number, trailing parts optional.
struct ModelTime {
    std::uint64_t hours, minutes, seconds, milliseconds;
};

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

std::optional<ModelTime> ModelReadTime(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    std::uint64_t parts[4] = {0, 0, 0, 0};
    const char separators[4] = {'\0', ':', ':', '.'};
    std::size_t at = 0;
    auto spaces = [&] {
        while (at < text.size() && text[at] == ' ') ++at;
    };
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (at == text.size()) break;
            if (text[at] != separators[i]) return std::nullopt;
            ++at;
        }
        spaces();
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (at == start) return std::nullopt;
        std::string_view digits = text.substr(start, at - start);
        while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
        // Eleven digits are past any time in range; they only need to stay large.
        if (digits.size() > 11) digits = "99999999999";
        std::uint64_t value = 0;
        for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
        parts[i] = value;
        spaces();
    }
    if (at != text.size()) return std::nullopt;
    if (parts[1] > 59 || parts[2] > 59 || parts[3] > 999) return std::nullopt;
    if (parts[0] * 3600 + parts[1] * 60 + parts[2] > UINT32_MAX) return std::nullopt;
    return ModelTime{parts[0], parts[1], parts[2], parts[3]};
}

std::uint32_t ModelSeconds(const ModelTime& time) {
    return static_cast<std::uint32_t>(time.hours * 3600 + time.minutes * 60 + time.seconds);
}

// What the header describes, done by the hardware that defines it: the x87
// extended format rounds the quotient and the product to 64 bits each.
std::optional<std::int64_t> ModelPercent(std::uint32_t seconds, std::uint32_t duration) {
#if LDBL_MANT_DIG == 64
    const long double quotient = static_cast<long double>(seconds) / duration;
    const long double percent = quotient * 100.0L;
    return std::llrint(percent);  // to nearest, halves to even
#else
    (void)seconds;
    (void)duration;
    return std::nullopt;
#endif
}

// The position of the report that starts report (at its "time="), read up to
// its "bitrate=", when that is a time above zero.
std::optional<std::uint32_t> ModelReportSeconds(std::string_view report) {
    constexpr std::string_view kTime = "time=";
    const std::size_t bitrate = report.find("bitrate=", kTime.size());
    if (bitrate == std::string_view::npos) return std::nullopt;
    const auto time = ModelReadTime(report.substr(kTime.size(), bitrate - kTime.size()));
    if (!time || ModelSeconds(*time) == 0) return std::nullopt;
    return ModelSeconds(*time);
}

// The first report of a piece, if it reads.
std::optional<std::uint32_t> ModelFirstReport(std::string_view piece) {
    const std::size_t at = piece.find("time=");
    if (at == std::string_view::npos) return std::nullopt;
    return ModelReportSeconds(piece.substr(at));
}

// The last report of a piece that reads; each report ends where the next starts.
std::optional<std::uint32_t> ModelLastReport(std::string_view piece) {
    std::optional<std::uint32_t> last;
    for (std::size_t at = piece.find("time="); at != std::string_view::npos;) {
        const std::size_t next = piece.find("time=", at + 1);
        const std::size_t end = next == std::string_view::npos ? piece.size() : next;
        if (const auto seconds = ModelReportSeconds(piece.substr(at, end - at))) last = seconds;
        at = next;
    }
    return last;
}

// The duration as the whole joined text has it: the first "Duration:" with
// only spaces and tabs between it and the start of its line, and the value
// up to the next comma.
class DurationModel {
public:
    void Take(std::string_view piece) {
        if (settled_) return;
        joined_ += piece;
        joined_ += kPieceEnd;
        if (!valueStart_) FindMarker();
        if (!valueStart_) return;
        const std::size_t comma = joined_.find(',', *valueStart_);
        if (comma != std::string::npos) {
            settled_ = true;
            const auto time =
                ModelReadTime(std::string_view(joined_).substr(*valueStart_, comma - *valueStart_));
            seconds_ = time ? ModelSeconds(*time) : 0;
        } else if (joined_.size() - *valueStart_ > kLongestDurationValue) {
            settled_ = true;
        }
        if (settled_) joined_ = std::string();
    }

    bool Settled() const { return settled_; }
    std::uint32_t Seconds() const { return seconds_; }

private:
    void FindMarker() {
        constexpr std::string_view kMarker = "Duration:";
        for (std::size_t at = joined_.find(kMarker, searchFrom_); at != std::string::npos;
             at = joined_.find(kMarker, at + 1)) {
            std::size_t before = at;
            while (before > 0 && (joined_[before - 1] == ' ' || joined_[before - 1] == '\t')) {
                --before;
            }
            if (before == 0 || joined_[before - 1] == '\n' || joined_[before - 1] == '\r') {
                valueStart_ = at + kMarker.size();
                return;
            }
        }
        // A marker cut by the end of the text so far may still be completed.
        searchFrom_ = joined_.size() >= kMarker.size() ? joined_.size() - kMarker.size() + 1 : 0;
    }

    std::string joined_;
    std::size_t searchFrom_ = 0;
    std::optional<std::size_t> valueStart_;
    bool settled_ = false;
    std::uint32_t seconds_ = 0;
};

void CheckReadEncoderTime(std::string_view text) {
    const auto time = quillon::ReadEncoderTime(text);
    const auto model = ModelReadTime(text);
    FUZZ_CHECK(time.has_value() == model.has_value());
    if (!time) return;
    FUZZ_CHECK(time->hours == model->hours && time->minutes == model->minutes &&
               time->seconds == model->seconds && time->milliseconds == model->milliseconds);
    FUZZ_CHECK(quillon::TimeToSeconds(*time) == ModelSeconds(*model));
    // What it read, written out again, reads the same.
    const std::string again = std::to_string(time->hours) + ":" + std::to_string(time->minutes) +
                              ":" + std::to_string(time->seconds) + "." +
                              std::to_string(time->milliseconds);
    const auto reread = quillon::ReadEncoderTime(again);
    FUZZ_CHECK(reread && reread->hours == time->hours && reread->minutes == time->minutes &&
               reread->seconds == time->seconds && reread->milliseconds == time->milliseconds);
}

// A time as the encoder might write it, or almost: numbers at and around
// the limits, leading zeros, blanks of every kind around the parts, a part
// left off or a wrong separator now and then. Checked on every input, as
// such texts are rare in the seeds and far apart in the mutations.
std::string DrawnTime(InputDraws& draws) {
    static constexpr std::uint64_t kNumbers[] = {
        0, 1, 5, 9, 10, 59, 60, 61, 99, 100, 999, 1000, 1193046, 1193047, 4294967295, 4294967296};
    static constexpr std::string_view kBlanks[] = {"", "", "", " ", "  ", "\t", "\r\n", "\x01"};
    static constexpr char kSeparators[] = {':', ':', '.'};
    std::string text(kBlanks[draws.Below(std::size(kBlanks))]);
    const std::size_t parts = 1 + draws.Below(4);
    for (std::size_t i = 0; i < parts; ++i) {
        if (i > 0) {
            text += draws.Below(16) == 0 ? ",;.:"[draws.Below(4)] : kSeparators[i - 1];
        }
        text += kBlanks[draws.Below(std::size(kBlanks))];
        text.append(draws.Below(4) == 0 ? draws.Below(12) : 0, '0');
        const std::uint64_t number = draws.Below(4) == 0
                                         ? draws.Next() % 100000
                                         : kNumbers[draws.Below(std::size(kNumbers))];
        text += std::to_string(number);
        text += kBlanks[draws.Below(std::size(kBlanks))];
    }
    return text;
}

// Characters the reader looks for, changed throughout the text now and then:
// lines broken by "\r" alone, tabs for spaces, and no commas at all (a
// duration report that never ends).
void Perturb(std::string& stream, InputDraws& draws) {
    switch (draws.Below(8)) {
        case 0:
            std::replace(stream.begin(), stream.end(), '\n', '\r');
            break;
        case 1:
            std::replace(stream.begin(), stream.end(), ' ', '\t');
            break;
        case 2:
            stream.erase(std::remove(stream.begin(), stream.end(), ','), stream.end());
            break;
        default:
            break;
    }
}

void CheckProgressPercent(std::uint32_t seconds, std::uint32_t duration) {
    if (duration == 0) duration = 1;
    const std::int64_t percent = quillon::ProgressPercent(seconds, duration);
    if (const auto model = ModelPercent(seconds, duration)) FUZZ_CHECK(percent == *model);
    FUZZ_CHECK(percent >= 0);
    if (seconds <= duration) FUZZ_CHECK(percent <= 100);
    FUZZ_CHECK(quillon::ProgressPercent(duration, duration) == 100);
}

// Positions and durations whose percent lies at or next to a half, where
// the rounding of each step decides the result: seconds near (k + 1/2) *
// duration / 100, for percents of 0 to 100 and beyond.
void CheckDrawnPercents(InputDraws& draws) {
    for (int i = 0; i < 8; ++i) {
        const std::uint64_t duration =
            draws.Below(2) == 0 ? 1 + draws.Below(100000) : 1 + draws.Below(UINT32_MAX);
        const std::uint64_t percent = draws.Below(4) == 0 ? draws.Below(100000) : draws.Below(101);
        const std::uint64_t near = (2 * percent + 1) * duration / 200;
        const std::uint64_t seconds = near + draws.Below(3) - (near > 0 ? 1 : 0);
        if (seconds > UINT32_MAX) continue;
        CheckProgressPercent(static_cast<std::uint32_t>(seconds),
                             static_cast<std::uint32_t>(duration));
    }
}

// The reason of a failed job as the header of LastErrorLine describes it:
// the last line (lines end at "\r" or "\n") that is not blank, a progress
// report ("time=" and "bitrate=") or the closing statistics ("video:" ...
// "audio:"), without the blanks (spaces, tabs, vertical tabs, form feeds)
// around it, cut to kMaxReasonBytes.
std::string ModelLastErrorLine(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            lines.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        std::string_view l = *line;
        while (!l.empty() && blank(l.front())) l.remove_prefix(1);
        while (!l.empty() && blank(l.back())) l.remove_suffix(1);
        const bool progress = l.find("time=") != std::string_view::npos &&
                              l.find("bitrate=") != std::string_view::npos;
        const bool statistics =
            l.substr(0, 6) == "video:" && l.find("audio:") != std::string_view::npos;
        if (!l.empty() && !progress && !statistics) {
            return std::string(l.substr(0, quillon::kMaxReasonBytes));
        }
    }
    return std::string();
}

void CheckLastErrorLine(std::string_view text) {
    const std::string reason = quillon::LastErrorLine(text);
    FUZZ_CHECK(reason == ModelLastErrorLine(text));
    FUZZ_CHECK(reason.size() <= quillon::kMaxReasonBytes);
    FUZZ_CHECK(reason.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(text.find(reason) != std::string_view::npos);
}

// The kept pieces against every piece taken since the last reset (each cut
// to its last kKeptBytes, as the reader keeps at most that of one piece).
// The sizes every time; the text of all of them, and Tail, when whole.
void CheckKept(const EncoderTextReader& reader, const std::vector<std::string_view>& taken,
               bool whole) {
    const std::vector<std::string>& kept = reader.VideoInfo();
    FUZZ_CHECK(!kept.empty());
    FUZZ_CHECK(kept.size() <= taken.size());
    const std::size_t first = taken.size() - kept.size();
    auto cut = [](std::string_view piece) {
        return piece.size() > kKept ? piece.substr(piece.size() - kKept) : piece;
    };
    std::size_t keptBytes = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        FUZZ_CHECK(kept[i].size() == cut(taken[first + i]).size());
        keptBytes += kept[i].size();
    }
    FUZZ_CHECK(kept.back() == cut(taken.back()));
    FUZZ_CHECK(keptBytes <= kKeptAtMost);
    // Nothing went that had to stay: with the newest piece that went, the
    // kept text would have been more than kKeptBytes.
    if (first > 0) FUZZ_CHECK(keptBytes + cut(taken[first - 1]).size() > kKept);
    if (!whole) return;
    std::string joined;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        FUZZ_CHECK(kept[i] == cut(taken[first + i]));
        joined += kept[i];
        joined += kPieceEnd;
    }
    FUZZ_CHECK(reader.Tail() == joined);
}

// How the text is fed: repeated 1 to 128 times (once in two inputs),
// perturbed now and then, and cut into up to 32 pieces of a few bytes to a
// few tens of kilobytes (empty ones too) and what remains.
std::vector<std::string_view> FeedPieces(std::string_view text, std::string& stream,
                                         InputDraws& draws) {
    const std::size_t copies = draws.Below(2) == 0 ? 1 : std::size_t{2} << draws.Below(7);
    stream.clear();
    for (std::size_t i = 0; i < copies && stream.size() + text.size() <= kLongestStream; ++i) {
        stream += text;
    }
    Perturb(stream, draws);
    std::vector<std::size_t> lengths(draws.Below(33));
    for (std::size_t& length : lengths) {
        length = draws.Below((std::size_t{16} << (4 * draws.Below(4))) + 1);
    }
    return quillon::fuzz::CutInPieces(stream, lengths);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    InputReader numbers(data, size);
    const std::uint32_t seconds = numbers.Uint32();
    const std::uint32_t duration = numbers.Uint32();
    CheckProgressPercent(seconds, duration);
    CheckReadEncoderTime(text.substr(0, 64));

    InputDraws draws(data, size);
    for (int i = 0; i < 4; ++i) CheckReadEncoderTime(DrawnTime(draws));
    CheckDrawnPercents(draws);
    std::string stream;
    const std::vector<std::string_view> pieces = FeedPieces(text, stream, draws);

    EncoderTextReader reader;
    DurationModel durationModel;
    std::uint32_t lastPosition = 0;
    std::vector<std::string_view> taken;
    for (const std::string_view piece : pieces) {
        const std::uint32_t durationBefore = durationModel.Seconds();
        const std::optional<std::int64_t> percent = reader.Take(piece);
        taken.push_back(piece);
        durationModel.Take(piece);

        FUZZ_CHECK(reader.DurationSecond() == durationModel.Seconds());
        FUZZ_CHECK(reader.NoDuration() ==
                   (durationModel.Settled() && durationModel.Seconds() == 0));
        // Progress comes only after the piece that brought the duration.
        const std::optional<std::uint32_t> report = ModelFirstReport(piece);
        if (durationBefore == 0 || !report) {
            FUZZ_CHECK(!percent.has_value());
        } else {
            FUZZ_CHECK(percent.has_value());
            if (const auto model = ModelPercent(*report, durationBefore)) {
                FUZZ_CHECK(*percent == *model);
            }
        }
        if (const auto last = ModelLastReport(piece)) lastPosition = *last;
        FUZZ_CHECK(reader.LastPositionSecond() == lastPosition);
        CheckKept(reader, taken, false);
        CheckReadEncoderTime(piece.substr(0, 256));
    }
    CheckKept(reader, taken, true);
    CheckLastErrorLine(reader.Tail());
    CheckLastErrorLine(text);

    // After a reset the reader is as new: the first piece again gives what it gave first.
    reader.Reset();
    FUZZ_CHECK(reader.VideoInfo().empty() && reader.Tail().empty());
    FUZZ_CHECK(reader.DurationSecond() == 0 && !reader.NoDuration());
    FUZZ_CHECK(reader.LastPositionSecond() == 0);
    EncoderTextReader fresh;
    FUZZ_CHECK(reader.Take(pieces.front()) == fresh.Take(pieces.front()));
    FUZZ_CHECK(reader.DurationSecond() == fresh.DurationSecond());
    FUZZ_CHECK(reader.NoDuration() == fresh.NoDuration());
    FUZZ_CHECK(reader.LastPositionSecond() == fresh.LastPositionSecond());
    FUZZ_CHECK(reader.VideoInfo() == fresh.VideoInfo());
    return 0;
}
