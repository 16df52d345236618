// Batch benchmark: the real main window converting a batch of short clips,
// against the same FFmpeg commands run by a shell loop and by xargs -P N.
//
// The clips (2 s, 640x360, AVI) are made once with Debian's ffmpeg. For each
// number of simultaneous conversions N, each repetition times, one right
// after another:
//   shell   sh -c 'while ...; do ffmpeg -y -i IN -qscale 0 OUT </dev/null
//           >/dev/null 2>&1; done' over the argument vectors the window's
//           engine runs, one after another;
//   window  the real TQuillonForm on the offscreen platform, its dialogs
//           answered in advance (tests/ui/test_form.h): N chosen in the
//           Simultaneous Conversions menu, the clips added through Add Video,
//           Convert clicked, the output folder given by the chooser's stand-in;
//           timed from the click until Convert is enabled again;
//   xargs   xargs -P N over the same commands;
//   cli     quillon-cli -j N -o OUT over the clips (when it was built).
// The shell loop and xargs run the same encoder options the engine uses
// (what the encoder may read included). A fourth yardstick, the shell loop
// that also flushes each output and its folder to the disk (sync FILE
// FOLDER), shows what making a finished output survive a power cut costs.
// The window runs between its two yardsticks, and the order of those turns
// from run to run, so that both ratios of a run compare neighbours in time;
// the ratios are taken run by run and their median printed.
//
// With N = 1 it also splits the window's own time between two jobs, from the
// moment the encoder ends (seen by a thread polling a copy of its exit handle)
// to the next encoder's launch: waking up, the message dispatching the engine
// asks for (and the repainting in it), the status text, the bar, the launch
// (temporary file, process start) and the rest of the engine's work.
//
// A last case starts the longest job first: 12 clips of 8 s and one of 96 s
// listed last (1280x720), N = 2, the window against xargs -P 2 over the list
// in its order and over the same files longest first.
//
// Each run's line ends with the load averages: other work on the cores
// shows in every figure here.
//
// Usage: bench_batch [--clips N] [--runs N] [--simultaneous 1,2,4] [--longest-runs N]

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QSettings>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "headless_bench.h"
#include "media_tools.h"
#include "run/encoder_command.h"
#include "temp_dir.h"
#include "test_form.h"

namespace {

using quillon::test::TestForm;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRunTimeoutMs = 600000;
constexpr double kGoalGapMs = 5.0;
constexpr double kGoalRatioOne = 1.02;      // N = 1 against the shell loop
constexpr double kGoalRatioXargs = 1.05;    // N = 2 against xargs -P 2
constexpr double kGoalRatioTwoShell = 0.6;  // N = 2 against the shell loop
constexpr double kGoalRatioLongest = 1.03;  // longest first against xargs -P 2 longest first
constexpr char kRunSucceeded[] = "Success conversion, output videos save in output folder.";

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

double Min(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Processor time (user + system) of this process or of its ended children.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The load averages of the last 1, 5 and 15 minutes: other work on the
// cores shows in every time here.
std::string LoadAverage() {
    std::ifstream load("/proc/loadavg");
    std::string one, five, fifteen;
    load >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// Warns when more was runnable than the benchmark itself runs: another
// build or test on the cores makes the ratios unreliable.
void WarnIfBusy() {
    std::ifstream load("/proc/loadavg");
    double one = 0;
    load >> one;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    if (one > cores + 1.0) {
        std::printf(
            "  warning: other work held the cores (load %.2f on %u cores); these "
            "figures are not the program's own\n",
            one, cores);
    }
}

// ---- What the window does, with times ------------------------------------------

// Every event Qt delivers while recording, with its nesting depth: the
// repainting (UpdateRequest) and the wake-up after an encoder's end are read
// from these.
struct EventSpan {
    QEvent::Type type;
    int depth;
    Clock::time_point begin, end;
};

class BenchApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (!recording) return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        const int depth = depth_++;
        const auto begin = Clock::now();
        const bool result = QApplication::notify(receiver, event);
        --depth_;
        spans.push_back({type, depth, begin, Clock::now()});
        return result;
    }

    bool recording = false;
    std::vector<EventSpan> spans;

private:
    int depth_ = 0;
};

// The moment each watched encoder ends, from a thread that polls a copy of
// its exit handle (a pidfd), so that it does not depend on when the window
// gets round to it. The n-th Watch gets the n-th time.
class ExitClock {
public:
    explicit ExitClock(std::size_t capacity) : exits_(capacity) {}
    ~ExitClock() { Join(); }
    ExitClock(const ExitClock&) = delete;
    ExitClock& operator=(const ExitClock&) = delete;

