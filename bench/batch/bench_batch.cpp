// Batch benchmark: the real main window converting a batch of short clips,
// timed as its user feels it, against the same FFmpeg commands run by a
// shell loop and by xargs -P N.
//
// The clips (20 of 2 s at 640x360 by default, AVI) are made once with
// Debian's ffmpeg. For each number of simultaneous conversions N, each round
// times, one right after another:
//   shell   sh -c 'while ...; do ffmpeg -y -i SRC -qscale 0 OUT </dev/null
//           >/dev/null 2>&1; done' over the clips;
//   window  the real TQuillonForm on the offscreen platform, its dialogs
//           answered in advance (tests/ui/test_form.h), its list kept in a
//           state folder of the round's own as a user's is: N chosen in the
//           Simultaneous Conversions menu, the clips added through Add Video,
//           Convert clicked, the output folder given by the chooser's
//           stand-in;
//   xargs   xargs -P N over the same commands;
//   cli     quillon-cli -j N -o OUT over the clips (when it was built).
// Every clock starts when the user's part is over (the folder chooser
// returned accepted; the shell, xargs or quillon-cli started) and stops at
// the last output's modification time. The window runs between its two
// yardsticks, and the order of those turns from round to round, so that
// both ratios of a round compare neighbours in time; the ratios are taken
// round by round and their median printed. A fourth yardstick, the shell
// loop that also flushes each output and its folder to the disk (sync FILE
// FOLDER), shows what making a finished output survive a power cut costs.
//
// The window's cost per job comes from the engine's own timestamps
// (run/run_trace.h), the moment each encoder ends (a thread polling a copy
// of its exit handle) and every event Qt delivers: from an encoder's exit
// to the engine seeing it, from then to the next launch, the launch, the
// reads of the encoder's text, the flush and the rename, the list and kept
// list updates, the repaints.
//
// --threads-experiment instead times xargs -P N with FFmpeg's own threads
// against -threads 1 and -threads cores/N for each job, and the window,
// on the short clips and on clips of 10 s at 1280x720.
//
// A last case starts the longest job first: 12 clips of 8 s and one of 96 s
// listed last (1280x720), N = 2, the window against xargs -P 2 over the list
// in its order and over the same files longest first.
//
// Each round's line ends with the load averages and how busy the cores this
// benchmark may use were just before it: other work shows in every figure.
//
// Usage: bench_batch [--clips N] [--runs N] [--simultaneous 1,2,4]
//                    [--longest-runs N] [--threads-experiment]
//                    [--clip-seconds S] [--clip-size WxH]

#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "headless_bench.h"
#include "media_tools.h"
#include "run/run_trace.h"
#include "temp_dir.h"
#include "test_form.h"

