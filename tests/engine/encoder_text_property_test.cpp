// The incremental reader against the rule written out plainly: on every
// piece, join all pieces so far (each followed by "\r\n") and search the
// whole text again for the first "Duration:" that starts a line after its
// indentation.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "run/encoder_text.h"

namespace quillon {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
    return text;
}

// Reads a time between two markers of text, the way both searches do.
std::uint32_t SecondsBetween(std::string_view text, std::size_t valueStart, std::size_t end) {
    const std::string_view value = Trim(text.substr(valueStart - 1, end - valueStart));
    if (value.empty()) return 0;
    const auto time = ReadEncoderTime(value);
    return time ? TimeToSeconds(*time) : 0;
}

// 1-based position of the first "Duration:" at a line's start (after spaces
// and tabs), or 0.
std::size_t DurationMarkerAtLineStart(const std::string& text) {
    for (std::size_t a = PosFrom("Duration:", text, 1); a != 0;
         a = PosFrom("Duration:", text, a + 1)) {
        std::size_t before = a - 1;  // 0-based index of the marker
        while (before > 0 && (text[before - 1] == ' ' || text[before - 1] == '\t')) --before;
        if (before == 0 || text[before - 1] == '\n' || text[before - 1] == '\r') return a;
    }
    return 0;
}

class ReferenceReader {
public:
    std::optional<std::int64_t> Take(const std::string& piece) {
        pieces_.push_back(piece);
        if (duration_ == 0) {
            std::string joined;
            for (const std::string& p : pieces_) joined += p + "\r\n";
            const std::size_t a = DurationMarkerAtLineStart(joined);
            if (a == 0) return std::nullopt;
            const std::size_t b = PosFrom(",", joined, a);
            if (b <= a) return std::nullopt;
            duration_ = SecondsBetween(joined, a + 9, b);
            return std::nullopt;
        }
        const std::size_t a = PosFrom("time=", piece, 1);
        if (a == 0) return std::nullopt;
        const std::size_t b = PosFrom("bitrate=", piece, a);
        if (b <= a) return std::nullopt;
        const std::uint32_t s = SecondsBetween(piece, a + 5, b);
        if (s == 0) return std::nullopt;
        return ProgressPercent(s, duration_);
    }

    std::uint32_t DurationSecond() const { return duration_; }

private:
    std::vector<std::string> pieces_;
    std::uint32_t duration_ = 0;
};

// Pieces of what the encoder writes, and of what could confuse a search.
const char* const kFragments[] = {
    "Duration:",
    "Duration: ",
    "Dura",
    "tion:",
    "Duration",
    ":",
    " 00:01:23.45",
    "00:02:00.00",
    "00:00:00.50",
    "25:00:00.00",
    "1:2:3",
    " N/A",
    ",",
    ", start: 0.000000, bitrate: 1000 kb/s",
    "time=00:00:30.00 bitrate=",
    "time=",
    "bitrate=",
    "time=00:01:00.50",
    " bitrate= 139.8kbits/s",
    "00:00:10.00",
    " ",
    "\t",
    "\r\n",
    "\r",
    "\n",
    "frame=  100 fps= 25 q=2.0 size=  512kB ",
    "x",
    ".",
    "=",
    "Input #0, avi, from 'a.avi':",
};

std::string RandomTime(std::mt19937& random) {
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    if (below(10) == 0) return "N/A";
    std::string time;
    const auto twoDigits = [&](int n) {
        time += static_cast<char>('0' + n / 10);
        time += static_cast<char>('0' + n % 10);
    };
    twoDigits(below(3));
    time += ':';
    twoDigits(below(4));
    time += ':';
    twoDigits(below(60));
    if (below(4) != 0) {
        time += '.';
        twoDigits(below(100));
    }
    return time;
}

// A random text, mostly the encoder's reports among noise, cut at random
// points into pieces (now and then an empty one).
std::vector<std::string> RandomPieces(std::mt19937& random) {
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    std::string text;
    for (int i = below(30) + 1; i > 0; --i) {
        const int kind = below(20);
        if (kind < 3) {
            text += std::string(below(2) ? "Duration:" : "  Duration: ") + RandomTime(random) +
                    (below(2) ? ", start: 0.000000, bitrate: 1000 kb/s\r\n" : " ,");
        } else if (kind < 10) {
            text += "frame=  100 fps= 25 q=2.0 size=  512kB time=" + RandomTime(random) +
                    (below(2) ? " bitrate= 139.8kbits/s" : " bitrate=") +
                    (below(2) ? "\r" : "\r\n");
        } else {
            text += kFragments[below(static_cast<int>(std::size(kFragments)))];
        }
    }

    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t n = std::min<std::size_t>(
            static_cast<std::size_t>(below(2) ? below(16) : below(120)), text.size() - at);
        pieces.push_back(text.substr(at, n));
        at += n;
    }
    return pieces;
}

TEST(EncoderTextReaderProperty, GivesWhatSearchingAllTheTextEveryTimeGives) {
    int withDuration = 0;
    int withProgress = 0;
    constexpr int kTexts = 20000;
    for (int seed = 1; seed <= kTexts; ++seed) {
        std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
        const std::vector<std::string> pieces = RandomPieces(random);
        EncoderTextReader reader;
        ReferenceReader reference;
        bool progressed = false;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto expected = reference.Take(pieces[i]);
            const auto actual = reader.Take(pieces[i]);
            ASSERT_EQ(actual, expected) << "text " << seed << ", piece " << i;
            ASSERT_EQ(reader.DurationSecond(), reference.DurationSecond())
                << "text " << seed << ", piece " << i;
            progressed = progressed || actual.has_value();
        }
        ASSERT_EQ(reader.VideoInfo(), pieces) << "text " << seed;
        if (reader.DurationSecond() != 0) ++withDuration;
        if (progressed) ++withProgress;
    }
    // The texts must exercise both halves, or the comparison proves little.
    EXPECT_GT(withDuration, kTexts / 5);
    EXPECT_GT(withProgress, kTexts / 5);
}

}  // namespace
}  // namespace quillon
