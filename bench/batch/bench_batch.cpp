// Batch overhead: how much longer the engine takes to convert a batch of
// short clips than the same FFmpeg commands run back to back by a shell.
//
// The clips (1 s, 160x120, AVI) are made once. Each repetition then times:
//   shell   sh -c 'while ...; do ffmpeg -y -i IN -qscale 0 OUT </dev/null
//           >/dev/null 2>&1; done' over the same argument vectors the engine
//           runs, one after another;
//   before  the engine driven by a Qt event loop with its 100 ms timer, a
//           job's end being seen only on a timer tick;
//   after   the same, with the encoder's exit handle watched and the early
//           tick the engine asks for, so that the next job starts at once.
// It prints each time, the medians, the ratio engine/shell and the overhead
// per job, (engine - shell) / jobs. For "after" it also splits each job into
// its launch (job start begun to encoder running), its encoding (to the
// encoder's end being noticed) and the engine's work from that end to the
// next job's start, which is the part the engine itself adds; on a busy
// machine the wall times wander with FFmpeg's own speed, that part does not.
//
// Usage: bench_batch [--clips N] [--runs N]

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "conversion_engine.h"
#include "event_loop_window.h"
#include "media_tools.h"
#include "temp_dir.h"

namespace {

using quillon::ConversionEngine;
using quillon::ConvertDirection;
using quillon::test::EventLoopWindow;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRunTimeoutMs = 600000;
constexpr double kGoalOverheadMs = 15.0;
constexpr double kGoalRatio = 1.05;
constexpr char kRunSucceeded[] = "Success conversion, output videos save in output folder.";

struct Batch {
    std::string bin;  // holds the "ffmpeg" link the engine finds next to the program
    std::string encoder;
    std::vector<std::string> sources;
    std::string output;
};

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    if (values.size() % 2 == 1) return values[middle];
    return (values[middle - 1] + values[middle]) / 2;
}

