#pragma once

// What the fuzz targets share: a check that stops the run with the failed
// condition on standard error, and ways to cut one fuzz input into the parts
// a target feeds to the code under test.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::fuzz {

[[noreturn]] inline void Fail(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::fflush(stderr);
    __builtin_trap();
}

}  // namespace quillon::fuzz

// Always on, whatever the build type: a broken invariant is a finding.
#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::quillon::fuzz::Fail(#condition, __FILE__, __LINE__))

namespace quillon::fuzz {

// Takes control values from the front of an input, leaving the rest as the
// text under test. Values past the end read as zero, so every input is
// usable, the empty one too.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size)
        : text_(reinterpret_cast<const char*>(data), size) {}

    std::uint8_t Byte() {
        if (text_.empty()) return 0;
        const auto value = static_cast<std::uint8_t>(text_.front());
        text_.remove_prefix(1);
        return value;
    }

    // Little-endian, so that a mutation of the first byte changes the value a little.
    std::uint16_t Uint16() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }

    std::uint32_t Uint32() {
        const std::uint32_t low = Uint16();
        return low | (static_cast<std::uint32_t>(Uint16()) << 16);
    }

    // Everything not taken yet.
    std::string_view Rest() const { return text_; }

private:
    std::string_view text_;
};

// Numbers drawn from the whole input: for choices about how to feed a text
// (where to cut it, how often to repeat it) that should change with every
// mutation, wherever in the input it falls. A control byte at the front of a
// text of kilobytes is hardly ever mutated, and a short run would try few
// ways of cutting each text. The same input always draws the same numbers.
class InputDraws {
public:
    InputDraws(const std::uint8_t* data, std::size_t size) {
        std::uint64_t hash = 14695981039346656037u;  // FNV-1a
        for (std::size_t i = 0; i < size; ++i) {
            hash = (hash ^ data[i]) * 1099511628211u;
        }
        state_ = hash;
    }

    std::uint64_t Next() {  // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }

    // 0 to bound - 1; bound > 0.
    std::size_t Below(std::size_t bound) { return static_cast<std::size_t>(Next() % bound); }

private:
    std::uint64_t state_;
};

// text cut at every separator; the separators are dropped. An empty text
// gives one empty part.
inline std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + 1);
    }
}

// text cut into consecutive pieces of the given lengths (each shortened to
// what is left), and what remains after them as a last piece. The pieces
// joined give text back.
inline std::vector<std::string_view> CutInPieces(std::string_view text,
                                                 const std::vector<std::size_t>& lengths) {
    std::vector<std::string_view> pieces;
    for (const std::size_t length : lengths) {
        const std::size_t taken = length < text.size() ? length : text.size();
        pieces.push_back(text.substr(0, taken));
        text.remove_prefix(taken);
    }
    pieces.push_back(text);
    return pieces;
}

}  // namespace quillon::fuzz