    void Watch(std::intptr_t handle) {
        if (handle < 0 || watched_ >= exits_.size()) return;
        const int fd = ::dup(static_cast<int>(handle));
        if (fd < 0) return;
        std::optional<Clock::time_point>* slot = &exits_[watched_++];
        threads_.emplace_back([this, fd, slot] {
            pollfd exit{fd, POLLIN, 0};
            while (!stop_) {
                if (::poll(&exit, 1, 50) > 0) {
                    *slot = Clock::now();
                    break;
                }
            }
            ::close(fd);
        });
    }

    // After this the times may be read.
    void Join() {
        stop_ = true;
        for (std::thread& thread : threads_) thread.join();
        threads_.clear();
    }

    std::size_t Watched() const { return watched_; }
    const std::optional<Clock::time_point>& Exit(std::size_t index) const { return exits_[index]; }

private:
    std::vector<std::optional<Clock::time_point>> exits_;  // never resized: threads write into it
    std::size_t watched_ = 0;
    std::vector<std::thread> threads_;
    std::atomic<bool> stop_{false};
};

// The window's operations that the engine calls, timed.
enum class Call { ProcessMessages, StatusText, Bar, Watch, StopWatching };

struct CallSpan {
    Call call;
    Clock::time_point begin, end;
};

class BenchForm : public TestForm {
public:
    BenchForm(const QString& executablePath, ExitClock& exitClock)
        : TestForm(nullptr, executablePath), exits(exitClock) {}

    std::vector<CallSpan> calls;

