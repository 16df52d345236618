#pragma once

// The conversion engine: the state of a run and everything the window's
// commands and its poll tick do with it.
//
// A run converts the rows of the video list, top to bottom, in jobs. A job
// (one row's video) runs the encoder once; a job of AVI to WMV that leaves no
// output gets one retry. Up to Simultaneous() jobs are in progress at once;
// with one, a run is exactly one job after another. The window's 100 ms
// timer calls TimerTimer, which drains every running encoder's text, follows
// its progress, and when an encoder has ended judges its job by the exit
// status and the output file, then starts the next row or ends the run.
// A run is active from its start until RunEnded; the window's Convert button
// is disabled exactly then.
//
// Files: the encoder writes to a hidden temporary file in the output folder
// that the job made for itself; only a finished, non-empty video gets its
// final name, and never over an existing entry. A job that ends any other
// way (failure, Stop, the hang watchdog, the program's end) deletes its
// temporary file and nothing else.
//
// Everything runs on the window's thread. Message dispatching inside a tick
// (ProcessMessages, a message box) may call TimerTimer again; TimeFlag makes
// such a nested tick return at once. The one exception: a "Can't convert"
// box while other jobs are still running lets their ticks through, so that
// the box never stalls them.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "add_session.h"
#include "conversion_job.h"
#include "encoder_process.h"
#include "encoder_text.h"
#include "file_system.h"
#include "run_outcome.h"
#include "video_list.h"
#include "window.h"

