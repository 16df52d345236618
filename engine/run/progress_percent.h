#pragma once

// The progress percent of a job, computed exactly as the x87 unit's extended
// precision would, in integer arithmetic: the same answer on every compiler
// and processor.

#include <cstdint>

namespace quillon {

// seconds / duration * 100 as it comes out of extended
// precision (64-bit significand: quotient rounded, times 100 rounded), then
// rounded to the nearest integer with halves to the even neighbour. The
// result is not clamped. duration must not be 0.
std::int64_t ProgressPercent(std::uint32_t seconds, std::uint32_t duration);

}  // namespace quillon