    void JobStarted(int row, const quillon::Message& status) override {
        const auto begin = Clock::now();
        TestForm::JobStarted(row, status);
        calls.push_back({Call::StatusText, begin, Clock::now()});
    }
    void ProgressChanged(int percent) override {
        const auto begin = Clock::now();
        TestForm::ProgressChanged(percent);
        calls.push_back({Call::Bar, begin, Clock::now()});
    }
    void WatchEncoderExit(std::intptr_t handle) override {
        const auto begin = Clock::now();
        exits.Watch(handle);
        TestForm::WatchEncoderExit(handle);
        calls.push_back({Call::Watch, begin, Clock::now()});
    }
    void StopWatchingEncoderExit(std::intptr_t handle) override {
        const auto begin = Clock::now();
        TestForm::StopWatchingEncoderExit(handle);
        calls.push_back({Call::StopWatching, begin, Clock::now()});
    }

private:
    ExitClock& exits;
};

// Quits a loop when the watched button becomes enabled, noting when.
class EnabledWatch : public QObject {
public:
    EnabledWatch(QWidget* button, QEventLoop& loop) : button_(button), loop_(loop) {
        button_->installEventFilter(this);
    }
    std::optional<Clock::time_point> enabledAt;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == button_ && event->type() == QEvent::EnabledChange && button_->isEnabled() &&
            !enabledAt) {
            enabledAt = Clock::now();
            loop_.quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* button_;
    QEventLoop& loop_;
};

// Where the window's time went between one encoder's end and the next
// encoder's launch, in milliseconds, one entry per pair of jobs.
struct Gaps {
    std::vector<double> total, wake, dispatch, repaint, status, bar, launch, engine;
    // A whole run's time with no encoder running, per job: the gaps plus the
    // click to the first launch and the last end to Convert enabled again.
    std::vector<double> idle;
};

void SplitGaps(const BenchForm& form, const ExitClock& exits, const std::vector<EventSpan>& spans,
               Clock::time_point start, Clock::time_point stop, Gaps& gaps) {
    std::vector<Clock::time_point> launches;
    for (const CallSpan& span : form.calls) {
        if (span.call == Call::Watch) launches.push_back(span.begin);
    }
    double encoding = 0;
    for (std::size_t job = 0; job < launches.size() && job < exits.Watched(); ++job) {
        if (exits.Exit(job)) encoding += Ms(launches[job], *exits.Exit(job));
    }
    if (!launches.empty()) {
        gaps.idle.push_back((Ms(start, stop) - encoding) / static_cast<double>(launches.size()));
    }
    for (std::size_t job = 0; job + 1 < launches.size() && job < exits.Watched(); ++job) {
        if (!exits.Exit(job)) continue;
        const Clock::time_point ended = *exits.Exit(job);
        const Clock::time_point next = launches[job + 1];
        if (next < ended) continue;  // not one job after another
        // The first event the window took after the end: normally the exit
        // watch's activation itself.
        Clock::time_point woke = next;
        for (const EventSpan& span : spans) {
            if (span.depth == 0 && span.begin >= ended) {
                woke = std::min(span.begin, next);
                break;
            }
        }
        double dispatch = 0, status = 0, bar = 0;
        Clock::time_point lastCallEnd = woke;
        for (const CallSpan& span : form.calls) {
            if (span.begin < woke || span.end > next) continue;
            const double ms = Ms(span.begin, span.end);
            if (span.call == Call::ProcessMessages) dispatch += ms;
            if (span.call == Call::StatusText) status += ms;
            if (span.call == Call::Bar) bar += ms;
            lastCallEnd = std::max(lastCallEnd, span.end);
        }
        double repaint = 0;
        for (const EventSpan& span : spans) {
            if (span.type == QEvent::UpdateRequest && span.begin >= woke && span.end <= next) {
                repaint += Ms(span.begin, span.end);
            }
        }
        const double total = Ms(ended, next);
        const double wake = Ms(ended, woke);
        const double launch = Ms(lastCallEnd, next);
        gaps.total.push_back(total);
        gaps.wake.push_back(wake);
        gaps.dispatch.push_back(dispatch);
        gaps.repaint.push_back(repaint);
        gaps.status.push_back(status);
        gaps.bar.push_back(bar);
        gaps.launch.push_back(launch);
        gaps.engine.push_back(total - wake - dispatch - status - bar - launch);
    }
}

// ---- The batch and its three contenders ------------------------------------------

struct Batch {
    std::string bin;  // holds the "ffmpeg" link the window finds next to the program
    std::string encoder;
    std::vector<std::string> sources;
    std::string output;
    std::string xargsInput;  // the commands' arguments for xargs, NUL-separated
};

void EmptyFolder(const std::string& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
}

std::string OutputFor(const Batch& batch, const std::string& source) {
    return batch.output + "/" + fs::path(source).stem().string() + ".wmv";
}

bool AllOutputsThere(const Batch& batch) {
    return std::all_of(batch.sources.begin(), batch.sources.end(), [&](const std::string& source) {
        std::error_code error;
        return fs::file_size(OutputFor(batch, source), error) > 0 && !error;
    });
}

// A run's wall time and the processor time of the encoders (and, for the
// yardsticks, of their shell or xargs), in seconds.
struct Timed {
    double seconds = 0;
    double encoderCpu = 0;
};

Timed TimeYardstick(const Batch& batch, const std::vector<std::string>& arguments,
                    const char* name) {
    EmptyFolder(batch.output);
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    const auto start = Clock::now();
    const auto result = quillon::test::RunProgram("/bin/sh", arguments, kRunTimeoutMs);
    const Timed timed{SecondsSince(start), CpuSeconds(RUSAGE_CHILDREN) - cpu};
    if (!result.finished || result.exitCode != 0 || !AllOutputsThere(batch)) {
        std::fprintf(stderr, "the %s failed: %s\n", name, result.errors.c_str());
        std::exit(1);
    }
    return timed;
}

// The encoder options before the input, as the engine gives them.
std::string SourceOptions() {
    return std::string("-y -nostdin -protocol_whitelist file -format_whitelist ") +
           quillon::kSourceFormats;
}

// The window's commands in sequence by one shell; with flush, each output
// and its folder are then synced to the disk, as the window does.
Timed TimeShell(const Batch& batch, bool flush = false) {
    std::vector<std::string> arguments = {
        "-c",
        "while [ $# -gt 0 ]; do \"$0\" " + SourceOptions() +
            " -i \"$1\" -qscale 0 \"$2\" </dev/null >/dev/null 2>&1" +
            (flush ? " && sync \"$2\" \"${2%/*}\"" : "") + "; shift 2; done",
        batch.encoder};
    for (const auto& source : batch.sources) {
        arguments.push_back(source);
        arguments.push_back(OutputFor(batch, source));
    }
    return TimeYardstick(batch, arguments, flush ? "shell loop with sync" : "shell loop");
}

#ifdef QUILLON_CLI
// quillon-cli over the clips, jobs at once; it finds Debian's ffmpeg on PATH.
Timed TimeCli(const Batch& batch, int jobs) {
    std::vector<std::string> arguments = {"-c",
                                          "exec \"$0\" \"$@\" </dev/null >/dev/null 2>&1",
                                          QUILLON_CLI,
                                          "-j",
                                          std::to_string(jobs),
                                          "-o",
                                          batch.output};
    arguments.insert(arguments.end(), batch.sources.begin(), batch.sources.end());
    return TimeYardstick(batch, arguments, "quillon-cli run");
}
#endif

// The same commands, up to jobs of them at once.
Timed TimeXargs(const Batch& batch, int jobs) {
    const std::vector<std::string> arguments = {
        "-c", "exec xargs -0 -n 11 -P \"$1\" -a \"$2\" \"$0\" </dev/null >/dev/null 2>&1",
        batch.encoder, std::to_string(jobs), batch.xargsInput};
    return TimeYardstick(batch, arguments, "xargs run");
}

struct WindowRun {
    Timed timed;
    double windowCpu = 0;  // this process: the window, its engine and Qt
    Gaps gaps;
};

WindowRun TimeWindow(BenchApplication& app, const Batch& batch, int simultaneous) {
    EmptyFolder(batch.output);
    ExitClock exits(batch.sources.size() * 2 + 8);
    BenchForm form(QString::fromStdString(batch.bin + "/quillon"), exits);
    form.show();
    const char* item = simultaneous == 4   ? "Simultaneous4"
                       : simultaneous == 2 ? "Simultaneous2"
                                           : "Simultaneous1";
    form.Find<QAction>(item)->trigger();
    if (form.Engine().Current().simultaneous != simultaneous) {
        std::fprintf(stderr, "the window did not take %d simultaneous conversions\n", simultaneous);
        std::exit(1);
    }
    for (const auto& source : batch.sources) form.filesToChoose << QString::fromStdString(source);
    QTest::mouseClick(form.Find<QToolButton>("AddToolButton"), Qt::LeftButton);
    form.folderToChoose = batch.output;
    QApplication::processEvents();

    auto* convert = form.Find<QToolButton>("ConvertToolButton");
    QEventLoop loop;
    EnabledWatch ended(convert, loop);
    QTimer::singleShot(kRunTimeoutMs, &loop, &QEventLoop::quit);
    app.spans.clear();
    app.recording = true;
    const double ownCpu = CpuSeconds(RUSAGE_SELF);
    const double encoderCpu = CpuSeconds(RUSAGE_CHILDREN);
    const auto start = Clock::now();
    QTest::mouseClick(convert, Qt::LeftButton);
    if (!form.ConvertEnabled()) loop.exec();
    // The end box opens once the core's call has returned.
    QCoreApplication::processEvents();
    const auto stop = ended.enabledAt.value_or(Clock::now());
    app.recording = false;
    exits.Join();
    const double ownCpuUsed = CpuSeconds(RUSAGE_SELF) - ownCpu;
    const double encoderCpuUsed = CpuSeconds(RUSAGE_CHILDREN) - encoderCpu;

    if (!form.ConvertEnabled() || form.messages != std::vector<std::string>{kRunSucceeded} ||
        !AllOutputsThere(batch)) {
        std::fprintf(stderr, "the window's run failed (%s)\n",
                     form.messages.empty() ? "no message" : form.messages.front().c_str());
        std::exit(1);
    }
    WindowRun run;
    run.timed = {std::chrono::duration<double>(stop - start).count(), encoderCpuUsed};
    run.windowCpu = ownCpuUsed;
    if (simultaneous == 1) SplitGaps(form, exits, app.spans, start, stop, run.gaps);
    app.spans.clear();
    return run;
}

// ---- Longest first ------------------------------------------------------------------

void PrintSpread(const char* name, const std::vector<double>& values, const char* unit) {
    std::printf("  %-24s median %8.3f%s  (min %.3f, max %.3f)\n", name, Median(values), unit,
                Min(values), Max(values));
}

// The arguments of the engine's commands for sources, in this order, NUL-separated.
std::string XargsInput(const Batch& batch, const std::vector<std::string>& sources) {
    std::string input;
    for (const std::string& source : sources) {
        const quillon::EncoderCommand command = quillon::BuildEncoderCommand(
            batch.encoder, source, OutputFor(batch, source), quillon::ConvertDirection::AviToWmv,
            quillon::AspectChoice::NoChange);
        for (auto argument = command.arguments.begin() + 1; argument != command.arguments.end();
             ++argument) {
            input += *argument;
            input += '\0';
        }
    }
    return input;
}

// 12 clips of 8 s and one of 96 s listed last, 1280x720, two at a time: the
// window (which starts the largest source first) against xargs -P 2 over
// the list in its order and over the same files longest first. In the
// list's order the long clip starts last and runs alone at the end.
bool TimeLongestFirst(BenchApplication& app, const quillon::test::TempDir& dir, const Batch& base,
                      const std::string& ffmpeg, int runs) {
    Batch batch = base;
    batch.sources.clear();
    const std::string sources = dir.MakeDir("long-sources");
    for (int i = 1; i <= 13; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "part %02d.avi", i);
        const std::string path = sources + "/" + name;
        const std::string error =
            quillon::test::MakeTestClip(ffmpeg, path, i == 13 ? 96.0 : 8.0, "1280x720");
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        batch.sources.push_back(path);
    }
    Batch listOrder = batch;
    listOrder.xargsInput = dir.Write("xargs-list-order", XargsInput(batch, batch.sources));
    std::vector<std::string> longestFirst = batch.sources;
    std::rotate(longestFirst.begin(), longestFirst.end() - 1, longestFirst.end());
    Batch sorted = batch;
    sorted.xargsInput = dir.Write("xargs-longest-first", XargsInput(batch, longestFirst));