namespace quillon {

class ConversionEngine {
public:
    // An encoder that has written no text and whose output has not grown for
    // this long is taken to hang: its job is stopped and counts as failed.
    static constexpr std::chrono::milliseconds kHangTimeout{60'000};
    static constexpr int kMaxSimultaneous = 64;

    explicit ConversionEngine(Window& window);
    ~ConversionEngine();
    ConversionEngine(const ConversionEngine&) = delete;
    ConversionEngine& operator=(const ConversionEngine&) = delete;

    // Start values. executablePath is the running program's file: the encoder
    // is looked for in its folder, then (where the platform does so) in the
    // folders of encoderSearchPath, which has the syntax of PATH.
    void FormCreate(const std::string& executablePath, const std::string& encoderSearchPath);
    // Stops every still-running encoder, deletes what they were writing, and
    // drops the jobs' text.
    void FormDestroy();

    // The video list.
    const VideoList& Videos() const { return videos_; }
    void SetVideoListObserver(VideoListObserver* observer) { videos_.SetObserver(observer); }
    void SelectVideo(int index) { videos_.Select(index); }
    // Adds files and folders as the open dialog, a drop, the command line
    // or Add Folder give them, in order: a file is added (or found already
    // listed); a folder adds the videos of the direction directly inside
    // it, sorted by name. Anything else is skipped with the reason. The
    // last path's row ends up selected. Nothing changes during a run.
    std::vector<AddedPath> AddPaths(const std::vector<std::string>& paths);
    // One chosen file, as AddPaths does it.
    AddedPath AddVideo(const std::string& path);
    // AddPaths in steps, for a window that must answer the user however
    // much it adds. BeginAdd queues paths (after those of an add still under
    // way); each AddStep works through them for about budget and says where
    // the add stands. Each step's new rows are reported at once, and the
    // selection moves only at the end. Remove All drops what is still
    // queued. With keepResults, TakeAddResults gives what became of each
    // path, as AddPaths returns it.
    void BeginAdd(std::vector<std::string> paths, bool keepResults = false);
    AddProgress AddStep(std::chrono::steady_clock::duration budget);
    bool Adding() const { return adding_ && !adding_->Finished(); }
    std::vector<AddedPath> TakeAddResults();
    void DeleteToolButtonClick();
    void RemoveAllFiles1Click();
    // Removes the rows whose video the last run converted (warned ones
    // too), so that Convert converts only what is left; not during a run.
    // Returns how many went.
    int RemoveConverted();
    // The direction changed: the videos listed are of the other kind, and
    // the list empties (not during a run, when the direction cannot change).
    void DirectionChanged();

    // What a row's commands may do now (row -1: no row selected).
    struct RowCommands {
        bool remove = false;            // Remove Video: a row, and no run
        bool encoderOutput = false;     // the row failed or came out short: why
        bool playOutput = false;        // the row has its output
        bool showInFolder = false;      // the same: the output's folder
        bool openOutputFolder = false;  // any row has its output
    };
    RowCommands CommandsFor(int row) const;

    // A run.
    bool CheckDecoderFiles();
    // Asks for the output folder (SelectFolder), then starts a run.
    void ConvertToolButtonClick();
    // Starts a run into folder without asking: what a front end without
    // dialogs calls. What kept it from starting, if anything (nothing is
    // shown in a box then); a run that started ends with RunEnded.
    enum class RunStart { Started, NothingToConvert, EncoderNotFound, NoOutputFolder };
    RunStart StartRun(const std::string& folder);
    // What to do with a source whose plain output name is taken (default Rename).
    void SetOnExists(OnExists onExists) { onExists_ = onExists; }
    // Keep going after failures: a video that fails opens no box of its
    // own (its row keeps the reason) and the run goes on; when the run ends
    // with failures, one box gives the counts. Off: each failure's box
    // holds the run until it is closed.
    void SetKeepGoing(bool keepGoing) { keepGoing_ = keepGoing; }
    bool KeepGoing() const { return keepGoing_; }
    // Each output gets its source's modification time.
    void SetKeepSourceDates(bool keep) { keepSourceDates_ = keep; }
    bool KeepSourceDates() const { return keepSourceDates_; }
    void SetQuality(OutputQuality quality) { quality_ = quality; }
    OutputQuality Quality() const { return quality_; }

    // A video that has been converting this long is work a stop throws
    // away, and the user is asked first (StopQuestion).
    static constexpr std::chrono::seconds kAskBeforeStopAfter{5};
    static constexpr const char* kStopQuestion =
        "Stop converting? The video being converted now is discarded.";
    bool StopNeedsConfirmation() const;
    // The time after which a stop asks first (tests shorten it).
    void SetAskBeforeStopAfter(std::chrono::milliseconds after) { askBeforeStopAfter_ = after; }

    // The jobs a run into folder would start, without starting anything:
    // each row's source, its output name (as free now) and the encoder
    // command (with the final name where the run would use a temporary one).
    struct PlannedJob {
        int row = -1;
        std::string source;
        std::string output;  // empty: skipped, or no free name
        std::string commandLine;
        std::vector<std::string> arguments;
    };
    std::vector<PlannedJob> Plan(const std::string& folder);
    void TimerTimer();
    // Ends the active run now: kills its encoders and deletes what they were
    // writing; finished outputs stay. Safe from anywhere, a nested tick or a
    // signal handler's slot included: what cannot be done at once is done
    // when the tick in progress unwinds.
    void StopConversion();

    // How many jobs may run at once (1 to kMaxSimultaneous); false while a
    // run is active, when it cannot change.
    bool SetSimultaneous(int count);
    int Simultaneous() const { return simultaneous_; }
    // The user's choice: 1, 2, 4, or kOnePerCore; anything else is taken as
    // 1. False (and nothing changes) while a run is active.
    static constexpr int kOnePerCore = 0;
    bool SetSimultaneousChoice(int choice);
    int SimultaneousChoice() const { return simultaneousChoice_; }
    // The hang watchdog's time (tests shorten it).
    void SetHangTimeout(std::chrono::milliseconds timeout) { hangTimeout_ = timeout; }

    // The output path for source in the output folder, for the direction in force.
    std::string MakeOutputFileName(const std::string& source) const;

    bool RunActive() const { return runActive_; }
    // Whether the run that ended last (or the one in progress) produced an output.
    bool ProducedOutput() const { return producedAny_; }
    // Jobs in progress now, and rows of the active run that have ended.
    int JobsInProgress() const { return static_cast<int>(jobs_.size()); }
    int JobsFinished() const { return jobsFinished_; }

    // The order a run starts its rows in: the list's with one job at a
    // time; the largest sources first (longest processing time first) with
    // several, ties in the list's order.
    static std::vector<int> StartOrder(const std::vector<std::uint64_t>& sourceBytes,
                                       int simultaneous);

    // Where the run stands, for a view of the whole batch.
    struct BatchStatus {
        std::vector<int> converting;  // rows of the jobs in progress
        int count = 0;                // rows in the run
        std::uint64_t totalBytes = 0;
        double bytesDone = 0;  // finished rows' sources, running ones by their percent
        double elapsedSeconds = 0;
        bool noDuration = false;  // the job started last shows no progress
    };
    BatchStatus Batch() const;

    // What a front end shows of the whole batch during a run: the label
    // ("3 of 12 · about 2 min left"; empty between two jobs, when the last
    // one shown stays), the fraction of the bytes done (0 to 1), and whether
    // a bar should show busy (one job at a time, and it shows no progress).
    struct BatchView {
        std::string label;
        double fraction = 0;
        bool busy = false;
    };
    BatchView View() const;
    // The summary of the run in progress or of the one that ended last.
    RunSummary Summary() const;
    // The last run's summary line (SummaryText) while it still describes
    // the list: empty during a run, before the first, and once the list or
    // the direction changed.
    std::string SummaryLabel() const;

    // The conversion state, read-only. The job fields are those of the job
    // started last.
    const std::string& AppPath() const { return AppPath_; }
    const std::string& FolderName() const { return FolderName_; }
    const std::string& InputFileName() const { return InputFileName_; }
    const std::string& OutputFileName() const { return OutputFileName_; }
    const std::string& EncoderPath() const { return EncoderPath_; }
    const std::string& CommandLine() const { return CommandLine_; }
    bool TimeFlag() const { return TimeFlag_; }
    int OutputItemIndex() const { return OutputItemIndex_; }
    int TryCount() const { return TryCount_; }
    std::uint32_t DurationSecond() const;
    const std::vector<std::string>& VideoInfo() const;
    static constexpr std::uint32_t ReadBuffer = EncoderProcess::ReadBuffer;
    const EncoderProcess& Encoder() const;

private:
    using JobPtr = std::shared_ptr<ConversionJob>;
    // What came of starting a job (a row's first attempt or its retry): its
    // encoder runs; it failed and was reported, and the run goes on; or the
    // run has ended meanwhile (a launch failure, a stop).
    enum class JobLaunch { Running, Failed, RunEnded };

    // Starts a run into FolderName_, which has been checked.
    void BeginRun();
    // Starts rows while there is room, until the run's rows are all taken;
    // ends the run when nothing is left to wait for.
    void FillSlots();
    JobLaunch LaunchJob(const JobPtr& job);
    void PollJob(const JobPtr& job);
    bool InProgress(const JobPtr& job) const;
    void TakeEncoderText(ConversionJob& job, const std::string& piece);
    void EndOfJob(const JobPtr& job);
    void FailJob(ConversionJob& job, const std::string& reason);
    // A row of the run has its outcome: the row, the counts and the front end learn it.
    void SetOutcome(int row, RowState state, const std::string& reason);
    // A job is over: the bar and the window catch up.
    void JobFinished(int row);
    std::uint64_t SourceBytes(int row) const;
    // The one end of every run: the jobs still in progress (and the rows not
    // reached) are stopped, the controls come back, and the front end gets
    // the summary. message is shown first, when there is one.
    void EndRun(RunEnd end, const std::string& reason = {});
    // What can be done of a stop without touching the jobs' list: the
    // encoders die and their files go.
    void KillJobs();
    void ShowJobMessage(int row, const std::string& text);
    int BatchPercent() const;
    void MirrorJob(const ConversionJob& job);
    void Log(const std::string& line) { window_.LogRun(line); }
    LogFn Logger() {
        return [this](const std::string& line) { window_.LogRun(line); };
    }

    // One file of an add (given, or found in a folder). entry: the file
    // already read, when it was.
    void AddFile(std::string path, const EntryInfo* entry);
    // One given path of an add: a file, or a folder whose videos are queued.
    void AddGivenPath(std::string path);
    void SkipPath(std::string path, std::string reason);

    Window& window_;
    VideoList videos_;
    std::unique_ptr<AddSession> adding_;  // the add under way, if any
    std::string addSeparator_;            // the decimal separator of the step under way

    std::string AppPath_;
    std::string SearchPath_;
    std::string FolderName_;
    std::string InputFileName_;
    std::string OutputFileName_;
    std::string EncoderPath_;  // the encoder that CheckDecoderFiles found
    std::string CommandLine_;  // the last job's command line, as shown
    bool TimeFlag_ = false;
    int OutputItemIndex_ = -1;
    int TryCount_ = 0;

    // The run.
    bool runActive_ = false;
    bool ending_ = false;          // EndRun is under way
    std::vector<JobPtr> jobs_;     // in progress, in the order they started
    JobPtr current_;               // the job started last; kept until the next one starts
    std::vector<int> startOrder_;  // the rows in the order the run starts them
    int nextRow_ = 0;              // the next place in startOrder_
    int jobsFinished_ = 0;
    int pendingReports_ = 0;  // "Can't convert" boxes open while other jobs go on
    bool producedAny_ = false;
    bool stopRequested_ = false;
    unsigned runGeneration_ = 0;  // changes whenever a run starts or ends
    RunSummary summary_;
    int simultaneous_ = 1;
    int simultaneousChoice_ = 1;
    OnExists onExists_ = OnExists::Rename;
    bool keepGoing_ = false;
    bool keepSourceDates_ = false;
    OutputQuality quality_ = OutputQuality::Highest;
    bool summaryShown_ = false;               // the last run's summary still describes the list
    std::vector<std::uint64_t> sourceBytes_;  // each row's size when the run started
    std::uint64_t totalBytes_ = 0;            // their sum
    std::uint64_t finishedBytes_ = 0;
    std::chrono::steady_clock::time_point runStart_;
    std::chrono::milliseconds hangTimeout_ = kHangTimeout;
    std::chrono::milliseconds askBeforeStopAfter_ = kAskBeforeStopAfter;
};

}  // namespace quillon
