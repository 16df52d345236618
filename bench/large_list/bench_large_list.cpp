// Large lists on the real main window (Qt's offscreen platform, dialogs
// answered by the tests' stand-ins):
//
//   adds      a folder of 1,000, 10,000 and 100,000 empty videos given to the
//             window as the command line gives it (AddVideos), timed until
//             the add is done, against `find DIR -printf '%s\n'` listing and
//             reading the size of the same files; beside it the longest time
//             the window did not answer (a 5 ms timer's longest late firing);
//   memory    the resident size the 100,000 rows added, per row;
//   removal   Remove of the first row and Remove All at 100,000 rows, and a
//             repaint of the list scrolled to its end;
//   kept      the list kept between starts, at the largest size: the write
//             on the engine's tick (the text, a flushed temporary file
//             renamed over the old one, the folder flushed), the file read
//             and parsed, and a whole restore into a new engine (with a
//             look at each source and output on the disk);
//   jobs      a run of 100 and of 2,000 rows whose encoder (the tests' fake
//             one) writes its output and ends at once, N = 1: milliseconds
//             and the window's processor time per job. What a job costs must
//             not depend on how many rows the list holds.
//
// The machine's load is printed beside the figures: other work on the cores
// shows in every time here.
//
// Usage: bench_large_list [--rows 100000] [--runs 3] [--jobs (the jobs alone)]
//                         [--kept (the kept list alone)]

#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHeaderView>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "conversion_engine.h"
#include "fake_encoder.h"
#include "file_system.h"
#include "headless_bench.h"
#include "kept/kept_list.h"
#include "recording_window.h"
#include "state_home.h"
#include "temp_dir.h"
#include "test_form.h"

namespace {

using quillon::test::TestForm;
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Resident size of this process, in bytes.
double ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

std::string LoadAverage() {
    std::ifstream load("/proc/loadavg");
    std::string one, five, fifteen;
    load >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void PrintLoad(const char* when) {
    std::printf("  (load average %s: %s)\n", when, LoadAverage().c_str());
    std::ifstream load("/proc/loadavg");
    double one = 0;
    load >> one;
    const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    if (one > static_cast<double>(cores) + 1.0) {
        std::printf(
            "  warning: other work held the cores (load %.2f on %ld cores); these "
            "figures are not the program's own\n",
            one, cores);
    }
}

// The longest the event loop was away: a 5 ms timer that notes how late
// each firing came.
class FreezeWatch : public QObject {
public:
    FreezeWatch() {
        timer_.setInterval(5);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const auto now = Clock::now();
            longest_ = std::max(longest_, Ms(last_, now) - 5);
            last_ = now;
        });
    }
    void Start() {
        longest_ = 0;
        last_ = Clock::now();
        timer_.start();
    }
    double Stop() {
        timer_.stop();
        return std::max(longest_, Ms(last_, Clock::now()));
    }

private:
    QTimer timer_;
    Clock::time_point last_;
    double longest_ = 0;
};

// A folder of count empty videos.
std::string MakeFolder(const quillon::test::TempDir& dir, const std::string& name, int count,
                       const std::string& content = {}) {
    const std::string folder = dir.MakeDir(name);
    for (int i = 0; i < count; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "/clip-%06d.avi", i);
        std::ofstream(folder + file) << content;
    }
    return folder;
}

double FindSeconds(const std::string& folder) {
    const std::string command = "find '" + folder + "' -printf '%s\\n' >/dev/null";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "find failed\n");
    return Ms(start, Clock::now()) / 1000;
}

struct AddRun {
    double seconds = 0;
    double frozenMs = 0;
    double bytesPerRow = 0;
    double removeMs = 0;
    double removeAllMs = 0;
    double paintEndMs = 0;
};