    std::printf(
        "longest first: 12 clips of 8 s and one of 96 s listed last (1280x720), N = 2, "
        "%d runs\n",
        runs);
    std::vector<double> window, inOrder, longest, toLongest, toOrder;
    for (int run = 1; run <= runs; ++run) {
        const Timed o = TimeXargs(listOrder, 2);
        const WindowRun w = TimeWindow(app, batch, 2);
        const Timed l = TimeXargs(sorted, 2);
        window.push_back(w.timed.seconds);
        inOrder.push_back(o.seconds);
        longest.push_back(l.seconds);
        toLongest.push_back(w.timed.seconds / l.seconds);
        toOrder.push_back(w.timed.seconds / o.seconds);
        std::printf(
            "run %d: xargs -P 2 in list order %.2f s, window %.2f s, xargs -P 2 longest "
            "first %.2f s; load %s\n",
            run, o.seconds, w.timed.seconds, l.seconds, LoadAverage().c_str());
        std::fflush(stdout);
    }
    WarnIfBusy();
    PrintSpread("xargs -P 2, list order", inOrder, " s");
    PrintSpread("window, N = 2", window, " s");
    PrintSpread("xargs -P 2, longest 1st", longest, " s");
    PrintSpread("window/longest first", toLongest, "");
    PrintSpread("window/list order", toOrder, "");
    const bool met = Median(toLongest) <= kGoalRatioLongest;
    std::printf("  goal (window/xargs longest first <= %.2f): %s\n", kGoalRatioLongest,
                met ? "met" : "missed");
    return met;
}

