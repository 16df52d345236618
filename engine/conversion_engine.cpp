#include "conversion_engine.h"

#include <algorithm>
#include <utility>

#include "batch_progress.h"
#include "encoder_command.h"
#include "file_system.h"
#include "output_name.h"
#include "paths.h"
#include "size_text.h"
#include "temporary_output.h"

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

// One row's conversion: its source, the name it is to get, the file the
// encoder really writes, its tries, and its encoder with the text read.
struct ConversionEngine::Job {
    int row = -1;
    std::string input;
    std::string output;         // the final name chosen when the job started
    int outputNumber = 0;       // its number among the output's candidate names
    TemporaryOutput temporary;  // what the encoder writes
    int tries = 0;
    EncoderProcess encoder;
    EncoderTextReader text;
    std::string commandLine;
    int percent = 0;
    // The hang watchdog: when the encoder last wrote text or grew its output.
    std::chrono::steady_clock::time_point lastActivity;
    std::uint64_t lastOutputSize = 0;
    bool hung = false;
};

ConversionEngine::ConversionEngine(Window& window) : window_(window) {}

ConversionEngine::~ConversionEngine() {
    // The window is not called here: it owns this engine and is already
    // being torn down. What the jobs were writing goes all the same.
    for (const JobPtr& job : jobs_) {
        job->encoder.Release();
        job->temporary.SetLog(nullptr);
        job->temporary.Remove();
    }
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
    for (const JobPtr& job : jobs_) ForgetJob(*job);
    jobs_.clear();
}

std::uint32_t ConversionEngine::DurationSecond() const {
    return current_ ? current_->text.DurationSecond() : 0;
}

const std::vector<std::string>& ConversionEngine::VideoInfo() const {
    static const std::vector<std::string> kNone;
    return current_ ? current_->text.VideoInfo() : kNone;
}

const EncoderProcess& ConversionEngine::Encoder() const {
    static const EncoderProcess kNeverStarted;
    return current_ ? current_->encoder : kNeverStarted;
}

void ConversionEngine::AddVideo(const std::string& path) {
    // The list must not change under a run, which addresses rows by position.
    if (RunActive()) return;
    const int existing = videos_.Find(path);
    if (existing >= 0) {
        videos_.Select(existing);
        return;
    }
    FolderName_ = FolderPart(path, kNativePathStyle);
    const EntryInfo entry = ReadEntry(path);
    if (!entry.size) {
        // A name that is simply not there is no news; anything else is.
        if (!entry.notFound) window_.LogRun(Quoted(path) + ": not added: " + entry.error);
        return;
    }
    videos_.Append(path, FormatFileSize(*entry.size, window_.DecimalSeparator()));
    videos_.Select(videos_.Count() - 1);
}

void ConversionEngine::DeleteToolButtonClick() {
    if (RunActive() || videos_.Empty()) return;
    const int selected = videos_.Selected();
    if (selected < 0) {
        window_.ShowMessage(kNoVideoSelected);
        return;
    }
    videos_.Remove(selected);
    if (!videos_.Empty()) videos_.Select(selected == 0 ? 0 : selected - 1);
}

void ConversionEngine::RemoveAllFiles1Click() {
    if (RunActive()) return;
    videos_.Clear();
}

bool ConversionEngine::SetSimultaneous(int count) {
    if (RunActive() || count < 1 || count > kMaxSimultaneous) return false;
    simultaneous_ = count;
    return true;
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
    if (videos_.Empty() || RunActive()) return;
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
            window_.LogRun(Quoted(FolderName_) + ": not an output folder: " +
                           (entry.error.empty() ? std::string("not a folder") : entry.error));
        }
        window_.ShowMessage("Directory " + Quoted(FolderName_) + " don't exists.");
        return;
    }
    // What a killed Quillon left here goes; a living one's files stay.
    RemoveLeftoverTemporaryFiles(FolderName_,
                                 [this](const std::string& line) { window_.LogRun(line); });
    {
        // A tick that a message box or ProcessMessages lets through while the
        // run starts belongs to no job yet.
        const TimeFlagHold hold(TimeFlag_);
        // The run is active from here on: the first job's status text, a
        // message about a job that cannot start and ProcessMessages all let
        // the user act, and neither the list nor the direction may change
        // under the run.
        window_.SetControlsEnabled(false);
        videos_.ClearOutputFiles();
        ++runGeneration_;
        nextRow_ = 0;
        jobsFinished_ = 0;
        finishedBytes_ = 0;
        runStart_ = std::chrono::steady_clock::now();
        sourceBytes_.clear();
        for (const VideoRow& row : videos_.Rows()) {
            sourceBytes_.push_back(EntrySize(row.SourcePath()).value_or(0));
        }
        producedAny_ = false;
        stopRequested_ = false;
        TryCount_ = 0;
        FillSlots();
    }
    if (stopRequested_) FinishStop();
}

