// How fast the engine takes a flood of encoder text: one job whose encoder
// (the tests' fake encoder) writes N MB before it finishes, timed from the
// press of Convert to the end of the run, on a Qt event loop with the real
// 100 ms timer.
//   prompt  ticks as the program runs them: a tick whose reads came back full
//           asks for the next one at once, and the encoder's exit is watched;
//   timer   the timer's ticks only, as when every tick waited 100 ms: each
//           tick then takes at most what the pipe holds.
//
// Usage: bench_text_drain [--megabytes N] [--runs N]

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "conversion_engine.h"
#include "event_loop_window.h"
#include "fake_encoder.h"
#include "temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

double TimeRun(bool prompt, int megabytes) {
    quillon::test::TempDir dir;
    const std::string program = dir.MakeDir("program");
    std::filesystem::create_symlink(quillon::test::FakeEncoderPath(), program + "/ffmpeg");
    const std::string source =
        dir.Write("flood.wmv", "fill " + std::to_string(megabytes * 1'000'000) + " x\noutput 10\n");
    quillon::test::EventLoopWindow window;
    window.promptEnd = prompt;
    window.folderChoice = dir.MakeDir("out");
    quillon::ConversionEngine engine(window);
    engine.SetDirection(quillon::ConvertDirection::WmvToAvi);
    window.SetEngine(&engine);
    engine.Open(program + "/quillon", std::string());
    engine.AddVideo(source);
    const auto start = Clock::now();
    window.ClickConvert(engine);
    if (!window.RunUntilIdle(600'000) || engine.Videos().Row(0).output.empty()) {
        std::fprintf(stderr, "the run did not finish\n");
        std::exit(1);
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (std::getenv("QUILLON_BENCH_TICKS")) {
        std::fprintf(stderr, "ticks: %d timer, %d requested, %d exit\n", window.ticks.timer,
                     window.ticks.requested, window.ticks.encoderExit);
    }
    return seconds;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    int megabytes = 10;
    int runs = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--megabytes") == 0) megabytes = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::atoi(argv[i + 1]);
    }
    for (const bool prompt : {true, false}) {
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) times.push_back(TimeRun(prompt, megabytes));
        std::sort(times.begin(), times.end());
        std::printf("%-7s %d MB of encoder text: median %.3f s (%.1f MB/s)\n",
                    prompt ? "prompt" : "timer", megabytes, times[times.size() / 2],
                    megabytes / times[times.size() / 2]);
    }
    return 0;
}
