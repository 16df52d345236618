// Time to take a whole job's encoder text, piece by piece as the poll tick
// hands it over, for jobs of 5, 10 and 20 MB of progress lines. The cost per
// byte must stay flat: the duration search looks at each piece once, also
// when the duration is "N/A" and the search never ends.
//
// RejoinEveryPiece is the plain reading of the rule (join all pieces and
// search again on every piece), kept as the quadratic baseline.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "run/encoder_text.h"

namespace {

constexpr std::size_t kPieceSize = 4096;
constexpr std::int64_t kMegabyte = 1000000;

// What the encoder writes for a job: its banner and input report, then one
// progress line per half second of video, each ended by a carriage return.
std::string JobText(std::size_t bytes, bool knownDuration) {
    std::string text =
        "ffmpeg version 5.1.4-0+deb12u1 Copyright (c) 2000-2023 the FFmpeg developers\r\n"
        "Input #0, avi, from 'holiday.avi':\r\n";
    text += knownDuration ? "  Duration: 10:00:00.00, start: 0.000000, bitrate: 1205 kb/s\r\n"
                          : "  Duration: N/A, start: 0.000000, bitrate: N/A\r\n";
    text += "Stream mapping:\r\n  Stream #0:0 -> #0:0 (mpeg4 (native) -> wmv2 (native))\r\n";
    char line[160];
    for (unsigned frame = 1; text.size() < bytes; frame += 12) {
        const unsigned centiseconds = frame * 4;
        const unsigned seconds = centiseconds / 100;
        std::snprintf(line, sizeof line,
                      "frame=%6u fps= 25 q=2.0 size=  %7ukB time=%02u:%02u:%02u.%02u "
                      "bitrate=1205.3kbits/s speed=1.00x    \r",
                      frame, frame * 6, seconds / 3600, seconds / 60 % 60, seconds % 60,
                      centiseconds % 100);
        text += line;
    }
    text.resize(bytes);
    return text;
}

const std::vector<std::string>& Pieces(std::int64_t megabytes, bool knownDuration) {
    static std::map<std::pair<std::int64_t, bool>, std::vector<std::string>> cache;
    std::vector<std::string>& pieces = cache[{megabytes, knownDuration}];
    if (pieces.empty()) {
        const std::string text =
            JobText(static_cast<std::size_t>(megabytes * kMegabyte), knownDuration);
        for (std::size_t at = 0; at < text.size(); at += kPieceSize) {
            pieces.push_back(text.substr(at, kPieceSize));
        }
    }
    return pieces;
}

void TakeJobText(benchmark::State& state, bool knownDuration) {
    const std::vector<std::string>& pieces = Pieces(state.range(0), knownDuration);
    std::int64_t reports = 0;
    for (auto _ : state) {
        quillon::EncoderTextReader reader;
        for (const std::string& piece : pieces) {
            const std::optional<std::int64_t> percent = reader.Take(piece);
            if (percent) ++reports;
            benchmark::DoNotOptimize(percent);
        }
        if (reader.DurationSecond() != (knownDuration ? 36000u : 0u)) {
            state.SkipWithError("wrong duration");
        }
    }
    const std::int64_t bytes = state.range(0) * kMegabyte;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.SetComplexityN(bytes);
    state.counters["pieces"] = static_cast<double>(pieces.size());
    state.counters["reports"] =
        benchmark::Counter(static_cast<double>(reports), benchmark::Counter::kAvgIterations);
}

// The rule as written: the whole text joined and searched on every piece.
void RejoinEveryPiece(benchmark::State& state) {
    const std::vector<std::string>& pieces = Pieces(state.range(0), false);
    for (auto _ : state) {
        std::vector<std::string> seen;
        std::uint32_t duration = 0;
        for (const std::string& piece : pieces) {
            seen.push_back(piece);
            std::string joined;
            for (const std::string& p : seen) joined += p + "\r\n";
            const std::size_t a = quillon::PosFrom("Duration:", joined, 1);
            const std::size_t b = a == 0 ? 0 : quillon::PosFrom(",", joined, a);
            if (b > a) {
                const auto time = quillon::ReadEncoderTime(joined.substr(a + 8, b - a - 9));
                if (time) duration = quillon::TimeToSeconds(*time);
            }
        }
        benchmark::DoNotOptimize(duration);
    }
    const std::int64_t bytes = state.range(0) * kMegabyte;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.SetComplexityN(bytes);
}

BENCHMARK_CAPTURE(TakeJobText, DurationNotAvailable, false)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(TakeJobText, KnownDuration, true)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(RejoinEveryPiece)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);

}  // namespace

BENCHMARK_MAIN();