// ---- Command line -------------------------------------------------------------------

std::string ArgumentText(int argc, char** argv, const std::string& name,
                         const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) return argv[i + 1];
    }
    return fallback;
}

int ArgumentValue(int argc, char** argv, const std::string& name, int fallback) {
    return std::max(1, std::atoi(ArgumentText(argc, argv, name, std::to_string(fallback)).c_str()));
}

std::vector<int> SimultaneousList(const std::string& text) {
    std::vector<int> list;
    for (const QString& part : QString::fromStdString(text).split(QLatin1Char(','))) {
        const int n = part.trimmed().toInt();
        if (n == 1 || n == 2 || n == 4) list.push_back(n);
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    // The benchmark is about the window's own costs; the Simultaneous menu
    // writes its setting into this run's folder.
    const quillon::test::TempDir dir;
    quillon::bench::PrepareHeadless(dir);
    BenchApplication app(argc, argv);
    quillon::bench::NameApplication("bench_batch");

    const int clips = ArgumentValue(argc, argv, "--clips", 20);
    const int runs = ArgumentValue(argc, argv, "--runs", 5);
    // Runs of the longest-first case (0: none); it takes a few minutes a run.
    const int longestRuns =
        std::max(0, std::atoi(ArgumentText(argc, argv, "--longest-runs", "1").c_str()));
    const std::vector<int> counts =
        SimultaneousList(ArgumentText(argc, argv, "--simultaneous", "1,2,4"));

    const std::string ffmpeg = quillon::test::FindProgram("ffmpeg");
    if (ffmpeg.empty()) {
        std::fprintf(stderr, "ffmpeg was not found in /usr/bin or on PATH\n");
        return 1;
    }
    Batch batch;
    batch.bin = dir.MakeDir("bin");
    batch.encoder = batch.bin + "/ffmpeg";
    fs::create_symlink(ffmpeg, batch.encoder);
    batch.output = dir.MakeDir("output");
    const std::string sources = dir.MakeDir("sources");
    std::string xargsInput;
    for (int i = 1; i <= clips; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "clip %02d.avi", i);
        const std::string path = sources + "/" + name;
        const std::string error = quillon::test::MakeTestClip(ffmpeg, path, 2.0, "640x360");
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        batch.sources.push_back(path);
        const quillon::EncoderCommand command = quillon::BuildEncoderCommand(
            batch.encoder, path, OutputFor(batch, path), quillon::ConvertDirection::AviToWmv,
            quillon::AspectChoice::NoChange);
        if (command.arguments.size() != 12) {
            std::fprintf(stderr, "xargs takes 11 arguments a command; the engine gives %zu\n",
                         command.arguments.size() - 1);
            return 1;
        }
        for (auto argument = command.arguments.begin() + 1; argument != command.arguments.end();
             ++argument) {
            xargsInput += *argument;
            xargsInput += '\0';
        }
    }
    batch.xargsInput = dir.Write("xargs-input", xargsInput);

    std::printf("bench_batch: %d clips (2 s, 640x360, AVI to WMV), %d runs for each N; load %s\n",
                clips, runs, LoadAverage().c_str());
    // The first window of the process pays for fonts, styles and images once.
    {
        Batch warmUp = batch;
        warmUp.sources.resize(std::min<std::size_t>(2, batch.sources.size()));
        TimeWindow(app, warmUp, 1);
    }

    bool goalsMet = true;
    for (const int n : counts) {
        std::vector<double> window, shell, xargs, toShell, toXargs, xargsToShell, overheadMs;
        std::vector<double> cli, cliToShell, cliToXargs, flushed, flushedToShell;
        // Processor time per job, in milliseconds: the window's process, and
        // the encoders under each contender.
        std::vector<double> windowCpu, encoderWindow, encoderShell, encoderXargs;
        Gaps gaps;
        for (int run = 1; run <= runs; ++run) {
            const bool shellFirst = run % 2 == 1;
            Timed s, x;
            if (shellFirst) {
                s = TimeShell(batch);
            } else {
                x = TimeXargs(batch, n);
            }
            const WindowRun timed = TimeWindow(app, batch, n);
            if (shellFirst) {
                x = TimeXargs(batch, n);
            } else {
                s = TimeShell(batch);
            }
#ifdef QUILLON_CLI
            const Timed c = TimeCli(batch, n);
            cli.push_back(c.seconds);
            cliToShell.push_back(c.seconds / s.seconds);
            cliToXargs.push_back(c.seconds / x.seconds);
#endif
            if (n == 1) {
                const Timed f = TimeShell(batch, true);
                flushed.push_back(f.seconds);
                flushedToShell.push_back(f.seconds / s.seconds);
            }
            const double w = timed.timed.seconds;
            window.push_back(w);
            shell.push_back(s.seconds);
            xargs.push_back(x.seconds);
            toShell.push_back(w / s.seconds);
            toXargs.push_back(w / x.seconds);
            xargsToShell.push_back(x.seconds / s.seconds);
            overheadMs.push_back((w - (n == 1 ? s.seconds : x.seconds)) * 1000.0 / clips);
            windowCpu.push_back(timed.windowCpu * 1000.0 / clips);
            encoderWindow.push_back(timed.timed.encoderCpu * 1000.0 / clips);
            encoderShell.push_back(s.encoderCpu * 1000.0 / clips);
            encoderXargs.push_back(x.encoderCpu * 1000.0 / clips);
            for (auto [all, one] : {std::pair{&gaps.total, &timed.gaps.total},
                                    {&gaps.wake, &timed.gaps.wake},
                                    {&gaps.dispatch, &timed.gaps.dispatch},
                                    {&gaps.repaint, &timed.gaps.repaint},
                                    {&gaps.status, &timed.gaps.status},
                                    {&gaps.bar, &timed.gaps.bar},
                                    {&gaps.launch, &timed.gaps.launch},
                                    {&gaps.engine, &timed.gaps.engine},
                                    {&gaps.idle, &timed.gaps.idle}}) {
                all->insert(all->end(), one->begin(), one->end());
            }
            std::printf(
                "N=%d run %d: shell %.3f s, window %.3f s, xargs -P %d %.3f s; window/shell "
                "%.3f, window/xargs %.3f; load %s\n",
                n, run, s.seconds, w, n, x.seconds, w / s.seconds, w / x.seconds,
                LoadAverage().c_str());
            std::fflush(stdout);
        }
        std::printf("N=%d, %d runs:\n", n, runs);
        WarnIfBusy();
        PrintSpread("shell loop", shell, " s");
        PrintSpread("window", window, " s");
        char xargsName[32];
        std::snprintf(xargsName, sizeof xargsName, "xargs -P %d", n);
        PrintSpread(xargsName, xargs, " s");
        if (!cli.empty()) {
            PrintSpread("quillon-cli", cli, " s");
            PrintSpread("cli/shell", cliToShell, "");
            PrintSpread("cli/xargs", cliToXargs, "");
        }
        if (!flushed.empty()) {
            PrintSpread("shell loop with sync", flushed, " s");
            PrintSpread("synced/shell", flushedToShell, "");
        }
        PrintSpread("window/shell", toShell, "");
        PrintSpread("window/xargs", toXargs, "");
        PrintSpread("xargs/shell", xargsToShell, "");
        PrintSpread(n == 1 ? "overhead/job vs shell" : "overhead/job vs xargs", overheadMs, " ms");
        PrintSpread("window's CPU/job", windowCpu, " ms");
        PrintSpread("encoder CPU/job, window", encoderWindow, " ms");
        PrintSpread("encoder CPU/job, shell", encoderShell, " ms");
        PrintSpread("encoder CPU/job, xargs", encoderXargs, " ms");
        if (n == 1) {
            std::printf("  between two jobs (%zu pairs), median / max ms:\n", gaps.total.size());
            for (auto [name, values] : {std::pair{"end -> next launch", &gaps.total},
                                        {"  waking up", &gaps.wake},
                                        {"  ProcessMessages", &gaps.dispatch},
                                        {"  status text", &gaps.status},
                                        {"  progress bar", &gaps.bar},
                                        {"  launch", &gaps.launch},
                                        {"  engine's own rest", &gaps.engine}}) {
                std::printf("    %-22s %7.2f / %7.2f\n", name, Median(*values), Max(*values));
            }
            // Painting that Qt defers to an UpdateRequest, wherever it ran
            // (inside ProcessMessages or in the event loop between ticks); a
            // widget that repaints at once shows in its own line instead.
            std::printf("    %-22s %7.2f / %7.2f\n", "deferred repaints", Median(gaps.repaint),
                        Max(gaps.repaint));
            std::printf("    %-22s %7.2f / %7.2f\n", "no encoder running/job", Median(gaps.idle),
                        Max(gaps.idle));
            const bool met = Median(toShell) <= kGoalRatioOne && Median(gaps.total) <= kGoalGapMs;
            std::printf("  goal (window/shell <= %.2f, <= %.0f ms between jobs): %s\n",
                        kGoalRatioOne, kGoalGapMs, met ? "met" : "missed");
            goalsMet = goalsMet && met;
        } else if (n == 2) {
            const bool met =
                Median(toXargs) <= kGoalRatioXargs && Median(toShell) <= kGoalRatioTwoShell;
            std::printf("  goal (window/xargs <= %.2f, window/shell <= %.2f): %s\n",
                        kGoalRatioXargs, kGoalRatioTwoShell, met ? "met" : "missed");
            goalsMet = goalsMet && met;
        }
        std::fflush(stdout);
    }
    if (longestRuns > 0) {
        goalsMet = TimeLongestFirst(app, dir, batch, ffmpeg, longestRuns) && goalsMet;
    }
    std::printf("load average at the end: %s\n", LoadAverage().c_str());
    std::printf("goals: %s\n", goalsMet ? "met" : "missed");
    return 0;
}