AddRun TimeAdd(const std::string& folder, int rows, bool removals) {
    AddRun run;
    TestForm form;
    form.show();
    QApplication::processEvents();
    const double before = ResidentBytes();
    FreezeWatch freeze;
    freeze.Start();
    const auto start = Clock::now();
    form.AddVideos({QString::fromStdString(folder)});
    while (form.Engine().Adding()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    run.seconds = Ms(start, Clock::now()) / 1000;
    run.frozenMs = freeze.Stop();
    if (form.Engine().Videos().Count() != rows) {
        std::fprintf(stderr, "the window listed %d rows of %d\n", form.Engine().Videos().Count(),
                     rows);
        std::exit(1);
    }
    run.bytesPerRow = (ResidentBytes() - before) / rows;
    if (!removals) return run;

    auto* list = form.Find<QTableView>("ListView");
    list->scrollToBottom();
    auto paint = Clock::now();
    list->viewport()->repaint();
    run.paintEndMs = Ms(paint, Clock::now());

    form.Engine().Select(0);
    QApplication::processEvents();
    auto removeStart = Clock::now();
    QTest::mouseClick(form.Find<QToolButton>("DeleteToolButton"), Qt::LeftButton);
    QApplication::processEvents();
    run.removeMs = Ms(removeStart, Clock::now());

    removeStart = Clock::now();
    form.Find<QAction>("RemoveAllFiles1")->trigger();
    QApplication::processEvents();
    run.removeAllMs = Ms(removeStart, Clock::now());
    return run;
}

struct JobRun {
    double msPerJob = 0;
    double cpuMsPerJob = 0;
};

JobRun TimeJobs(const std::string& bin, const std::string& folder, const std::string& output,
                int rows) {
    std::filesystem::remove_all(output);
    std::filesystem::create_directories(output);
    TestForm form(nullptr, QString::fromStdString(bin + "/quillon"));
    form.show();
    form.Find<QAction>("Simultaneous1")->trigger();
    form.AddVideos({QString::fromStdString(folder)});
    while (form.Engine().Adding()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    form.folderToChoose = output;
    QApplication::processEvents();
    auto* convert = form.Find<QToolButton>("ConvertToolButton");
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    QTest::mouseClick(convert, Qt::LeftButton);
    while (!form.ConvertEnabled()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    JobRun run;
    run.msPerJob = Ms(start, Clock::now()) / rows;
    run.cpuMsPerJob = (CpuSeconds() - cpu) * 1000 / rows;
    if (form.Engine().Summary().converted != rows) {
        std::fprintf(stderr, "the run converted %d of %d\n", form.Engine().Summary().converted,
                     rows);
        std::exit(1);
    }
    return run;
}

// The kept list of rows videos: each write after a change (one row
// removed), on the engine's tick; then the file read and parsed, and a
// whole restore, runs times each.
void TimeKeptList(const quillon::test::TempDir& dir, const std::string& folder, int rows,
                  int runs) {
    const quillon::test::StateHome state(dir.MakeDir("state"));
    quillon::test::RecordingWindow window;
    quillon::ConversionEngine engine(window);
    Clock::time_point now{};
    engine.SetKeptListClock([&now] { return now; });
    engine.Restore();
    engine.AddPaths({folder});
    std::vector<double> write, read, restore;
    for (int run = 0; run < runs; ++run) {
        engine.Select(engine.Videos().Count() - 1);
        engine.Remove();
        now += std::chrono::seconds(1);
        const int before = engine.KeptListWrites();
        const auto start = Clock::now();
        engine.Tick();
        write.push_back(Ms(start, Clock::now()));
        if (engine.KeptListWrites() != before + 1) std::fprintf(stderr, "no write\n");
    }
    const std::string file = engine.KeptListFile();
    engine.Close();
    // Of the write, what the disk takes: the same bytes replaced durably.
    std::vector<double> durable;
    const std::string written = quillon::ReadWholeFile(file, std::uint64_t{1} << 30).text;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        if (!quillon::ReplaceFileDurably(file, written)) std::fprintf(stderr, "not replaced\n");
        durable.push_back(Ms(start, Clock::now()));
    }
    std::size_t bytes = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        const quillon::FileText text = quillon::ReadWholeFile(file, std::uint64_t{1} << 30);
        const quillon::KeptListRead list = quillon::ReadKeptList(text.text);
        read.push_back(Ms(start, Clock::now()));
        if (!list.ok) std::fprintf(stderr, "unreadable: %s\n", list.error.c_str());
        bytes = text.text.size();

        quillon::test::RecordingWindow otherWindow;
        quillon::ConversionEngine other(otherWindow);
        const auto restoring = Clock::now();
        const quillon::ConversionEngine::Restored restored = other.Restore();
        restore.push_back(Ms(restoring, Clock::now()));
        if (restored.rows != rows - runs) std::fprintf(stderr, "%d rows back\n", restored.rows);
        other.Close();
    }
    std::printf("the kept list of %d rows (%.1f MB), %d runs each (median):\n", rows - runs,
                static_cast<double>(bytes) / 1e6, runs);
    std::printf(
        "  written on a tick: %.1f ms (goal 100 ms: %s), of which the disk's part %.1f ms\n",
        Median(write), Median(write) <= 100 ? "met" : "missed", Median(durable));
    std::printf("  read and parsed: %.1f ms; a whole restore: %.1f ms (goal 1 s: %s)\n",
                Median(read), Median(restore), Median(restore) <= 1000 ? "met" : "missed");
    PrintLoad("after the kept list");
    std::fflush(stdout);
}

int Argument(int argc, char** argv, const std::string& name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == name) return std::max(1, std::atoi(argv[i + 1]));
    }
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const quillon::test::TempDir dir;
    quillon::bench::PrepareHeadless(dir);
    QApplication app(argc, argv);
    quillon::bench::NameApplication("bench_large_list");
    const int largest = Argument(argc, argv, "--rows", 100000);
    const int runs = Argument(argc, argv, "--runs", 3);
    // For a look at the jobs alone (under a profiler, say).
    const auto flag = [&](const char* name) {
        return std::any_of(argv + 1, argv + argc,
                           [name](const char* a) { return std::string(a) == name; });
    };
    const bool keptAlone = flag("--kept");
    const bool adds = !flag("--jobs") && !keptAlone;

    // The first window of the process pays for fonts, styles and images once.
    TimeAdd(MakeFolder(dir, "warm-up", 10), 10, false);

    if (adds) std::printf("bench_large_list: adds of one folder, %d runs each (median)\n", runs);
    if (adds)
        std::printf("  %8s  %9s  %9s  %7s  %14s\n", "rows", "window", "find", "ratio",
                    "longest freeze");
    // The memory first, while the process has freed nothing it could reuse:
    // what the rows take is then what the resident size grows by.
    const std::string largestFolder = MakeFolder(dir, "add-" + std::to_string(largest), largest);
    const AddRun first = adds ? TimeAdd(largestFolder, largest, true) : AddRun{};
    if (adds || keptAlone) TimeKeptList(dir, largestFolder, largest, runs);
    if (keptAlone) return 0;
    for (const int rows : {1000, 10000, largest}) {
        if (rows > largest || !adds) continue;
        const std::string folder =
            rows == largest ? largestFolder : MakeFolder(dir, "add-" + std::to_string(rows), rows);
        std::vector<double> window, find, frozen;
        for (int run = 0; run < runs; ++run) {
            find.push_back(FindSeconds(folder));
            const AddRun timed = TimeAdd(folder, rows, false);
            window.push_back(timed.seconds);
            frozen.push_back(timed.frozenMs);
        }
        std::printf("  %8d  %7.3f s  %7.3f s  %7.2f  %11.0f ms\n", rows, Median(window),
                    Median(find), Median(window) / Median(find),
                    *std::max_element(frozen.begin(), frozen.end()));
        if (rows == largest) {
            std::printf(
                "  at %d rows: %.0f bytes of resident memory a row; Remove %.1f ms, "
                "Remove All %.1f ms, a repaint at the list's end %.1f ms\n",
                rows, first.bytesPerRow, first.removeMs, first.removeAllMs, first.paintEndMs);
        }
        std::filesystem::remove_all(folder);
        std::fflush(stdout);
    }
    if (adds) PrintLoad("after the adds");

    // Jobs whose encoder writes its output and ends at once.
    const std::string bin = dir.MakeDir("bin");
    std::filesystem::create_symlink(quillon::test::FakeEncoderPath(), bin + "/ffmpeg");
    std::printf("jobs of an encoder that ends at once, N = 1, %d runs each (median):\n", runs);
    std::vector<double> perJob[2];
    const int sizes[2] = {100, 2000};
    for (int i = 0; i < 2; ++i) {
        const std::string folder =
            MakeFolder(dir, "jobs-" + std::to_string(sizes[i]), sizes[i], "output 10\n");
        std::vector<double> cpu;
        for (int run = 0; run < runs; ++run) {
            const JobRun job = TimeJobs(bin, folder, dir.File("out"), sizes[i]);
            perJob[i].push_back(job.msPerJob);
            cpu.push_back(job.cpuMsPerJob);
        }
        std::printf("  %5d rows: %6.2f ms a job, window's processor time %5.2f ms a job\n",
                    sizes[i], Median(perJob[i]), Median(cpu));
        std::fflush(stdout);
    }
    const double ratio = Median(perJob[1]) / Median(perJob[0]);
    std::printf("  2,000 rows / 100 rows: %.3f (goal: within 10 %%): %s\n", ratio,
                ratio <= 1.10 ? "met" : "missed");
    PrintLoad("at the end");
    return 0;
}