void ConversionEngine::MirrorJob(const Job& job) {
    OutputItemIndex_ = job.row;
    InputFileName_ = job.input;
    OutputFileName_ = job.output;
    TryCount_ = job.tries;
}

void ConversionEngine::FillSlots() {
    const unsigned generation = runGeneration_;
    while (RunActive() && !stopRequested_ && generation == runGeneration_ &&
           JobsInProgress() < simultaneous_ && nextRow_ < videos_.Count()) {
        auto job = std::make_shared<Job>();
        job->row = nextRow_++;
        job->input = videos_.Row(job->row).SourcePath();
        OutputChoice output = ChooseOutputName(job->input, FolderName_, window_.Direction(),
                                               kNativePathStyle, NameTaken);
        job->output = std::move(output.name);
        job->outputNumber = output.number;
        const JobLaunch launch = LaunchJob(job);
        if (launch == JobLaunch::RunEnded) return;
        if (launch == JobLaunch::Failed) JobFinished(job->row);
    }
    if (RunActive() && !stopRequested_ && generation == runGeneration_ && jobs_.empty() &&
        pendingReports_ == 0 && nextRow_ >= videos_.Count()) {
        EndRun();
    }
}

ConversionEngine::JobLaunch ConversionEngine::LaunchJob(const JobPtr& job) {
    const unsigned generation = runGeneration_;
    current_ = job;
    MirrorJob(*job);
    switch (StartConvert(*job)) {
        case JobStart::Started:
            jobs_.push_back(job);
            return JobLaunch::Running;
        case JobStart::NotStarted:
            if (stopRequested_) {
                videos_.SetState(job->row, RowState::Stopped);
                return JobLaunch::RunEnded;
            }
            // A job whose source is gone or not a file, or that found no free
            // name, fails like one that left no output, and the run goes on,
            // so that it always ends.
            FailJob(*job, "not started");
            return generation == runGeneration_ ? JobLaunch::Failed : JobLaunch::RunEnded;
        case JobStart::LaunchFailed:
            break;
    }
    return JobLaunch::RunEnded;
}

ConversionEngine::JobStart ConversionEngine::StartConvert(Job& job) {
    job.text.Reset();
    job.percent = 0;
    job.hung = false;
    window_.SetStatusText(Quoted(FileNamePart(job.input, kNativePathStyle)) + " converting");
    window_.ProcessMessages();
    if (stopRequested_) return JobStart::NotStarted;
    if (job.input.empty() || !IsRegularFile(job.input)) {
        window_.LogRun(Quoted(job.input) + ": not started: the source is not a regular file");
        return JobStart::NotStarted;
    }
    if (job.output.empty()) {
        window_.LogRun(Quoted(job.input) + ": not started: no free output name");
        return JobStart::NotStarted;
    }
    // The temporary file is made here, so that no other program (another
    // Quillon among them) can take its name; the encoder writes over it.
    const FileOutcome made =
        job.temporary.Create(job.output, [this, input = job.input](const std::string& line) {
            window_.LogRun(Quoted(input) + ": " + line);
        });
    if (!made) {
        window_.LogRun(Quoted(job.input) + ": not started: " + made.error);
        return JobStart::NotStarted;
    }

    const EncoderCommand command =
        BuildEncoderCommand(EncoderPath_, job.input, job.temporary.Path(), window_.Aspect());
    job.commandLine = command.commandLine;
    CommandLine_ = command.commandLine;
    if (simultaneous_ == 1) window_.SetProgressPosition(0);
    // The controls were disabled when the run started (ConvertToolButtonClick).
    if (job.encoder.Launch(command.arguments, command.commandLine)) {
        job.lastActivity = std::chrono::steady_clock::now();
        job.lastOutputSize = 0;
        window_.WatchEncoderExit(job.encoder.ExitHandle());
        window_.SetTimerEnabled(true);
        videos_.SetState(job.row, RowState::Converting);
        return JobStart::Started;
    }
    window_.LogRun(Quoted(job.input) + ": the encoder could not be started: " +
                   job.encoder.LaunchError() + ": " + command.commandLine);
    job.temporary.Remove();
    videos_.SetState(job.row, RowState::Failed);
    EndRunOnLaunchFailure();
    return JobStart::LaunchFailed;
}

