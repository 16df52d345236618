#include "run/progress_percent.h"

#include <bit>
#include <limits>

namespace quillon {

namespace {

// m / 2^shift rounded to the nearest integer, halves to the even neighbour.
std::uint64_t ShiftRightRoundingToEven(std::uint64_t m, unsigned shift) {
    if (shift == 0) return m;
    if (shift > 64) return 0;  // below one half
    const std::uint64_t whole = shift == 64 ? 0 : m >> shift;
    const std::uint64_t dropped = shift == 64 ? m : m & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (dropped > half || (dropped == half && (whole & 1) != 0)) return whole + 1;
    return whole;
}

// A positive number significand * 2^exponent whose significand has exactly
// 64 bits (its top bit set), like the extended format of the x87 unit.
struct Extended {
    std::uint64_t significand;
    int exponent;
};

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// Rounds the significand up by one ulp, carrying into the exponent.
void RoundUp(Extended& x) {
    ++x.significand;
    if (x.significand == 0) {
        x.significand = kTopBit;
        ++x.exponent;
    }
}

// n / d rounded to 64 significant bits, to nearest, ties to even. n, d > 0.
// Binary long division: the quotient's bits come from the most significant
// down until 64 of them are known, then one more decides the rounding and
// the remainder tells whether anything lies beyond it. (An exact tie cannot
// come from 32-bit operands, whose quotients have short binary expansions or
// endless ones, but the rule is kept whole.)
Extended Divide(std::uint32_t n, std::uint32_t d) {
    const std::uint64_t divisor = d;
    Extended q{n / d, 0};
    std::uint64_t remainder = n % d;
    while (q.significand < kTopBit) {
        remainder <<= 1;  // remainder < divisor < 2^32: no overflow
        std::uint64_t bit = 0;
        if (remainder >= divisor) {
            remainder -= divisor;
            bit = 1;
        }
        q.significand = (q.significand << 1) | bit;
        --q.exponent;
    }
    remainder <<= 1;
    const bool roundBit = remainder >= divisor;
    if (roundBit) remainder -= divisor;
    const bool sticky = remainder != 0;
    if (roundBit && (sticky || (q.significand & 1) != 0)) RoundUp(q);
    return q;
}

// x * factor rounded to 64 significant bits, to nearest, ties to even.
// The product has at most 96 bits; it is formed in three 32-bit words.
Extended Multiply(Extended x, std::uint32_t factor) {
    const std::uint64_t low = (x.significand & 0xFFFFFFFFu) * factor;
    const std::uint64_t high = (x.significand >> 32) * factor;
    const std::uint64_t middle = (low >> 32) + (high & 0xFFFFFFFFu);
    const std::uint64_t word0 = low & 0xFFFFFFFFu;
    const std::uint64_t word1 = middle & 0xFFFFFFFFu;
    const std::uint64_t word2 = (high >> 32) + (middle >> 32);
    const std::uint64_t bottom = (word1 << 32) | word0;
    if (word2 == 0) {
        // Fits in 64 bits: exact; normalise so the top bit is set.
        const unsigned shift = static_cast<unsigned>(std::countl_zero(bottom));
        return Extended{bottom << shift, x.exponent - static_cast<int>(shift)};
    }
    const unsigned extra = static_cast<unsigned>(std::bit_width(word2));  // 1 to 32
    Extended product{(word2 << (64 - extra)) | (bottom >> extra),
                     x.exponent + static_cast<int>(extra)};
    const std::uint64_t dropped = bottom & ((std::uint64_t{1} << extra) - 1);
    const std::uint64_t half = std::uint64_t{1} << (extra - 1);
    if (dropped > half || (dropped == half && (product.significand & 1) != 0)) RoundUp(product);
    return product;
}

// x rounded to the nearest integer, halves to even.
std::int64_t RoundToInteger(Extended x) {
    // 2^63 and above: never reached by a percentage of 32-bit times (below 2^39).
    if (x.exponent >= 0) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(
        ShiftRightRoundingToEven(x.significand, static_cast<unsigned>(-x.exponent)));
}

}  // namespace

std::int64_t ProgressPercent(std::uint32_t seconds, std::uint32_t duration) {
    if (seconds == 0 || duration == 0) return 0;
    // Not long double arithmetic: its precision differs between compilers
    // (64 bits on x87, 53 with MSVC), and the near-halves depend on it.
    return RoundToInteger(Multiply(Divide(seconds, duration), 100));
}

}  // namespace quillon
