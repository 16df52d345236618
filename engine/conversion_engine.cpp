#include "conversion_engine.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "batch_progress.h"
#include "encoder_command.h"
#include "file_system.h"
#include "output_name.h"
#include "paths.h"
#include "size_text.h"
#include "temporary_output.h"
#include "video_folder.h"

namespace quillon {

namespace {

constexpr char kNoVideoSelected[] = "Please select one video.";
constexpr char kEncoderMissing[] = "Deocder files missed, software need re-install.";
constexpr char kFolderTitle[] = "Please select a output folder";
constexpr char kCannotStart[] = "Can't start convert process.";
constexpr char kRunSucceeded[] = "Success conversion, output videos save in output folder.";

// A tick that read this much text may find more at once: the encoder is
// writing faster than the 100 ms timer would take it, and would be held up.
constexpr std::size_t kDrainAgainBytes = 512;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Holds TimeFlag for one scope, so that every way out (an exception too) clears it.
class TimeFlagHold {
public:
    explicit TimeFlagHold(bool& flag, bool value = true) : flag_(flag), previous_(flag) {
        flag_ = value;
    }
    ~TimeFlagHold() { flag_ = previous_; }
    TimeFlagHold(const TimeFlagHold&) = delete;
    TimeFlagHold& operator=(const TimeFlagHold&) = delete;

private:
    bool& flag_;
    bool previous_;
};

}  // namespace

ConversionEngine::ConversionEngine(Window& window) : window_(window) {}

ConversionEngine::~ConversionEngine() {
    // The window is not called here: it owns this engine and is already
    // being torn down. What the jobs were writing goes all the same.
    for (const JobPtr& job : jobs_) job->Silence();
    if (current_) current_->Silence();
}

void ConversionEngine::FormCreate(const std::string& executablePath,
                                  const std::string& encoderSearchPath) {
    FolderName_.clear();
    TimeFlag_ = false;
    OutputFileName_.clear();
    InputFileName_.clear();
    OutputItemIndex_ = -1;
    AppPath_ = DirectoryWithSeparator(executablePath, kNativePathStyle);
    SearchPath_ = encoderSearchPath;
    current_.reset();
}

void ConversionEngine::FormDestroy() {
    KillJobs();
    for (const JobPtr& job : jobs_) window_.StopWatchingEncoderExit(job->ExitHandle());
    jobs_.clear();
}

std::uint32_t ConversionEngine::DurationSecond() const {
    return current_ ? current_->Text().DurationSecond() : 0;
}

const std::vector<std::string>& ConversionEngine::VideoInfo() const {
    static const std::vector<std::string> kNone;
    return current_ ? current_->Text().VideoInfo() : kNone;
}

const EncoderProcess& ConversionEngine::Encoder() const {
    static const EncoderProcess kNeverStarted;
    return current_ ? current_->Encoder() : kNeverStarted;
}

// ---- The list -----------------------------------------------------------------

AddedPath ConversionEngine::AddVideo(const std::string& path) {
    AddedPath added{path, AddResult::Skipped, {}, -1};
    // The list must not change under a run, which addresses rows by position.
    if (RunActive()) {
        added.reason = "the list cannot change during a run";
        return added;
    }
    const int existing = videos_.Find(path);
    if (existing >= 0) {
        videos_.Select(existing);
        return AddedPath{path, AddResult::AlreadyListed, {}, existing};
    }
    // The folder of a chosen name is where the folder chooser opens next,
    // even when the name turns out not to be there.
    FolderName_ = FolderPart(path, kNativePathStyle);
    const EntryInfo entry = ReadEntry(path);
    if (!entry.size) {
        // A name that is simply not there is no news; anything else is.
        if (!entry.notFound) Log(Quoted(path) + ": not added: " + entry.error);
        added.reason = entry.error;
        return added;
    }
    // Before the change, which the front end hears of at once.
    summaryShown_ = false;
    videos_.Append(path, FormatFileSize(*entry.size, window_.DecimalSeparator()));
    added.result = AddResult::Added;
    added.row = videos_.Count() - 1;
    videos_.Select(added.row);
    return added;
}

std::vector<AddedPath> ConversionEngine::AddPaths(const std::vector<std::string>& paths) {
    BeginAdd(paths, true);
    while (!AddStep(std::chrono::hours(1)).finished) {
    }
    return TakeAddResults();
}

void ConversionEngine::DeleteToolButtonClick() {
    if (RunActive() || videos_.Empty()) return;
    const int selected = videos_.Selected();
    if (selected < 0) {
        window_.ShowMessage(kNoVideoSelected);
        return;
    }
    summaryShown_ = false;
    videos_.Remove(selected);
    if (adding_) adding_->RowRemoved(selected);
    if (!videos_.Empty()) videos_.Select(selected == 0 ? 0 : selected - 1);
}

void ConversionEngine::RemoveAllFiles1Click() {
    if (RunActive()) return;
    summaryShown_ = false;
    adding_.reset();  // what was still to come goes with the rest
    videos_.Clear();
}

int ConversionEngine::RemoveConverted() {
    // An add under way keeps places in the list it is filling.
    if (RunActive() || Adding()) return 0;
    const auto converted = [](const VideoRow& row) {
        return row.State == RowState::Done || row.State == RowState::Warned;
    };
    const std::vector<VideoRow>& rows = videos_.Rows();
    if (std::none_of(rows.begin(), rows.end(), converted)) return 0;
    summaryShown_ = false;
    return videos_.RemoveIf(converted);
}

void ConversionEngine::DirectionChanged() {
    if (RunActive()) return;
    summaryShown_ = false;
    adding_.reset();  // the videos still to come are of the other kind too
    if (!videos_.Empty()) videos_.Clear();
}

ConversionEngine::RowCommands ConversionEngine::CommandsFor(int row) const {
    RowCommands commands;
    commands.openOutputFolder = videos_.OutputCount() > 0 && !FolderName_.empty();
    if (row < 0 || row >= videos_.Count()) return commands;
    const VideoRow& video = videos_.Row(row);
    commands.remove = !RunActive();
    commands.encoderOutput = video.State == RowState::Failed || video.State == RowState::Warned;
    commands.playOutput = !video.OutputFile().empty();
    commands.showInFolder = commands.playOutput;
    return commands;
}

bool ConversionEngine::SetSimultaneous(int count) {
    if (RunActive() || count < 1 || count > kMaxSimultaneous) return false;
    simultaneous_ = count;
    return true;
}

bool ConversionEngine::SetSimultaneousChoice(int choice) {
    if (RunActive()) return false;
    if (choice != kOnePerCore && choice != 1 && choice != 2 && choice != 4) choice = 1;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const int count = choice == kOnePerCore ? std::max(1, cores) : choice;
    simultaneous_ = std::min(count, kMaxSimultaneous);
    simultaneousChoice_ = choice;
    return true;
}

// ---- Starting a run ---------------------------------------------------------

std::vector<int> ConversionEngine::StartOrder(const std::vector<std::uint64_t>& sourceBytes,
                                              int simultaneous) {
    std::vector<int> order(sourceBytes.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    // One at a time, the list's order is the user's. Several at once, the
    // largest source starts first, so that the longest job does not run
    // alone at the end while the other slots sit idle; equal sizes keep
    // the list's order.
    if (simultaneous > 1) {
        std::stable_sort(order.begin(), order.end(), [&sourceBytes](int a, int b) {
            return sourceBytes[static_cast<std::size_t>(a)] >
                   sourceBytes[static_cast<std::size_t>(b)];
        });
    }
    return order;
}

bool ConversionEngine::CheckDecoderFiles() {
    // Without a known program folder "next to the program" would mean the
    // current folder, which is never searched for the encoder.
    if (IsAbsolutePath(AppPath_, kNativePathStyle)) {
        EncoderPath_ = AppPath_ + kEncoderFileName;
        if (FileExists(EncoderPath_)) return true;
    }
    EncoderPath_ = kSearchPathForEncoder ? FindOnSearchPath(kEncoderFileName, SearchPath_) : "";
    return !EncoderPath_.empty();
}

std::string ConversionEngine::MakeOutputFileName(const std::string& source) const {
    return quillon::MakeOutputFileName(source, FolderName_, window_.Direction(), kNativePathStyle,
                                       NameTaken);
}

void ConversionEngine::ConvertToolButtonClick() {
    // A run takes the list as it is: never half of an add.
    if (videos_.Empty() || RunActive() || Adding()) return;
    if (!CheckDecoderFiles()) {
        window_.ShowMessage(kEncoderMissing);
        return;
    }
    std::string folder = FolderName_;
    if (!window_.SelectFolder(kFolderTitle, folder)) return;
    FolderName_ = folder;
    if (!DirectoryExists(FolderName_)) {
        const EntryInfo entry = ReadEntry(FolderName_);
        if (!entry.notFound) {
            Log(Quoted(FolderName_) + ": not an output folder: " +
                (entry.error.empty() ? std::string("not a folder") : entry.error));
        }
        window_.ShowMessage("Directory " + Quoted(FolderName_) + " don't exists.");
        return;
    }
    BeginRun();
}

ConversionEngine::RunStart ConversionEngine::StartRun(const std::string& folder) {
    if (videos_.Empty() || RunActive() || Adding()) return RunStart::NothingToConvert;
    if (!CheckDecoderFiles()) return RunStart::EncoderNotFound;
    if (!DirectoryExists(folder)) return RunStart::NoOutputFolder;
    FolderName_ = folder;
    BeginRun();
    return RunStart::Started;
}

std::vector<ConversionEngine::PlannedJob> ConversionEngine::Plan(const std::string& folder) {
    const std::string encoder = CheckDecoderFiles() ? EncoderPath_ : kEncoderFileName;
    std::vector<PlannedJob> plan;
    plan.reserve(videos_.Rows().size());
    for (int row = 0; row < videos_.Count(); ++row) {
        PlannedJob job;
        job.row = row;
        job.source = videos_.Row(row).SourcePath();
        const OutputChoice output =
            ChooseOutputName(job.source, folder, window_.Direction(), kNativePathStyle, NameTaken);
        const bool skipped = onExists_ == OnExists::Skip && output.number != 0;
        if (!skipped) job.output = output.name;
        if (!job.output.empty()) {
            const EncoderCommand command =
                BuildEncoderCommand(encoder, job.source, job.output, window_.Aspect(), quality_);
            job.commandLine = command.commandLine;
            job.arguments = command.arguments;
        }
        plan.push_back(std::move(job));
    }
    return plan;
}

void ConversionEngine::BeginRun() {
    // What a killed Quillon left here goes; a living one's files stay.
    RemoveLeftoverTemporaryFiles(FolderName_, Logger());
    {
        // A tick that a message box or ProcessMessages lets through while the
        // run starts belongs to no job yet.
        const TimeFlagHold hold(TimeFlag_);
        // The run is active from here on: the first job's status text, a
        // message about a job that cannot start and ProcessMessages all let
        // the user act, and neither the list nor the direction may change
        // under the run.
        runActive_ = true;
        window_.SetControlsEnabled(false);
        videos_.ClearOutputFiles();
        ++runGeneration_;
        nextRow_ = 0;
        jobsFinished_ = 0;
        finishedBytes_ = 0;
        summary_ = RunSummary{};
        runStart_ = std::chrono::steady_clock::now();
        sourceBytes_.clear();
        sourceBytes_.reserve(videos_.Rows().size());
        totalBytes_ = 0;
        for (const VideoRow& row : videos_.Rows()) {
            sourceBytes_.push_back(EntrySize(row.SourcePath()).value_or(0));
            totalBytes_ += sourceBytes_.back();
        }
        startOrder_ = StartOrder(sourceBytes_, simultaneous_);
        producedAny_ = false;
        stopRequested_ = false;
        TryCount_ = 0;
        FillSlots();
    }
    if (stopRequested_) EndRun(RunEnd::Stopped);
}

void ConversionEngine::MirrorJob(const ConversionJob& job) {
    OutputItemIndex_ = job.Row();
    InputFileName_ = job.Input();
    OutputFileName_ = job.Output();
    TryCount_ = job.Tries();
}

void ConversionEngine::FillSlots() {
    const unsigned generation = runGeneration_;
    while (RunActive() && !stopRequested_ && generation == runGeneration_ &&
           JobsInProgress() < simultaneous_ && nextRow_ < videos_.Count()) {
        const int row = startOrder_[static_cast<std::size_t>(nextRow_++)];
        const std::string& input = videos_.Row(row).SourcePath();
        OutputChoice output =
            ChooseOutputName(input, FolderName_, window_.Direction(), kNativePathStyle, NameTaken);
        if (onExists_ == OnExists::Skip && output.number != 0) {
            // The plain name is taken: this video was converted before.
            const std::string plain =
                OutputCandidate(input, FolderName_, window_.Direction(), kNativePathStyle, 0);
            Log(Quoted(input) + ": skipped: " + Quoted(plain) + " exists");
            SetOutcome(row, RowState::Skipped, Quoted(plain) + " exists");
            JobFinished(row);
            continue;
        }
        auto job = std::make_shared<ConversionJob>(row, input, std::move(output.name),
                                                   output.number, Logger());
        job->SetKeepSourceDate(keepSourceDates_);
        const JobLaunch launch = LaunchJob(job);
        if (launch == JobLaunch::RunEnded) return;
        if (launch == JobLaunch::Failed) JobFinished(row);
    }
    if (RunActive() && !stopRequested_ && generation == runGeneration_ && jobs_.empty() &&
        pendingReports_ == 0 && nextRow_ >= videos_.Count()) {
        EndRun(RunEnd::Finished);
    }
}

ConversionEngine::JobLaunch ConversionEngine::LaunchJob(const JobPtr& job) {
    const unsigned generation = runGeneration_;
    current_ = job;
    MirrorJob(*job);
    window_.SetStatusText(Quoted(FileNamePart(job->Input(), kNativePathStyle)) + " converting");
    window_.ProcessMessages();
    if (stopRequested_) return JobLaunch::RunEnded;
    switch (job->StartAttempt(EncoderPath_, window_.Aspect(), quality_)) {
        case ConversionJob::Start::Started:
            CommandLine_ = job->CommandLine();
            if (simultaneous_ == 1) window_.SetProgressPosition(0);
            window_.WatchEncoderExit(job->ExitHandle());
            window_.SetTimerEnabled(true);
            jobs_.push_back(job);
            videos_.SetState(job->Row(), RowState::Converting);
            window_.JobStarted(job->Row());
            return JobLaunch::Running;
        case ConversionJob::Start::NotStarted:
            // A job whose source is gone or not a file, or that found no free
            // name, fails like one that left no output, and the run goes on,
            // so that it always ends.
            FailJob(*job, job->Reason());
            return generation == runGeneration_ ? JobLaunch::Failed : JobLaunch::RunEnded;
        case ConversionJob::Start::LaunchFailed:
            break;
    }
    // Without an encoder that starts, the other rows cannot fare better.
    SetOutcome(job->Row(), RowState::Failed, job->Reason());
    EndRun(RunEnd::CannotStart, job->Reason());
    return JobLaunch::RunEnded;
}

// ---- The poll tick ----------------------------------------------------------

void ConversionEngine::TimerTimer() {
    if (TimeFlag_) return;
    {
        const TimeFlagHold hold(TimeFlag_);
        window_.ProcessMessages();
        // Each job by itself: one that ends may start others, and a message
        // box may let nested ticks change the list of jobs in progress.
        const std::vector<JobPtr> running = jobs_;
        for (const JobPtr& job : running) {
            if (stopRequested_ || !RunActive()) break;
            if (InProgress(job)) PollJob(job);
        }
    }
    if (stopRequested_) EndRun(RunEnd::Stopped);
}

bool ConversionEngine::InProgress(const JobPtr& job) const {
    return std::find(jobs_.begin(), jobs_.end(), job) != jobs_.end();
}

void ConversionEngine::PollJob(const JobPtr& job) {
    const std::string text = job->ReadText();
    if (text.empty()) {
        if (job->EncoderEnded() || job->Hung(hangTimeout_)) EndOfJob(job);
        return;
    }
    TakeEncoderText(*job, text);
    // The end of a job is acted on only after a read that found nothing; when
    // the encoder has already ended, or a flood of text filled the reads,
    // that read need not wait for the next tick.
    if (text.size() >= kDrainAgainBytes || job->EncoderEnded()) window_.RequestTick();
}

void ConversionEngine::TakeEncoderText(ConversionJob& job, const std::string& piece) {
    const auto percent = job.TakeText(piece);
    if (!percent) return;
    const std::int64_t max = window_.ProgressMax();
    const std::int64_t position = std::min(*percent, max);
    if (position < window_.ProgressMin() || position > max) return;
    job.SetPercent(static_cast<int>(position));
    window_.SetProgressPosition(simultaneous_ == 1 ? job.Percent() : BatchPercent());
    window_.JobProgress(job.Row(), job.Percent());
    window_.ProcessMessages();
}

int ConversionEngine::BatchPercent() const {
    const int rows = videos_.Count();
    if (rows == 0) return 0;
    std::int64_t done = std::int64_t{jobsFinished_} * 100;
    for (const JobPtr& job : jobs_) done += job->Percent();
    const std::int64_t percent = done / rows;
    return static_cast<int>(
        std::clamp<std::int64_t>(percent, window_.ProgressMin(), window_.ProgressMax()));
}

void ConversionEngine::EndOfJob(const JobPtr& job) {
    window_.StopWatchingEncoderExit(job->ExitHandle());
    jobs_.erase(std::find(jobs_.begin(), jobs_.end(), job));
    if (jobs_.empty()) window_.SetTimerEnabled(false);
    const unsigned generation = runGeneration_;
    const ConversionJob::Verdict verdict = job->Judge([&](int i) {
        const int n = job->OutputNumber() + i;
        return n > kMaxOutputNumber ? std::string()
                                    : OutputCandidate(job->Input(), FolderName_,
                                                      window_.Direction(), kNativePathStyle, n);
    });
    job->Release();
    videos_.SetEncoderRecord(job->Row(), job->CommandLine(), job->Text().Tail());
    if (verdict.produced) {
        producedAny_ = true;
        videos_.SetOutputFile(job->Row(), job->Output());
        SetOutcome(job->Row(), verdict.shortOutput ? RowState::Warned : RowState::Done,
                   verdict.shortOutput ? kShortOutputReason : "");
        if (current_ == job) OutputFileName_ = job->Output();
    } else if (job->Tries() == 0 && window_.Direction() == ConvertDirection::AviToWmv) {
        job->CountRetry();
        if (LaunchJob(job) != JobLaunch::Failed) return;
    } else {
        FailJob(*job, verdict.reason);
    }
    if (generation != runGeneration_) return;
    JobFinished(job->Row());
    FillSlots();
}

void ConversionEngine::FailJob(ConversionJob& job, const std::string& reason) {
    Log(Quoted(job.Input()) + ": failed: " + reason);
    SetOutcome(job.Row(), RowState::Failed, reason);
    // Kept going past, the failure waits in its row for the end of the run.
    if (!keepGoing_) ShowJobMessage(job.Row(), "Can't convert " + Quoted(job.Input()) + ".");
}

void ConversionEngine::SetOutcome(int row, RowState state, const std::string& reason) {
    videos_.SetOutcome(row, state, reason);
    switch (state) {
        case RowState::Done:
            ++summary_.converted;
            break;
        case RowState::Warned:
            ++summary_.warned;
            break;
        case RowState::Failed:
            ++summary_.failed;
            break;
        case RowState::Stopped:
            ++summary_.stopped;
            break;
        case RowState::Skipped:
            ++summary_.skipped;
            break;
        case RowState::Waiting:
        case RowState::Converting:
            return;
    }
    window_.RowEnded(row);
}

void ConversionEngine::ShowJobMessage(int row, const std::string& text) {
    if (jobs_.empty()) {
        // Nothing else runs: the box holds the run, as every box does.
        window_.ShowJobFailure(row, text);
        return;
    }
    // Other jobs go on while the box is open: their ticks are let through,
    // and the run cannot end before the box is closed.
    ++pendingReports_;
    {
        const TimeFlagHold release(TimeFlag_, false);
        window_.ShowJobFailure(row, text);
    }
    --pendingReports_;
}

// ---- The batch ----------------------------------------------------------------

ConversionEngine::BatchStatus ConversionEngine::Batch() const {
    BatchStatus status;
    status.count = videos_.Count();
    std::vector<RunningJob> running;
    for (const JobPtr& job : jobs_) {
        status.converting.push_back(job->Row());
        running.push_back(RunningJob{SourceBytes(job->Row()), job->Percent()});
    }
    // Summed once at the start: this runs on every tick, whatever the list holds.
    status.totalBytes = totalBytes_;
    status.bytesDone = BytesDone(finishedBytes_, running);
    status.elapsedSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
    status.noDuration = current_ && InProgress(current_) && current_->Text().NoDuration();
    return status;
}

ConversionEngine::BatchView ConversionEngine::View() const {
    BatchView view;
    if (!RunActive()) return view;
    const BatchStatus status = Batch();
    view.busy = simultaneous_ == 1 && status.noDuration;
    if (status.totalBytes > 0) {
        view.fraction =
            std::clamp(status.bytesDone / static_cast<double>(status.totalBytes), 0.0, 1.0);
    }
    if (status.converting.empty()) return view;  // between two jobs: the last label stays
    std::vector<int> positions;
    positions.reserve(status.converting.size());
    for (const int row : status.converting) positions.push_back(row + 1);
    view.label =
        BatchLabelText(positions, status.count,
                       SecondsLeft(status.totalBytes, status.bytesDone, status.elapsedSeconds));
    return view;
}

std::string ConversionEngine::SummaryLabel() const {
    return summaryShown_ && !RunActive() ? SummaryText(summary_) : std::string();
}

bool ConversionEngine::StopNeedsConfirmation() const {
    if (!RunActive()) return false;
    const auto now = std::chrono::steady_clock::now();
    return std::any_of(jobs_.begin(), jobs_.end(), [this, now](const JobPtr& job) {
        return now - job->AttemptStarted() > askBeforeStopAfter_;
    });
}

RunSummary ConversionEngine::Summary() const {
    RunSummary summary = summary_;
    if (RunActive()) {
        summary.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
    }
    return summary;
}

std::uint64_t ConversionEngine::SourceBytes(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < sourceBytes_.size()
               ? sourceBytes_[static_cast<std::size_t>(row)]
               : 0;
}

void ConversionEngine::JobFinished(int row) {
    ++jobsFinished_;
    finishedBytes_ += SourceBytes(row);
    window_.SetProgressPosition(simultaneous_ == 1 ? window_.ProgressMax() : BatchPercent());
    window_.ProcessMessages();
}

// ---- The end of a run -------------------------------------------------------

void ConversionEngine::StopConversion() {
    if (!RunActive() || ending_) return;
    stopRequested_ = true;
    KillJobs();
    if (!TimeFlag_) EndRun(RunEnd::Stopped);
}

void ConversionEngine::KillJobs() {
    for (const JobPtr& job : jobs_) job->Kill();
}

void ConversionEngine::EndRun(RunEnd end, const std::string& reason) {
    stopRequested_ = false;
    if (!RunActive() || ending_) return;
    // A stop asked for while the end is under way (inside its box) has nothing left to do.
    ending_ = true;
    KillJobs();
    const std::string why = end == RunEnd::Finished  ? std::string()
                            : end == RunEnd::Stopped ? std::string("stopped by the user")
                                                     : "not started: " + reason;
    for (const JobPtr& job : jobs_) {
        window_.StopWatchingEncoderExit(job->ExitHandle());
        job->Release();
        if (end == RunEnd::Stopped) Log(Quoted(job->Input()) + ": stopped by the user");
        videos_.SetEncoderRecord(job->Row(), job->CommandLine(), job->Text().Tail());
        SetOutcome(job->Row(), RowState::Stopped, why);
    }
    jobs_.clear();
    // Rows the run never reached stay waiting, and count as stopped.
    summary_.stopped += std::max(0, videos_.Count() - nextRow_);
    nextRow_ = videos_.Count();
    window_.SetTimerEnabled(false);
    summary_.end = end;
    summary_.reason = reason;
    summary_.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
    summaryShown_ = true;
    // A user who is away hears now, not once somebody has closed a box.
    window_.RunEnding(summary_);
    if (end == RunEnd::Finished) {
        if (keepGoing_ && summary_.failed > 0) {
            window_.ShowRunEnd(FailuresText(summary_));
        } else if (producedAny_) {
            window_.ShowRunEnd(kRunSucceeded);
        }
    }
    window_.SetProgressPosition(0);
    if (end == RunEnd::Finished) window_.ProcessMessages();
    if (end != RunEnd::CannotStart) {
        // The job that could not start stays on show, with its row and name.
        OutputFileName_.clear();
        OutputItemIndex_ = -1;
    }
    ++runGeneration_;
    runActive_ = false;
    ending_ = false;
    window_.SetControlsEnabled(true);
    if (end == RunEnd::CannotStart) window_.ShowMessage(kCannotStart);
    window_.RunEnded(summary_);
}

}  // namespace quillon