void ConversionEngine::EndRunOnLaunchFailure() {
    // Without an encoder that starts, the other rows cannot fare better.
    KillJobs();
    for (const JobPtr& other : jobs_) {
        videos_.SetState(other->row, RowState::Stopped);
        ForgetJob(*other);
    }
    jobs_.clear();
    window_.SetTimerEnabled(false);
    ++runGeneration_;
    window_.SetControlsEnabled(true);
    window_.ShowMessage(kCannotStart);
}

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
    if (stopRequested_) FinishStop();
}

bool ConversionEngine::InProgress(const JobPtr& job) const {
    return std::find(jobs_.begin(), jobs_.end(), job) != jobs_.end();
}

void ConversionEngine::PollJob(const JobPtr& job) {
    const std::string text = job->encoder.ReadPipeText();
    if (text.empty()) {
        if (job->encoder.HasEnded() || Hung(*job)) EndOfJob(job);
        return;
    }
    job->lastActivity = std::chrono::steady_clock::now();
    TakeEncoderText(*job, text);
    // The end of a job is acted on only after a read that found nothing; when
    // the encoder has already ended, or a flood of text filled the reads,
    // that read need not wait for the next tick.
    if (text.size() >= kDrainAgainBytes || job->encoder.HasEnded()) window_.RequestTick();
}

bool ConversionEngine::Hung(Job& job) {
    const auto now = std::chrono::steady_clock::now();
    const std::uint64_t size = FileSize(job.temporary.Path()).value_or(0);
    if (size != job.lastOutputSize) {
        job.lastOutputSize = size;
        job.lastActivity = now;
        return false;
    }
    if (now - job.lastActivity < hangTimeout_) return false;
    window_.LogRun(Quoted(job.input) + ": stopped: the encoder wrote nothing for " +
                   std::to_string(hangTimeout_.count() / 1000) + " s");
    job.hung = true;
    job.encoder.Terminate();
    return true;
}

void ConversionEngine::TakeEncoderText(Job& job, const std::string& piece) {
    const auto percent = job.text.Take(piece);
    if (!percent) return;
    const std::int64_t max = window_.ProgressMax();
    const std::int64_t position = std::min(*percent, max);
    if (position < window_.ProgressMin() || position > max) return;
    job.percent = static_cast<int>(position);
    window_.SetProgressPosition(simultaneous_ == 1 ? job.percent : BatchPercent());
    window_.ProcessMessages();
}

int ConversionEngine::BatchPercent() const {
    const int rows = videos_.Count();
    if (rows == 0) return 0;
    std::int64_t done = std::int64_t{jobsFinished_} * 100;
    for (const JobPtr& job : jobs_) done += job->percent;
    const std::int64_t percent = done / rows;
    return static_cast<int>(
        std::clamp<std::int64_t>(percent, window_.ProgressMin(), window_.ProgressMax()));
}

void ConversionEngine::EndOfJob(const JobPtr& job) {
    window_.StopWatchingEncoderExit(job->encoder.ExitHandle());
    jobs_.erase(std::find(jobs_.begin(), jobs_.end(), job));
    if (jobs_.empty()) window_.SetTimerEnabled(false);
    const unsigned generation = runGeneration_;
    const bool produced = JudgeOutput(*job);
    job->encoder.Release();
    videos_.SetEncoderRecord(job->row, job->commandLine, job->text.Tail());
    if (produced) {
        producedAny_ = true;
        videos_.SetOutputFile(job->row, job->output);
        // Without any position report there is nothing to compare.
        const bool shortOutput =
            job->text.LastPositionSecond() > 0 &&
            OutputClearlyShort(job->text.LastPositionSecond(), job->text.DurationSecond());
        if (shortOutput) {
            window_.LogRun(Quoted(job->input) + ": the output ends at " +
                           std::to_string(job->text.LastPositionSecond()) + " s of " +
                           std::to_string(job->text.DurationSecond()) + " s");
        }
        videos_.SetState(job->row, shortOutput ? RowState::Warned : RowState::Done);
        if (current_ == job) OutputFileName_ = job->output;
    } else if (job->tries == 0 && window_.Direction() == ConvertDirection::AviToWmv) {
        job->tries = 1;
        if (LaunchJob(job) != JobLaunch::Failed) return;
    } else {
        const std::string said = LastErrorLine(job->text.Tail());
        FailJob(*job, std::string(job->hung ? "hung" : "no output") +
                          (said.empty() ? std::string() : ": " + said));
    }
    if (generation != runGeneration_) return;
    JobFinished(job->row);
    FillSlots();
}

