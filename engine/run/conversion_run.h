#pragma once

// A run: converts the rows of the video list into one output folder, in
// jobs. A job (one row's video) runs the encoder once; a job that leaves no
// output is started again as often as its direction's profile says (AVI to
// WMV: one retry). Up to Choices::simultaneous jobs are in progress at once;
// with one, a run is one job after another in the list's order, with
// several the largest sources start first.
//
// The front end's poll tick (Tick) drains every running encoder's text,
// follows its progress, and when an encoder has ended judges its job, gives
// a finished video its final name, then starts the next row or ends the
// run. Nothing here waits for the user: a failure that the user must see
// first (Keep Going off) holds the run, Window::RunHeld says so, and
// Acknowledge lets it go on. Jobs already running go on meanwhile.
//
// Files: the encoder writes to a hidden temporary file in the output folder
// that its job made for itself (ahead of time, while the job before still
// runs); only a finished, non-empty video gets its final name, and never
// over an existing entry. A job that ends any other way deletes its
// temporary file and nothing else.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "choices/choices.h"
#include "list/video_list.h"
#include "run/conversion_job.h"
#include "run/run_outcome.h"
#include "window.h"
#include "words/message.h"

namespace quillon {

class ConversionRun {
public:
    // An encoder that has written no text and whose output has not grown for
    // this long is taken to hang: its job is stopped and counts as failed.
    static constexpr std::chrono::milliseconds kHangTimeout{60'000};
    // A video that has been converting this long is work a stop throws
    // away, and the user is asked first.
    static constexpr std::chrono::seconds kAskBeforeStopAfter{5};

    ConversionRun(VideoList& videos, const Choices& choices, Window& window);
    ~ConversionRun();
    ConversionRun(const ConversionRun&) = delete;
    ConversionRun& operator=(const ConversionRun&) = delete;

    // Which rows a run takes: all that are not done (what Convert converts),
    // all but the watch's (the user's Convert while a watch is on: the
    // watch's rows go to its own folder), or only the rows the watch gives
    // (a run the watch starts, which nobody sits in front of: it never
    // holds on a failure, ends without an end box, and leaves every other
    // row as it is).
    enum class Rows { All, NotFromWatch, FromWatch };

    // Starts a run of the rows into folder (an existing folder) with the
    // encoder at encoderPath; with Rows::FromWatch, of the rows in given
    // only. A row with a place (VideoRow::place) goes to that place under
    // folder, whose missing folders are made.
    void Start(const std::string& folder, const std::string& encoderPath, Rows rows = Rows::All,
               const std::vector<int>& given = {});
    // Takes row (a waiting row the watch gave) into the run under way: only
    // a run the watch started. Whether it was taken.
    bool Enqueue(int row);
    bool WatchRun() const { return active_ && rows_ == Rows::FromWatch; }
    // Told each time a row of the run has its outcome (after Window::RowEnded).
    void OnRowEnded(std::function<void(int)> ended) { rowEnded_ = std::move(ended); }
    // The folder row's output goes to in a run into folder.
    static std::string OutputFolderOf(const VideoRow& row, const std::string& folder);
    // One poll tick.
    void Tick();
    // The user has seen the failure the run holds on.
    void Acknowledge();
    // Ends the run now: its encoders die and what they were writing goes;
    // finished outputs stay.
    void Stop();
    // The program ends: every encoder dies and its file goes, without a word
    // to the front end.
    void Abandon();

    bool Active() const { return active_; }
    bool Held() const { return !holds_.empty(); }
    bool StopNeedsConfirmation() const;

    // The order a run starts its rows in: the list's with one job at a
    // time; the largest sources first (longest processing time first) with
    // several, ties in the list's order.
    static std::vector<int> StartOrder(const std::vector<std::uint64_t>& sourceBytes,
                                       int simultaneous);

    // Where the run stands, for a view of the whole batch.
    struct BatchStatus {
        std::vector<int> converting;  // rows of the jobs in progress
        int count = 0;                // rows in the run
        int reached = 0;              // rows ended or converting now (0 to count)
        std::uint64_t totalBytes = 0;
        double bytesDone = 0;  // finished rows' sources, running ones by their percent
        double elapsedSeconds = 0;
        bool noDuration = false;  // the job started last shows no progress
    };
    BatchStatus Batch() const;
    // The summary of the run in progress or of the one that ended last.
    RunSummary Summary() const;
    bool ProducedOutput() const { return producedAny_; }
    int JobsInProgress() const { return static_cast<int>(jobs_.size()); }
    int JobsFinished() const { return jobsFinished_; }
    const std::string& Folder() const { return folder_; }
    // The job started last (kept after it ended, until the next one starts).
    const ConversionJob* LastJob() const { return last_.get(); }
    // The output name the job of row is to get, while it runs.
    std::string PlannedOutput(int row) const;

    // Test knobs.
    void SetHangTimeout(std::chrono::milliseconds timeout) { hangTimeout_ = timeout; }
    void SetAskBeforeStopAfter(std::chrono::milliseconds after) { askBeforeStopAfter_ = after; }

private:
    using JobPtr = std::shared_ptr<ConversionJob>;

    // Starts rows while there is room and nothing holds; prepares the next
    // row's job; ends the run when nothing is left to wait for.
    void FillSlots();
    // Starts rows while there is room and nothing holds, and prepares the
    // next; never ends the run.
    void StartJobs();
    // The job of the next row to start; null when that row is skipped.
    JobPtr NextJob();
    // Starts an attempt; false when the run ended for it (a launch failure).
    bool Launch(const JobPtr& job);
    void Poll(const JobPtr& job);
    void TakeEncoderText(ConversionJob& job, const std::string& piece);
    void EndOfJob(const JobPtr& job);
    void Fail(ConversionJob& job, const Reason& reason);
    void FailRow(int row, const std::string& input, const Reason& reason);
    // The folder of row's output, made (durably) when missing; empty when it
    // cannot be, and reason says why.
    std::string ReadyOutputFolder(int row, Reason& reason);
    void SetOutcome(int row, RowState state, const Reason& reason);
    void JobFinished(int row);
    int BatchPercent() const;
    std::uint64_t SourceBytes(int row) const;
    bool InProgress(const JobPtr& job) const;
    void EndRun(RunEnd end, const Reason& reason = {});
    void Log(const std::string& line) { window_.LogRun(line); }

    VideoList& videos_;
    const Choices& choices_;
    Window& window_;
    int processors_;  // those the encoders share

    bool active_ = false;
    std::string folder_;
    std::string encoderPath_;
    std::vector<JobPtr> jobs_;     // in progress, in the order they started
    JobPtr prepared_;              // the next row's job, its file made
    JobPtr last_;                  // the job started last
    std::deque<Message> holds_;    // failures the user has not seen yet
    std::vector<int> startOrder_;  // the rows in the order the run starts them
    std::size_t nextRow_ = 0;      // the next place in startOrder_
    int jobsFinished_ = 0;
    bool producedAny_ = false;
    RunSummary summary_;
    std::vector<std::uint64_t> sourceBytes_;  // each row's size when the run started
    std::uint64_t totalBytes_ = 0;
    std::uint64_t finishedBytes_ = 0;
    std::chrono::steady_clock::time_point started_;
    Rows rows_ = Rows::All;
    std::set<std::string> readyFolders_;  // output folders this run made ready
    std::function<void(int)> rowEnded_;
    std::chrono::milliseconds hangTimeout_ = kHangTimeout;
    std::chrono::milliseconds askBeforeStopAfter_ = kAskBeforeStopAfter;
};

}  // namespace quillon
