#include "run/conversion_run.h"

#include <algorithm>
#include <optional>
#include <thread>
#include <utility>

#include "choices/direction.h"
#include "file_system.h"
#include "paths.h"
#include "processors.h"
#include "run/batch_progress.h"
#include "run/encoder_command.h"
#include "run/output_name.h"
#include "run/run_trace.h"
#include "run/temporary_output.h"

namespace quillon {

namespace {

// A tick that read this much text may find more at once: the encoder is
// writing faster than the 100 ms timer would take it, and would be held up.
constexpr std::size_t kDrainAgainBytes = 512;
// A read this large means the pipe was full: the encoder is waiting for us
// and refills it as fast as it is read. The tick then goes on reading for a
// moment, so that the encoder is not held up between two ticks.
constexpr std::size_t kFloodBytes = 16 * 1024;
constexpr std::chrono::milliseconds kFloodSlice{10};
constexpr std::size_t kMostPerTick = 8 * 1024 * 1024;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

ConversionRun::ConversionRun(VideoList& videos, const Choices& choices, Window& window)
    : videos_(videos), choices_(choices), window_(window), processors_(UsableProcessors()) {}

ConversionRun::~ConversionRun() {
    Abandon();
}

void ConversionRun::Abandon() {
    // The front end is not told: it is going away. What the jobs were
    // writing goes all the same.
    for (const JobPtr& job : jobs_) {
        job->Silence();
        job->Kill();
    }
    jobs_.clear();
    if (prepared_) prepared_->Silence();
    prepared_.reset();
    if (last_) last_->Silence();
    holds_.clear();
    active_ = false;
}

std::vector<int> ConversionRun::StartOrder(const std::vector<std::uint64_t>& sourceBytes,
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

// ---- Starting ---------------------------------------------------------------

std::string ConversionRun::OutputFolderOf(const VideoRow& row, const std::string& folder) {
    return row.place.empty() ? folder : JoinPath(folder, row.place, kNativePathStyle);
}

std::string ConversionRun::ReadyOutputFolder(int row, Reason& reason) {
    std::string folder = OutputFolderOf(videos_.Row(row), folder_);
    if (readyFolders_.count(folder) != 0) return folder;
    const FileOutcome made = MakeFoldersDurably(folder);
    if (!made) {
        reason = Reason{ReasonKind::CannotCreate, folder, made.error};
        return {};
    }
    // What a killed Quillon left here goes; a living one's files stay.
    RemoveLeftoverTemporaryFiles(folder, [this](const std::string& line) { Log(line); });
    readyFolders_.insert(folder);
    return folder;
}

void ConversionRun::Start(const std::string& folder, const std::string& encoderPath, Rows rows,
                          const std::vector<int>& given) {
    if (active_) return;
    folder_ = folder;
    encoderPath_ = encoderPath;
    rows_ = rows;
    readyFolders_.clear();
    // What a killed Quillon left here goes; a living one's files stay.
    RemoveLeftoverTemporaryFiles(folder_, [this](const std::string& line) { Log(line); });
    readyFolders_.insert(folder_);
    active_ = true;
    holds_.clear();
    // Only what is not done yet: a row converted or skipped before (in an
    // earlier run, or one of the last session's) keeps its output. The
    // watch's run leaves the other rows' outcomes alone.
    std::vector<bool> taken;
    if (rows_ == Rows::FromWatch) {
        taken.assign(videos_.Rows().size(), false);
        for (const int row : given) {
            if (row >= 0 && row < videos_.Count()) taken[static_cast<std::size_t>(row)] = true;
        }
    } else {
        videos_.ReadyForRun();
    }
    jobsFinished_ = 0;
    finishedBytes_ = 0;
    producedAny_ = false;
    summary_ = RunSummary{};
    started_ = std::chrono::steady_clock::now();
    sourceBytes_.clear();
    sourceBytes_.reserve(videos_.Rows().size());
    totalBytes_ = 0;
    for (const VideoRow& row : videos_.Rows()) {
        const bool toConvert = !IsDone(row.state) &&
                               (taken.empty() || taken[sourceBytes_.size()]) &&
                               !(rows_ == Rows::NotFromWatch && row.fromWatch);
        sourceBytes_.push_back(toConvert ? EntrySize(row.source).value_or(0) : 0);
        totalBytes_ += sourceBytes_.back();
    }
    startOrder_ = StartOrder(sourceBytes_, choices_.simultaneous);
    std::erase_if(startOrder_, [this, &taken](int row) {
        const VideoRow& video = videos_.Row(row);
        if (IsDone(video.state)) return true;
        if (rows_ == Rows::FromWatch) return !taken[static_cast<std::size_t>(row)];
        return rows_ == Rows::NotFromWatch && video.fromWatch;
    });
    nextRow_ = 0;
    window_.RunActiveChanged(true);
    FillSlots();
}

bool ConversionRun::Enqueue(int row) {
    if (!WatchRun() || row < 0 || row >= videos_.Count()) return false;
    if (IsDone(videos_.Row(row).state)) return false;
    if (std::find(startOrder_.begin() + static_cast<std::ptrdiff_t>(nextRow_), startOrder_.end(),
                  row) != startOrder_.end()) {
        return true;
    }
    sourceBytes_.resize(videos_.Rows().size(), 0);
    const std::uint64_t bytes = EntrySize(videos_.Row(row).source).value_or(0);
    sourceBytes_[static_cast<std::size_t>(row)] = bytes;
    totalBytes_ += bytes;
    startOrder_.push_back(row);
    StartJobs();
    return true;
}

ConversionRun::JobPtr ConversionRun::NextJob() {
    const int row = startOrder_[nextRow_++];
    const std::string& input = videos_.Row(row).source;
    Reason folderProblem;
    const std::string folder = ReadyOutputFolder(row, folderProblem);
    if (folder.empty()) {
        FailRow(row, input, folderProblem);
        JobFinished(row);
        return nullptr;
    }
    OutputChoice output =
        ChooseOutputName(input, folder, choices_.direction, kNativePathStyle, NameTaken);
    if (SkippedAsConverted(choices_.onExists, output)) {
        const std::string plain =
            OutputCandidate(input, folder, choices_.direction, kNativePathStyle, 0);
        Log(Quoted(input) + ": skipped: " + Quoted(plain) + " exists");
        SetOutcome(row, RowState::Skipped, Reason{ReasonKind::OutputExists, plain});
        JobFinished(row);
        return nullptr;
    }
    auto job = std::make_shared<ConversionJob>(row, input, std::move(output.name), output.number,
                                               [this](const std::string& line) { Log(line); });
    job->SetKeepSourceDate(choices_.keepSourceDates);
    return job;
}

void ConversionRun::FillSlots() {
    StartJobs();
    if (active_ && jobs_.empty() && !prepared_ && !Held() && nextRow_ >= startOrder_.size()) {
        EndRun(RunEnd::Finished);
    }
}

void ConversionRun::StartJobs() {
    while (active_ && !Held() && JobsInProgress() < choices_.simultaneous) {
        JobPtr job = std::move(prepared_);
        if (!job) {
            if (nextRow_ >= startOrder_.size()) break;
            job = NextJob();
            if (!job) continue;
        }
        if (!Launch(job)) return;
    }
    // The next row's file is made while the encoders run, so that the slot
    // that frees next starts it at once.
    while (active_ && !prepared_ && nextRow_ < startOrder_.size()) {
        prepared_ = NextJob();
        // A file that cannot be made is tried again, and reported, at the start.
        if (!prepared_) continue;
        run_trace::Note(run_trace::Step::PrepareBegin, prepared_->Row());
        prepared_->Prepare();
        run_trace::Note(run_trace::Step::PrepareEnd, prepared_->Row());
    }
}

bool ConversionRun::Launch(const JobPtr& job) {
    last_ = job;
    run_trace::Note(run_trace::Step::LaunchBegin, job->Row());
    switch (job->StartAttempt(encoderPath_, choices_.direction, choices_.aspect, choices_.quality,
                              ThreadsPerJob(choices_.simultaneous, processors_))) {
        case ConversionJob::Start::Started: {
            jobs_.push_back(job);
            window_.WatchEncoderExit(job->ExitHandle());
            run_trace::Note(run_trace::Step::LaunchEnd, job->Row());
            window_.SetTimerEnabled(true);
            videos_.SetState(job->Row(), RowState::Converting);
            if (choices_.simultaneous == 1) window_.ProgressChanged(0);
            Message status{MessageKind::Converting};
            status.path = job->Input();
            status.row = job->Row();
            window_.JobStarted(job->Row(), status);
            return true;
        }
        case ConversionJob::Start::NotStarted:
            // A job whose source is gone or not a file, or that found no free
            // name, fails like one that left no output, and the run goes on,
            // so that it always ends.
            Fail(*job, job->FailureReason());
            JobFinished(job->Row());
            return active_;
        case ConversionJob::Start::LaunchFailed:
            break;
    }
    // Without an encoder that starts, the other rows cannot fare better.
    SetOutcome(job->Row(), RowState::Failed, job->FailureReason());
    EndRun(RunEnd::CannotStart, job->FailureReason());
    return false;
}

// ---- The poll tick ----------------------------------------------------------

void ConversionRun::Tick() {
    // Each job by itself: one that ends may start others.
    const std::vector<JobPtr> running = jobs_;
    run_trace::Note(run_trace::Step::TickBegin);
    for (const JobPtr& job : running) {
        if (!active_) break;
        if (InProgress(job)) Poll(job);
    }
    run_trace::Note(run_trace::Step::TickEnd);
}

bool ConversionRun::InProgress(const JobPtr& job) const {
    return std::find(jobs_.begin(), jobs_.end(), job) != jobs_.end();
}

void ConversionRun::Poll(const JobPtr& job) {
    run_trace::Note(run_trace::Step::ReadBegin, job->Row());
    std::string text = job->ReadText();
    if (text.size() >= kFloodBytes) {
        const auto until = std::chrono::steady_clock::now() + kFloodSlice;
        while (text.size() < kMostPerTick && std::chrono::steady_clock::now() < until) {
            std::string more = job->ReadText();
            if (more.empty()) {
                std::this_thread::yield();  // the encoder writes the next piece
            } else {
                text += more;
            }
        }
    }
    if (!text.empty()) {
        TakeEncoderText(*job, text);
        // The end of a job is acted on only after a read that found nothing.
        // An encoder that has ended writes no more: what it wrote is in the
        // pipe already, and the read after this one settles it in this very
        // tick, not one event-loop pass later.
        if (!job->EncoderEnded()) {
            run_trace::Note(run_trace::Step::ReadEnd, job->Row());
            if (text.size() >= kDrainAgainBytes) window_.RequestTick();
            return;
        }
        text = job->ReadText();
        if (!text.empty()) {
            // More than one call takes: the rest at the next tick, at once.
            TakeEncoderText(*job, text);
            run_trace::Note(run_trace::Step::ReadEnd, job->Row());
            window_.RequestTick();
            return;
        }
    }
    const bool ended = job->EncoderEnded() || job->Hung(hangTimeout_);
    run_trace::Note(run_trace::Step::ReadEnd, job->Row());
    if (ended) EndOfJob(job);
}

void ConversionRun::TakeEncoderText(ConversionJob& job, const std::string& piece) {
    const auto percent = job.TakeText(piece);
    if (!percent || *percent < 0) return;
    job.SetPercent(static_cast<int>(std::min<std::int64_t>(*percent, 100)));
    window_.ProgressChanged(choices_.simultaneous == 1 ? job.Percent() : BatchPercent());
    window_.JobProgress(job.Row(), job.Percent());
}

int ConversionRun::BatchPercent() const {
    const int rows = static_cast<int>(startOrder_.size());
    if (rows == 0) return 0;
    std::int64_t done = std::int64_t{jobsFinished_} * 100;
    for (const JobPtr& job : jobs_) done += job->Percent();
    return static_cast<int>(std::clamp<std::int64_t>(done / rows, 0, 100));
}

void ConversionRun::EndOfJob(const JobPtr& job) {
    run_trace::Note(run_trace::Step::EndSeen, job->Row());
    window_.StopWatchingEncoderExit(job->ExitHandle());
    jobs_.erase(std::find(jobs_.begin(), jobs_.end(), job));
    if (jobs_.empty()) window_.SetTimerEnabled(false);
    const ConversionJob::Verdict verdict = job->Judge();
    job->Release();
    videos_.SetEncoderRecord(job->Row(), job->CommandLine(), job->Text().Tail());
    run_trace::Note(run_trace::Step::Judged, job->Row());
    if (!verdict.produced) {
        if (job->Tries() < ProfileOf(choices_.direction).retriesWithoutOutput) {
            job->CountRetry();
            if (Launch(job) && InProgress(job)) return;
        } else {
            Fail(*job, verdict.reason);
            JobFinished(job->Row());
        }
        FillSlots();
        return;
    }
    // The next encoder starts first: the flush of this video to the disk
    // can take a while, and the encoder need not wait for it. The run cannot
    // end before this video has its name.
    StartJobs();
    const std::string folder = OutputFolderOf(videos_.Row(job->Row()), folder_);
    run_trace::Note(run_trace::Step::FlushBegin, job->Row());
    const ConversionJob::Committed committed = job->Commit([&](int i) {
        const int n = job->OutputNumber() + i;
        return n > kMaxOutputNumber
                   ? std::string()
                   : OutputCandidate(job->Input(), folder, choices_.direction, kNativePathStyle, n);
    });
    run_trace::Note(run_trace::Step::ListBegin, job->Row());
    if (committed.named) {
        producedAny_ = true;
        videos_.SetOutputFile(job->Row(), job->Output());
        SetOutcome(job->Row(), committed.shortOutput ? RowState::Warned : RowState::Done,
                   committed.shortOutput ? Reason{ReasonKind::ShortOutput} : Reason{});
    } else {
        Fail(*job, committed.reason);
    }
    JobFinished(job->Row());
    run_trace::Note(run_trace::Step::ListEnd, job->Row());
    FillSlots();
}

void ConversionRun::Fail(ConversionJob& job, const Reason& reason) {
    FailRow(job.Row(), job.Input(), reason);
}

void ConversionRun::FailRow(int row, const std::string& input, const Reason& reason) {
    Log(Quoted(input) + ": failed: " + EnglishText(reason));
    SetOutcome(row, RowState::Failed, reason);
    // Kept going past, the failure waits in its row for the end of the run.
    // So it does when the run is to end with an action for a user who is
    // away, or is the watch's: a box would hold the run all night.
    if (choices_.keepGoing || choices_.whenDone != WhenDone::Nothing || !active_ ||
        rows_ == Rows::FromWatch) {
        return;
    }
    Message failure{MessageKind::CannotConvert};
    failure.path = input;
    failure.reason = reason;
    failure.row = row;
    holds_.push_back(failure);
    if (holds_.size() == 1) window_.RunHeld(holds_.front());
}

void ConversionRun::Acknowledge() {
    if (holds_.empty()) return;
    holds_.pop_front();
    if (!holds_.empty()) {
        window_.RunHeld(holds_.front());
        return;
    }
    FillSlots();
}

void ConversionRun::SetOutcome(int row, RowState state, const Reason& reason) {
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
    if (rowEnded_) rowEnded_(row);
}

void ConversionRun::JobFinished(int row) {
    ++jobsFinished_;
    finishedBytes_ += SourceBytes(row);
    // One at a time the bar is the job in progress's: the next one, when it
    // started before this one was named.
    const int single = jobs_.empty() ? 100 : jobs_.front()->Percent();
    window_.ProgressChanged(choices_.simultaneous == 1 ? single : BatchPercent());
}

std::uint64_t ConversionRun::SourceBytes(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < sourceBytes_.size()
               ? sourceBytes_[static_cast<std::size_t>(row)]
               : 0;
}

// ---- The end ----------------------------------------------------------------

void ConversionRun::Stop() {
    EndRun(RunEnd::Stopped, Reason{ReasonKind::StoppedByUser});
}

void ConversionRun::EndRun(RunEnd end, const Reason& reason) {
    if (!active_) return;
    active_ = false;
    holds_.clear();
    if (prepared_) {
        // Made ready but never started: its file goes, and its row is one
        // the run never reached.
        const int row = prepared_->Row();
        prepared_.reset();
        SetOutcome(row, RowState::Stopped, Reason{ReasonKind::RunEndedFirst});
    }
    // A run that could not start its encoder gives its rows that reason.
    const Reason why = end == RunEnd::Finished ? Reason{} : reason;
    for (const JobPtr& job : jobs_) {
        job->Kill();
        window_.StopWatchingEncoderExit(job->ExitHandle());
        job->Release();
        if (end == RunEnd::Stopped) Log(Quoted(job->Input()) + ": " + EnglishText(why));
        videos_.SetEncoderRecord(job->Row(), job->CommandLine(), job->Text().Tail());
        SetOutcome(job->Row(), RowState::Stopped, why);
    }
    jobs_.clear();
    // Rows the run never reached are stopped too: the list, the summary and
    // every front end say the same of them.
    while (nextRow_ < startOrder_.size()) {
        SetOutcome(startOrder_[nextRow_++], RowState::Stopped, Reason{ReasonKind::RunEndedFirst});
    }
    window_.SetTimerEnabled(false);
    summary_.end = end;
    summary_.reason = reason;
    summary_.seconds = SecondsSince(started_);
    window_.ProgressChanged(0);
    window_.RunActiveChanged(false);
    // A user who is away hears now, not once somebody has closed a box.
    window_.RunEnding(summary_);
    std::optional<Message> ending;
    if (rows_ == Rows::FromWatch) {
        // The watch's runs come and go with its videos: nobody waits for a
        // box, and the rows say how each went. Only an encoder that cannot
        // start is worth one.
        if (end == RunEnd::CannotStart) {
            ending = Message{MessageKind::CannotStart};
            ending->reason = reason;
        }
    } else if (end == RunEnd::Finished && choices_.whenDone != WhenDone::Nothing) {
        // Only a run that ended by itself: a stopped run has its user there.
        ending = Message{MessageKind::WhenDoneCountdown};
        ending->summary = summary_;
        ending->action = choices_.whenDone;
        ending->total = kWhenDoneSeconds;
    } else if (end == RunEnd::CannotStart) {
        ending = Message{MessageKind::CannotStart};
        ending->reason = reason;
    } else if (end == RunEnd::Finished && (summary_.failed > 0 || summary_.skipped > 0)) {
        // A run in which a video failed or was left as it was never ends
        // with words of success: its box counts each kind.
        ending = Message{MessageKind::RunFailures};
        ending->summary = summary_;
    } else if (end == RunEnd::Finished && producedAny_) {
        ending = Message{MessageKind::RunSucceeded};
    }
    window_.RunEnded(summary_, ending ? &*ending : nullptr);
}

}  // namespace quillon
