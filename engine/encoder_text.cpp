/*
 * Searches text, turns times into seconds and percentages, and stores the pieces a reader is given
 * until it is reset.
 */
#include "encoder_text.h"

namespace quillon {

// Placeholder bodies; the real reading is being written.
std::size_t PosFrom(std::string_view sub, std::string_view text, std::size_t from) {
    // Positions count from 1, and 0 means not found: "b" in "abc" is at 2.
    if (from == 0) from = 1;
    const std::size_t at = text.find(sub, from - 1);
    return at == std::string_view::npos ? 0 : at + 1;
}

std::optional<TimeOfDay> ReadEncoderTime(std::string_view) {
    return std::nullopt;
}

std::uint32_t TimeToSeconds(const TimeOfDay& time) {
    return time.hours * 3600u + time.minutes * 60u + time.seconds;
}

std::int64_t ProgressPercent(std::uint32_t seconds, std::uint32_t duration) {
    // Widened first, as the product may not fit 32 bits; duration must not be 0. 1 of 3 gives 33.
    return static_cast<std::int64_t>(seconds) * 100 / duration;
}

void EncoderTextReader::Reset() {
    videoInfo_.clear();
    durationSecond_ = 0;
    scan_ = DurationScan{};
}

std::optional<std::int64_t> EncoderTextReader::Take(std::string_view piece) {
    videoInfo_.emplace_back(piece);
    return std::nullopt;
}

}  // namespace quillon