double Max(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void EmptyFolder(const std::string& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

std::string OutputFor(const Batch& batch, const std::string& source) {
    return batch.output + "/" + fs::path(source).stem().string() + ".wmv";
}

bool AllOutputsThere(const Batch& batch) {
    return std::all_of(batch.sources.begin(), batch.sources.end(), [&](const std::string& source) {
        return fs::file_size(OutputFor(batch, source)) > 0;
    });
}

// The engine's argument vectors, run in sequence by one shell.
double TimeShell(const Batch& batch) {
    EmptyFolder(batch.output);
    std::vector<std::string> arguments = {
        "-c",
        "while [ $# -gt 0 ]; do \"$0\" -y -i \"$1\" -qscale 0 \"$2\" </dev/null >/dev/null 2>&1; "
        "shift 2; done",
        batch.encoder};
    for (const auto& source : batch.sources) {
        arguments.push_back(source);
        arguments.push_back(OutputFor(batch, source));
    }
    const auto start = Clock::now();
    const auto result = quillon::test::RunProgram("/bin/sh", arguments, kRunTimeoutMs);
    const double seconds = SecondsSince(start);
    if (!result.finished || result.exitCode != 0 || !AllOutputsThere(batch)) {
        std::fprintf(stderr, "the shell loop failed: %s\n", result.errors.c_str());
        std::exit(1);
    }
    return seconds;
}

// Where one engine run spent its time, job by job, in milliseconds.
struct JobSteps {
    std::vector<double> launch;  // job start begun -> encoder launched (fork, exec)
    std::vector<double> encode;  // launched -> its end noticed
    std::vector<double> gap;     // end noticed -> next job start begun
};

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

JobSteps StepsOf(const std::vector<EventLoopWindow::TraceEntry>& trace) {
    using Step = EventLoopWindow::Step;
    JobSteps steps;
    std::optional<Clock::time_point> start, launched, exited;
    for (const auto& entry : trace) {
        switch (entry.step) {
            case Step::JobStart:
                if (exited) steps.gap.push_back(Ms(*exited, entry.at));
                start = entry.at;
                launched.reset();
                exited.reset();
                break;
            case Step::Launched:
                if (start) steps.launch.push_back(Ms(*start, entry.at));
                launched = entry.at;
                break;
            case Step::ExitNoticed:
                if (launched) steps.encode.push_back(Ms(*launched, entry.at));
                exited = entry.at;
                break;
            case Step::WatchStopped:
                break;
        }
    }
    return steps;
}

struct EngineRun {
    double seconds = 0;
    EventLoopWindow::TickCounts ticks;
    JobSteps steps;
};

EngineRun TimeEngine(const Batch& batch, bool promptEnd) {
    EmptyFolder(batch.output);
    EventLoopWindow window;
    ConversionEngine engine(window);
    window.SetEngine(&engine);
    window.promptEnd = promptEnd;
    window.direction = ConvertDirection::AviToWmv;
    window.folderChoice = batch.output;
    engine.FormCreate(batch.bin + "/quillon", "");
    for (const auto& source : batch.sources) engine.AddVideo(source);

    const auto start = Clock::now();
    engine.ConvertToolButtonClick();
    const bool ended = window.RunUntilIdle(kRunTimeoutMs);
    EngineRun run{SecondsSince(start), window.ticks, StepsOf(window.trace)};
    engine.FormDestroy();

    const std::vector<std::string> messages = window.Messages();
    if (!ended || messages != std::vector<std::string>{kRunSucceeded} || !AllOutputsThere(batch)) {
        std::fprintf(stderr, "the engine's run failed (%s)\n",
                     messages.empty() ? "no message" : messages.front().c_str());
        std::exit(1);
    }
    return run;
}

int ArgumentValue(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) return std::max(1, std::atoi(argv[i + 1]));
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int clips = ArgumentValue(argc, argv, "--clips", 20);
    const int runs = ArgumentValue(argc, argv, "--runs", 3);

    const std::string ffmpeg = quillon::test::FindProgram("ffmpeg");
    if (ffmpeg.empty()) {
        std::fprintf(stderr, "ffmpeg was not found in /usr/bin or on PATH\n");
        return 1;
    }
    const quillon::test::TempDir dir;
    Batch batch;
    batch.bin = dir.MakeDir("bin");
    batch.encoder = batch.bin + "/ffmpeg";
    fs::create_symlink(ffmpeg, batch.encoder);
    batch.output = dir.MakeDir("output");
    const std::string sources = dir.MakeDir("sources");
    for (int i = 1; i <= clips; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "clip %02d.avi", i);
        const std::string path = sources + "/" + name;
        const std::string error = quillon::test::MakeTestClip(ffmpeg, path, 1.0, "160x120");
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        batch.sources.push_back(path);
    }

    std::printf("bench_batch: %d clips (1 s, 160x120, AVI to WMV), %d runs each\n", clips, runs);
    std::vector<double> shell;
    std::map<bool, std::vector<double>> engine;  // by promptEnd
    std::vector<double> ownMs;  // after: the engine's own time per job (launch + end -> next)
    // The order changes from run to run, so that a slow spell of the machine
    // does not always fall on the same contender.
    enum class Contender { Shell, Before, After };
    for (int run = 1; run <= runs; ++run) {
        std::vector<Contender> order = {Contender::Shell, Contender::Before, Contender::After};
        if (run % 2 == 0) std::reverse(order.begin(), order.end());
        for (const Contender contender : order) {
            if (contender == Contender::Shell) {
                shell.push_back(TimeShell(batch));
                std::printf("  run %d  shell  %7.3f s\n", run, shell.back());
                continue;
            }
            const bool promptEnd = contender == Contender::After;
            const EngineRun timed = TimeEngine(batch, promptEnd);
            engine[promptEnd].push_back(timed.seconds);
            std::printf(
                "  run %d  %-6s %7.3f s  (ticks: timer %d, encoder exit %d, requested %d)\n", run,
                promptEnd ? "after" : "before", timed.seconds, timed.ticks.timer,
                timed.ticks.encoderExit, timed.ticks.requested);
            if (promptEnd) {
                const JobSteps& steps = timed.steps;
                std::printf(
                    "         per job, median (max) ms: launch %.1f (%.1f), encode %.1f (%.1f), "
                    "end -> next start %.1f (%.1f)\n",
                    Median(steps.launch), Max(steps.launch), Median(steps.encode),
                    Max(steps.encode), Median(steps.gap), Max(steps.gap));
                ownMs.push_back(Median(steps.launch) + Median(steps.gap));
            }
        }
    }

    const double shellMedian = Median(shell);
    std::printf("median shell  %7.3f s\n", shellMedian);
    bool goalMet = true;
    for (const bool promptEnd : {false, true}) {
        const double median = Median(engine[promptEnd]);
        const double ratio = median / shellMedian;
        const double overheadMs = (median - shellMedian) * 1000.0 / clips;
        std::printf("median %-6s %7.3f s  ratio %.3f  overhead %.1f ms/job\n",
                    promptEnd ? "after" : "before", median, ratio, overheadMs);
        if (promptEnd) goalMet = ratio <= kGoalRatio && overheadMs <= kGoalOverheadMs;
    }
    std::printf("engine's own time per job (after; launch + end -> next start): %.1f ms\n",
                Median(ownMs));
    std::printf("goal (after: <= %.0f ms/job, ratio <= %.2f): %s\n", kGoalOverheadMs, kGoalRatio,
                goalMet ? "met" : "missed");
    return 0;
}