namespace {

using quillon::test::TestForm;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
namespace trace = quillon::run_trace;

constexpr int kRunTimeoutMs = 600000;
constexpr double kGoalCriticalMs = 2.0;     // the window's own time between two encoders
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

// The wall clock, which file modification times are read against.
std::int64_t WallNs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The load averages of the last 1, 5 and 15 minutes.
std::string LoadAverage() {
    std::ifstream load("/proc/loadavg");
    std::string one, five, fifteen;
    load >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The cores this process may run on (taskset's), and their busy and idle
// jiffies so far.
std::vector<int> OwnCores() {
    std::vector<int> cores;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cores;
    for (std::size_t core = 0; core < CPU_SETSIZE; ++core) {
        if (CPU_ISSET(core, &set)) cores.push_back(static_cast<int>(core));
    }
    return cores;
}

std::pair<long long, long long> BusyAndIdle(const std::vector<int>& cores) {
    std::ifstream stat("/proc/stat");
    std::string line;
    long long busy = 0, idle = 0;
    while (std::getline(stat, line)) {
        if (line.rfind("cpu", 0) != 0 || line.size() < 4 || line[3] < '0' || line[3] > '9') {
            continue;
        }
        std::istringstream fields(line.substr(3));
        int core = -1;
        long long user = 0, nice = 0, system = 0, idleTime = 0, iowait = 0, irq = 0, soft = 0;
        fields >> core >> user >> nice >> system >> idleTime >> iowait >> irq >> soft;
        if (std::find(cores.begin(), cores.end(), core) == cores.end()) continue;
        busy += user + nice + system + irq + soft;
        idle += idleTime + iowait;
    }
    return {busy, idle};
}

// How busy this benchmark's cores are with nothing of its own running, in
// percent over a short look: other work on them shows here.
int OwnCoresBusy() {
    static const std::vector<int> cores = OwnCores();
    const auto before = BusyAndIdle(cores);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto after = BusyAndIdle(cores);
    const long long busy = after.first - before.first;
    const long long all = busy + after.second - before.second;
    return all > 0 ? static_cast<int>(100 * busy / all) : 0;
}

std::string CoresText() {
    const std::vector<int> cores = OwnCores();
    std::string text;
    for (const int core : cores) {
        if (!text.empty()) text += ',';
        text += std::to_string(core);
    }
    return text;
}

// Before each round: the load, and how busy our own cores were before it.
std::string Conditions() {
    const int busy = OwnCoresBusy();
    char text[160];
    std::snprintf(text, sizeof text, "load %s, cores %s busy %d%% before%s", LoadAverage().c_str(),
                  CoresText().c_str(), busy, busy > 5 ? " (other work on them!)" : "");
    return text;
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

class BenchForm : public TestForm {
public:
    BenchForm(const QString& executablePath, ExitClock& exitClock)
        : TestForm(nullptr, executablePath), exits(exitClock) {}

    // When the folder chooser returned accepted: the user's part is over.
    std::optional<std::int64_t> acceptedNs;
    std::optional<Clock::time_point> accepted;

    bool SelectFolder(const std::string& title, std::string& folder) override {
        const bool chosen = TestForm::SelectFolder(title, folder);
        if (chosen) {
            acceptedNs = WallNs();
            accepted = Clock::now();
        }
        return chosen;
    }
    void WatchEncoderExit(std::intptr_t handle) override {
        exits.Watch(handle);
        TestForm::WatchEncoderExit(handle);
    }

private:
    ExitClock& exits;
};

// Quits a loop when the watched button becomes enabled.
class EnabledWatch : public QObject {
public:
    EnabledWatch(QWidget* button, QEventLoop& loop) : button_(button), loop_(loop) {
        button_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == button_ && event->type() == QEvent::EnabledChange && button_->isEnabled()) {
            loop_.quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* button_;
    QEventLoop& loop_;
};

// The window's cost, in milliseconds: per pair of one encoder's end and the
// next launch, and per job.
struct Breakdown {
    std::vector<double> exitToSeen;     // the encoder's exit until the engine acts on its end
    std::vector<double> seenToLaunch;   // from then until the next launch begins
    std::vector<double> launch;         // the launch itself (command, process, watch)
    std::vector<double> critical;       // the exit until the next encoder runs: the three above
    std::vector<double> reads;          // per job: the reads of its text and what they moved
    std::vector<double> flushRename;    // per job: its flush, its rename and its folder's flush
    std::vector<double> list;           // per job: the list told of its end
    std::vector<double> kept;           // per job: the kept list's writes, shared out
    std::vector<double> prepare;        // per job: the next temporary file made ahead
    std::vector<double> repaint;        // per job: the repaints
    std::vector<double> repaints;       // per job: how many
    std::vector<double> ticks;          // per job: the engine's ticks
    std::vector<double> tickViews;      // per job: what the window does around them
    std::vector<double> events;         // per job: all the window's event handling
    std::vector<double> startToLaunch;  // per run: the folder accepted until the first launch

    void Add(const Breakdown& other) {
        for (auto [all, one] : {std::pair{&exitToSeen, &other.exitToSeen},
                                {&seenToLaunch, &other.seenToLaunch},
                                {&launch, &other.launch},
                                {&critical, &other.critical},
                                {&reads, &other.reads},
                                {&flushRename, &other.flushRename},
                                {&list, &other.list},
                                {&kept, &other.kept},
                                {&prepare, &other.prepare},
                                {&repaint, &other.repaint},
                                {&repaints, &other.repaints},
                                {&ticks, &other.ticks},
                                {&tickViews, &other.tickViews},
                                {&events, &other.events},
                                {&startToLaunch, &other.startToLaunch}}) {
            all->insert(all->end(), one->begin(), one->end());
        }
    }
};

// The sum of the spans between marks begin and end, by row (-1: any row).
std::map<int, double> SpansByRow(const std::vector<trace::Mark>& marks, trace::Step begin,
                                 trace::Step end) {
    std::map<int, double> sums;
    std::map<int, Clock::time_point> open;
    std::optional<Clock::time_point> anyOpen;
    for (const trace::Mark& mark : marks) {
        if (mark.step == begin) {
            open[mark.row] = mark.at;
            anyOpen = mark.at;
        } else if (mark.step == end) {
            // Marks without a row close the latest one open.
            if (mark.row >= 0 && open.count(mark.row)) {
                sums[mark.row] += Ms(open[mark.row], mark.at);
                open.erase(mark.row);
            } else if (mark.row < 0 && anyOpen) {
                sums[-1] += Ms(*anyOpen, mark.at);
            }
            anyOpen.reset();
        }
    }
    return sums;
}

double SumOf(const std::map<int, double>& sums) {
    double all = 0;
    for (const auto& [row, ms] : sums) all += ms;
    return all;
}

Breakdown Analyse(const std::vector<trace::Mark>& marks, const ExitClock& exits,
                  const std::vector<EventSpan>& spans, Clock::time_point accepted, int jobs) {
    Breakdown breakdown;
    // The n-th watch is the n-th launch.
    std::vector<const trace::Mark*> launches, launchEnds, seen;
    for (const trace::Mark& mark : marks) {
        if (mark.step == trace::Step::LaunchBegin) launches.push_back(&mark);
        if (mark.step == trace::Step::LaunchEnd) launchEnds.push_back(&mark);
        if (mark.step == trace::Step::EndSeen) seen.push_back(&mark);
    }
    if (!launches.empty()) breakdown.startToLaunch.push_back(Ms(accepted, launches.front()->at));
    for (std::size_t i = 0; i < launches.size() && i < launchEnds.size(); ++i) {
        breakdown.launch.push_back(Ms(launches[i]->at, launchEnds[i]->at));
    }
    for (std::size_t job = 0; job < exits.Watched() && job < launchEnds.size(); ++job) {
        if (!exits.Exit(job)) continue;
        const Clock::time_point exit = *exits.Exit(job);
        const int row = launchEnds[job]->row;
        const auto end = std::find_if(seen.begin(), seen.end(), [&](const trace::Mark* mark) {
            return mark->row == row && mark->at >= launchEnds[job]->at;
        });
        // The launch that follows this end: the slot it freed.
        const auto next = std::find_if(
            launches.begin(), launches.end(),
            [&](const trace::Mark* mark) { return end != seen.end() && mark->at >= (*end)->at; });
        if (end == seen.end() || next == launches.end()) continue;
        const std::size_t nextIndex = static_cast<std::size_t>(next - launches.begin());
        if (nextIndex >= launchEnds.size()) continue;
        breakdown.exitToSeen.push_back(Ms(exit, (*end)->at));
        breakdown.seenToLaunch.push_back(Ms((*end)->at, (*next)->at));
        breakdown.critical.push_back(Ms(exit, launchEnds[nextIndex]->at));
    }
    const double perJob = jobs > 0 ? 1.0 / jobs : 0;
    breakdown.reads.push_back(
        SumOf(SpansByRow(marks, trace::Step::ReadBegin, trace::Step::ReadEnd)) * perJob);
    breakdown.flushRename.push_back(
        SumOf(SpansByRow(marks, trace::Step::FlushBegin, trace::Step::ListBegin)) * perJob);
    breakdown.list.push_back(
        SumOf(SpansByRow(marks, trace::Step::ListBegin, trace::Step::ListEnd)) * perJob);
    breakdown.kept.push_back(
        SumOf(SpansByRow(marks, trace::Step::KeptBegin, trace::Step::KeptEnd)) * perJob);
    breakdown.prepare.push_back(
        SumOf(SpansByRow(marks, trace::Step::PrepareBegin, trace::Step::PrepareEnd)) * perJob);
    double repaint = 0, events = 0, repaints = 0;
    for (const EventSpan& span : spans) {
        if (span.depth == 0) events += Ms(span.begin, span.end);
        // Painting that Qt defers to an UpdateRequest, wherever it runs.
        if (span.type == QEvent::UpdateRequest) {
            repaint += Ms(span.begin, span.end);
            ++repaints;
        }
    }
    // The events in which the engine ticked, less the engine's own part: the
    // status bar, the bar and the rest of what the window shows after a tick.
    std::vector<std::pair<Clock::time_point, Clock::time_point>> tickSpans;
    std::optional<Clock::time_point> tickBegan;
    for (const trace::Mark& mark : marks) {
        if (mark.step == trace::Step::TickBegin) tickBegan = mark.at;
        if (mark.step == trace::Step::TickEnd && tickBegan) {
            tickSpans.emplace_back(*tickBegan, mark.at);
            tickBegan.reset();
        }
    }
    double tickViews = 0;
    for (const EventSpan& span : spans) {
        if (span.depth != 0 || span.type == QEvent::UpdateRequest) continue;
        double engine = 0;
        bool ticked = false;
        for (const auto& [from, to] : tickSpans) {
            if (from >= span.begin && to <= span.end) {
                engine += Ms(from, to);
                ticked = true;
            }
        }
        if (ticked) tickViews += Ms(span.begin, span.end) - engine;
    }
    breakdown.ticks.push_back(static_cast<double>(tickSpans.size()) * perJob);
    breakdown.tickViews.push_back(tickViews * perJob);
    breakdown.repaint.push_back(repaint * perJob);
    breakdown.repaints.push_back(repaints * perJob);
    breakdown.events.push_back(events * perJob);
    return breakdown;
}

void PrintBreakdown(const Breakdown& b) {
    std::printf("  the window's cost (median / max ms):\n");
    for (auto [name, values] : {
             std::pair{"folder accepted -> first launch", &b.startToLaunch},
             {"encoder's exit -> engine sees it", &b.exitToSeen},
             {"  -> next launch begins", &b.seenToLaunch},
             {"  the launch itself", &b.launch},
             {"exit -> next encoder running", &b.critical},
             {"a job's reads of its text", &b.reads},
             {"a job's flush and rename", &b.flushRename},
             {"a job's list updates", &b.list},
             {"a job's kept-list writes", &b.kept},
             {"next temporary file, a job", &b.prepare},
             {"a job's repaints", &b.repaint},
             {"  how many", &b.repaints},
             {"the engine's ticks, a job", &b.ticks},
             {"  the window around them", &b.tickViews},
             {"all event handling, a job", &b.events},
         }) {
        std::printf("    %-34s %7.3f / %7.3f\n", name, Median(*values), Max(*values));
    }
}

// ---- The batch and its contenders ------------------------------------------------

struct Batch {
    std::string bin;  // holds the "ffmpeg" link the window finds next to the program
    std::string encoder;
    std::vector<std::string> sources;
    std::string output;
    std::string xargsInput;  // the commands' arguments for xargs, NUL-separated
    std::string states;      // where each round's window keeps its list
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

// The last output's modification time on the wall clock.
std::int64_t LastOutputNs(const Batch& batch) {
    std::int64_t last = 0;
    for (const std::string& source : batch.sources) {
        struct stat info {};
        if (::stat(OutputFor(batch, source).c_str(), &info) != 0) continue;
        last = std::max(last, static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 +
                                  info.st_mtim.tv_nsec);
    }
    return last;
}

// A run's time from its start to the last output's modification, and the
// processor time of the encoders (and, for the yardsticks, of their shell
// or xargs), in seconds.
struct Timed {
    double seconds = 0;
    double encoderCpu = 0;
};

Timed TimeYardstick(const Batch& batch, const std::vector<std::string>& arguments,
                    const char* name) {
    EmptyFolder(batch.output);
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    const std::int64_t start = WallNs();
    const auto result = quillon::test::RunProgram("/bin/sh", arguments, kRunTimeoutMs);
    const double encoderCpu = CpuSeconds(RUSAGE_CHILDREN) - cpu;
    if (!result.finished || result.exitCode != 0 || !AllOutputsThere(batch)) {
        std::fprintf(stderr, "the %s failed: %s\n", name, result.errors.c_str());
        std::exit(1);
    }
    return {static_cast<double>(LastOutputNs(batch) - start) / 1e9, encoderCpu};
}

// FFmpeg's thread options for a job: before the input (the decoder's) and
// before the output (the encoder's and the filters'); none for its own.
std::string ThreadOptions(int threads, bool input) {
    if (threads <= 0) return "";
    return std::string(input ? "-threads " : " -threads ") + std::to_string(threads) +
           (input ? " " : "");
}

// The commands one after another by one shell; with flush, each output
// and its folder are then synced to the disk, as the window does.
Timed TimeShell(const Batch& batch, bool flush = false, int threads = 0) {
    std::vector<std::string> arguments = {
        "-c",
        "while [ $# -gt 0 ]; do \"$0\" -y " + ThreadOptions(threads, true) + "-i \"$1\"" +
            ThreadOptions(threads, false) + " -qscale 0 \"$2\" </dev/null >/dev/null 2>&1" +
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

// The arguments of the plain commands for sources, in this order, NUL-separated:
// -y -i SRC -qscale 0 OUT; threads > 0 gives each job that many of FFmpeg's
// threads (its decoder's and its encoder's): -threads T before the input and
// before the output.
std::string XargsInput(const Batch& batch, const std::vector<std::string>& sources,
                       int threads = 0) {
    std::string input;
    const std::string count = std::to_string(threads);
    for (const std::string& source : sources) {
        std::vector<std::string> arguments = {"-y",      "-i", source,
                                              "-qscale", "0",  OutputFor(batch, source)};
        if (threads > 0) {
            arguments.insert(arguments.begin() + 3, {"-threads", count});
            arguments.insert(arguments.begin() + 1, {"-threads", count});
        }
        for (const std::string& argument : arguments) {
            input += argument;
            input += '\0';
        }
    }
    return input;
}

// The same commands, up to jobs of them at once, with threads as above.
Timed TimeXargs(const Batch& batch, int jobs, int threads = 0) {
    std::string input = batch.xargsInput;
    if (threads > 0) {
        input = batch.states + "/xargs-threads-" + std::to_string(threads);
        std::ofstream(input, std::ios::binary) << XargsInput(batch, batch.sources, threads);
    }
    const std::vector<std::string> arguments = {
        "-c",
        "exec xargs -0 -n \"$3\" -P \"$1\" -a \"$2\" \"$0\" </dev/null >/dev/null 2>&1",
        batch.encoder,
        std::to_string(jobs),
        input,
        threads > 0 ? "10" : "6"};
    return TimeYardstick(batch, arguments, "xargs run");
}

struct WindowRun {
    Timed timed;
    double windowCpu = 0;  // this process: the window, its engine and Qt
    Breakdown breakdown;
};

int windowRounds = 0;

WindowRun TimeWindow(BenchApplication& app, const Batch& batch, int simultaneous) {
    EmptyFolder(batch.output);
    // The list kept as a user's window keeps it, in a state folder of this
    // round's own, so that it starts empty.
    const std::string state = batch.states + "/" + std::to_string(++windowRounds);
    fs::create_directories(state);
    qputenv("XDG_STATE_HOME", QByteArray::fromStdString(state));
    ExitClock exits(batch.sources.size() * 2 + 8);
    BenchForm form(QString::fromStdString(batch.bin + "/quillon"), exits);
    form.RestoreList();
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
    app.spans.reserve(1 << 16);
    trace::Enable(true);
    app.recording = true;
    const double ownCpu = CpuSeconds(RUSAGE_SELF);
    const double encoderCpu = CpuSeconds(RUSAGE_CHILDREN);
    QTest::mouseClick(convert, Qt::LeftButton);
    if (!form.ConvertEnabled()) loop.exec();
    // The end box opens once the core's call has returned.
    QCoreApplication::processEvents();
    app.recording = false;
    const std::vector<trace::Mark> marks = trace::Take();
    trace::Enable(false);
    exits.Join();
    const double ownCpuUsed = CpuSeconds(RUSAGE_SELF) - ownCpu;
    const double encoderCpuUsed = CpuSeconds(RUSAGE_CHILDREN) - encoderCpu;

    if (!form.ConvertEnabled() || form.messages != std::vector<std::string>{kRunSucceeded} ||
        !AllOutputsThere(batch) || !form.acceptedNs) {
        std::fprintf(stderr, "the window's run failed (%s)\n",
                     form.messages.empty() ? "no message" : form.messages.front().c_str());
        std::exit(1);
    }
    WindowRun run;
    run.timed = {static_cast<double>(LastOutputNs(batch) - *form.acceptedNs) / 1e9, encoderCpuUsed};
    run.windowCpu = ownCpuUsed;
    run.breakdown =
        Analyse(marks, exits, app.spans, *form.accepted, static_cast<int>(batch.sources.size()));
    app.spans.clear();
    return run;
}

void PrintSpread(const char* name, const std::vector<double>& values, const char* unit) {
    std::printf("  %-24s median %8.3f%s  (min %.3f, max %.3f)\n", name, Median(values), unit,
                Min(values), Max(values));
}

bool MakeClips(const std::string& ffmpeg, const std::string& folder, const char* pattern, int count,
               double seconds, const std::string& size, std::vector<std::string>& sources) {
    for (int i = 1; i <= count; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, i);
        const std::string path = folder + "/" + name;
        const std::string error = quillon::test::MakeTestClip(ffmpeg, path, seconds, size);
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        sources.push_back(path);
    }
    return true;
}

// ---- The rounds -----------------------------------------------------------------

bool TimeRounds(BenchApplication& app, const Batch& batch, int n, int runs) {
    const int clips = static_cast<int>(batch.sources.size());
    std::vector<double> window, shell, xargs, toShell, toXargs, xargsToShell, overheadMs;
    std::vector<double> cli, cliToShell, cliToXargs, flushed, flushedToShell;
    // Processor time per job, in milliseconds: the window's process, and
    // the encoders under each contender.
    std::vector<double> windowCpu, encoderWindow, encoderShell, encoderXargs;
    Breakdown breakdown;
    for (int run = 1; run <= runs; ++run) {
        const std::string before = Conditions();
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
        double c = 0;
#ifdef QUILLON_CLI
        c = TimeCli(batch, n).seconds;
        cli.push_back(c);
        cliToShell.push_back(c / s.seconds);
        cliToXargs.push_back(c / x.seconds);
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
        breakdown.Add(timed.breakdown);
        std::printf(
            "N=%d round %d: shell %.3f s, window %.3f s, xargs -P %d %.3f s, cli %.3f s; "
            "window/shell %.3f, window/xargs %.3f; %s; load after %s\n",
            n, run, s.seconds, w, n, x.seconds, c, w / s.seconds, w / x.seconds, before.c_str(),
            LoadAverage().c_str());
        std::fflush(stdout);
    }
    std::printf("N=%d, %d rounds:\n", n, runs);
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
    PrintBreakdown(breakdown);
    bool met = true;
    if (n == 1) {
        met = Median(toShell) <= kGoalRatioOne && Median(breakdown.critical) <= kGoalCriticalMs;
        std::printf("  goal (window/shell <= %.2f, <= %.0f ms from exit to the next encoder): %s\n",
                    kGoalRatioOne, kGoalCriticalMs, met ? "met" : "missed");
    } else if (n == 2) {
        met = Median(toXargs) <= kGoalRatioXargs && Median(toShell) <= kGoalRatioTwoShell;
        std::printf("  goal (window/xargs <= %.2f, window/shell <= %.2f): %s\n", kGoalRatioXargs,
                    kGoalRatioTwoShell, met ? "met" : "missed");
    }
    std::fflush(stdout);
    return met;
}

// N at once with FFmpeg's own threads against an explicit -threads a job (1
// and cores / N), by xargs -P N, and the window, round by round.
void TimeThreads(BenchApplication& app, const Batch& batch, const char* what, int n, int runs) {
    const int cores = std::max<int>(1, static_cast<int>(OwnCores().size()));
    const int share = std::max(1, cores / n);
    std::printf("threads, %s, N = %d (%d cores; cores/N = %d), %d rounds:\n", what, n, cores, share,
                runs);
    std::vector<double> own, one, shared, window, oneToOwn, sharedToOwn, windowToOwn;
    for (int run = 1; run <= runs; ++run) {
        const std::string before = Conditions();
        const double o = TimeXargs(batch, n).seconds;
        const double t1 = TimeXargs(batch, n, 1).seconds;
        const double ts = share == 1 ? t1 : TimeXargs(batch, n, share).seconds;
        const double w = TimeWindow(app, batch, n).timed.seconds;
        own.push_back(o);
        one.push_back(t1);
        shared.push_back(ts);
        window.push_back(w);
        oneToOwn.push_back(t1 / o);
        sharedToOwn.push_back(ts / o);
        windowToOwn.push_back(w / o);
        std::printf(
            "  round %d: xargs -P %d own threads %.3f s, -threads 1 %.3f s, -threads %d %.3f s, "
            "window %.3f s; %s; load after %s\n",
            run, n, o, t1, share, ts, w, before.c_str(), LoadAverage().c_str());
        std::fflush(stdout);
    }
    PrintSpread("xargs, own threads", own, " s");
    PrintSpread("xargs, -threads 1", one, " s");
    if (share != 1) PrintSpread("xargs, -threads cores/N", shared, " s");
    PrintSpread("window", window, " s");
    PrintSpread("-threads 1 / own", oneToOwn, "");
    if (share != 1) PrintSpread("-threads cores/N / own", sharedToOwn, "");
    PrintSpread("window / xargs own", windowToOwn, "");
    std::fflush(stdout);
}

// ---- Longest first ------------------------------------------------------------------

// 12 clips of 8 s and one of 96 s listed last, 1280x720, two at a time: the
// window (which starts the largest source first) against xargs -P 2 over
// the list in its order and over the same files longest first. In the
// list's order the long clip starts last and runs alone at the end.
bool TimeLongestFirst(BenchApplication& app, const quillon::test::TempDir& dir, const Batch& base,
                      const std::string& ffmpeg, int runs) {
    Batch batch = base;
    batch.sources.clear();
    const std::string sources = dir.MakeDir("long-sources");
    if (!MakeClips(ffmpeg, sources, "part %02d.avi", 12, 8.0, "1280x720", batch.sources) ||
        !MakeClips(ffmpeg, sources, "part 9%d.avi", 1, 96.0, "1280x720", batch.sources)) {
        return false;
    }
    Batch listOrder = batch;
    listOrder.xargsInput = dir.Write("xargs-list-order", XargsInput(batch, batch.sources));
    std::vector<std::string> longestFirst = batch.sources;
    std::rotate(longestFirst.begin(), longestFirst.end() - 1, longestFirst.end());
    Batch sorted = batch;
    sorted.xargsInput = dir.Write("xargs-longest-first", XargsInput(batch, longestFirst));

    std::printf(
        "longest first: 12 clips of 8 s and one of 96 s listed last (1280x720), N = 2, "
        "%d rounds\n",
        runs);
    std::vector<double> window, inOrder, longest, toLongest, toOrder;
    for (int run = 1; run <= runs; ++run) {
        const std::string before = Conditions();
        const Timed o = TimeXargs(listOrder, 2);
        const WindowRun w = TimeWindow(app, batch, 2);
        const Timed l = TimeXargs(sorted, 2);
        window.push_back(w.timed.seconds);
        inOrder.push_back(o.seconds);
        longest.push_back(l.seconds);
        toLongest.push_back(w.timed.seconds / l.seconds);
        toOrder.push_back(w.timed.seconds / o.seconds);
        std::printf(
            "round %d: xargs -P 2 in list order %.2f s, window %.2f s, xargs -P 2 longest "
            "first %.2f s; %s; load after %s\n",
            run, o.seconds, w.timed.seconds, l.seconds, before.c_str(), LoadAverage().c_str());
        std::fflush(stdout);
    }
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

bool HasFlag(int argc, char** argv, const std::string& name) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == name) return true;
    }
    return false;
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
    const int runs = ArgumentValue(argc, argv, "--runs", 3);
    // Rounds of the longest-first case (0: none); it takes a few minutes a round.
    const int longestRuns =
        std::max(0, std::atoi(ArgumentText(argc, argv, "--longest-runs", "1").c_str()));
    const std::vector<int> counts =
        SimultaneousList(ArgumentText(argc, argv, "--simultaneous", "1,2,4"));
    const bool threadsExperiment = HasFlag(argc, argv, "--threads-experiment");
    const double clipSeconds = std::atof(ArgumentText(argc, argv, "--clip-seconds", "2").c_str());
    const std::string clipSize = ArgumentText(argc, argv, "--clip-size", "640x360");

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
    batch.states = dir.MakeDir("state");
    if (!MakeClips(ffmpeg, dir.MakeDir("sources"), "clip %02d.avi", clips, clipSeconds, clipSize,
                   batch.sources)) {
        return 1;
    }
    batch.xargsInput = dir.Write("xargs-input", XargsInput(batch, batch.sources));

    std::printf("bench_batch: %d clips (%g s, %s, AVI to WMV), %d rounds; cores %s; %s\n", clips,
                clipSeconds, clipSize.c_str(), runs, CoresText().c_str(), Conditions().c_str());
    // The first window of the process pays for fonts, styles and images once.
    {
        Batch warmUp = batch;
        warmUp.sources.resize(std::min<std::size_t>(2, batch.sources.size()));
        TimeWindow(app, warmUp, 1);
    }

    if (threadsExperiment) {
        for (const int n : counts) TimeThreads(app, batch, "the clips", n, runs);
        Batch longer = batch;
        longer.sources.clear();
        if (!MakeClips(ffmpeg, dir.MakeDir("long-clips"), "long %02d.avi", 8, 10.0, "1280x720",
                       longer.sources)) {
            return 1;
        }
        longer.xargsInput = dir.Write("xargs-long", XargsInput(longer, longer.sources));
        for (const int n : counts) TimeThreads(app, longer, "8 clips of 10 s at 1280x720", n, runs);
        std::printf("load average at the end: %s\n", LoadAverage().c_str());
        return 0;
    }

    bool goalsMet = true;
    for (const int n : counts) goalsMet = TimeRounds(app, batch, n, runs) && goalsMet;
    if (longestRuns > 0) {
        goalsMet = TimeLongestFirst(app, dir, batch, ffmpeg, longestRuns) && goalsMet;
    }
    std::printf("load average at the end: %s\n", LoadAverage().c_str());
    std::printf("goals: %s\n", goalsMet ? "met" : "missed");
    return 0;
}