bool ConversionEngine::JudgeOutput(Job& job) {
    // An exit status that was lost (the process was reaped elsewhere) says
    // nothing against the file; a known failure does, as does being stopped.
    const auto status = job.encoder.Status();
    const bool encoderFailed = job.hung || (status && !status->Succeeded());
    const std::string& temporary = job.temporary.Path();
    // A size that cannot be read does not make a finished file a failure.
    const auto size = FileSize(temporary);
    const bool produced = !encoderFailed && IsRegularFile(temporary) && (!size || *size > 0);
    if (!produced) {
        if (status && !status->Succeeded() && !job.hung) {
            window_.LogRun(Quoted(job.input) + ": the encoder failed (" +
                           (status->exitedNormally ? "exit code " : "signal ") +
                           std::to_string(status->code) + ")");
        }
        job.temporary.Remove();
        return false;
    }
    // The final name: the one chosen at the start when it is still free, else
    // the next free number. Never over an entry that appeared meanwhile.
    std::string reason;
    const std::string named = job.temporary.Commit(
        [&](int i) {
            const int n = job.outputNumber + i;
            return n > kMaxOutputNumber ? std::string()
                                        : OutputCandidate(job.input, FolderName_,
                                                          window_.Direction(), kNativePathStyle, n);
        },
        reason);
    if (named.empty()) return false;
    job.output = named;
    return true;
}

void ConversionEngine::FailJob(Job& job, const std::string& reason) {
    window_.LogRun(Quoted(job.input) + ": failed: " + reason);
    videos_.SetState(job.row, RowState::Failed);
    ShowJobMessage("Can't convert " + Quoted(job.input) + ".");
}

void ConversionEngine::ShowJobMessage(const std::string& text) {
    if (jobs_.empty()) {
        // Nothing else runs: the box holds the run, as every box does.
        window_.ShowMessage(text);
        return;
    }
    // Other jobs go on while the box is open: their ticks are let through,
    // and the run cannot end before the box is closed.
    ++pendingReports_;
    {
        const TimeFlagHold release(TimeFlag_, false);
        window_.ShowMessage(text);
    }
    --pendingReports_;
}

ConversionEngine::BatchStatus ConversionEngine::Batch() const {
    BatchStatus status;
    status.count = videos_.Count();
    std::vector<RunningJob> running;
    for (const JobPtr& job : jobs_) {
        status.converting.push_back(job->row);
        running.push_back(RunningJob{SourceBytes(job->row), job->percent});
    }
    for (const std::uint64_t bytes : sourceBytes_) status.totalBytes += bytes;
    status.bytesDone = BytesDone(finishedBytes_, running);
    status.elapsedSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart_).count();
    status.noDuration = current_ && InProgress(current_) && current_->text.NoDuration();
    return status;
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

void ConversionEngine::EndRun() {
    if (producedAny_) window_.ShowMessage(kRunSucceeded);
    window_.SetProgressPosition(0);
    window_.ProcessMessages();
    OutputFileName_.clear();
    OutputItemIndex_ = -1;
    ++runGeneration_;
    window_.SetControlsEnabled(true);
}

void ConversionEngine::StopConversion() {
    if (!RunActive()) return;
    stopRequested_ = true;
    KillJobs();
    if (!TimeFlag_) FinishStop();
}

void ConversionEngine::KillJobs() {
    for (const JobPtr& job : jobs_) {
        job->encoder.Terminate();
        job->temporary.Remove();
    }
}

void ConversionEngine::ForgetJob(Job& job) {
    window_.StopWatchingEncoderExit(job.encoder.ExitHandle());
    job.encoder.Release();
    job.temporary.Remove();
}

void ConversionEngine::FinishStop() {
    stopRequested_ = false;
    if (!RunActive()) return;
    KillJobs();
    for (const JobPtr& job : jobs_) {
        window_.LogRun(Quoted(job->input) + ": stopped by the user");
        videos_.SetEncoderRecord(job->row, job->commandLine, job->text.Tail());
        videos_.SetState(job->row, RowState::Stopped);
        ForgetJob(*job);
    }
    jobs_.clear();
    window_.SetTimerEnabled(false);
    window_.SetProgressPosition(0);
    OutputFileName_.clear();
    OutputItemIndex_ = -1;
    ++runGeneration_;
    window_.SetControlsEnabled(true);
}

}  // namespace quillon
