// What a front end shows of a run: where the batch stands, its summary,
// whether a stop throws work away, the name a running job is to get.

#include <algorithm>
#include <chrono>

#include "run/batch_progress.h"
#include "run/conversion_run.h"

namespace quillon {

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

// ---- What a front end shows -------------------------------------------------

ConversionRun::BatchStatus ConversionRun::Batch() const {
    BatchStatus status;
    status.count = static_cast<int>(startOrder_.size());
    const int ended = summary_.converted + summary_.warned + summary_.failed + summary_.stopped +
                      summary_.skipped;
    status.reached = std::min(status.count, ended + static_cast<int>(jobs_.size()));
    std::vector<RunningJob> running;
    for (const JobPtr& job : jobs_) {
        status.converting.push_back(job->Row());
        running.push_back(RunningJob{SourceBytes(job->Row()), job->Percent()});
    }
    // Summed once at the start: this runs on every tick, whatever the list holds.
    status.totalBytes = totalBytes_;
    status.bytesDone = BytesDone(finishedBytes_, running);
    status.elapsedSeconds = SecondsSince(started_);
    status.noDuration = last_ && InProgress(last_) && last_->Text().NoDuration();
    return status;
}

RunSummary ConversionRun::Summary() const {
    RunSummary summary = summary_;
    if (active_) summary.seconds = SecondsSince(started_);
    return summary;
}

bool ConversionRun::StopNeedsConfirmation() const {
    if (!active_) return false;
    const auto now = std::chrono::steady_clock::now();
    return std::any_of(jobs_.begin(), jobs_.end(), [this, now](const JobPtr& job) {
        return now - job->AttemptStarted() > askBeforeStopAfter_;
    });
}

std::string ConversionRun::PlannedOutput(int row) const {
    for (const JobPtr& job : jobs_) {
        if (job->Row() == row) return job->Output();
    }
    return {};
}

}  // namespace quillon
