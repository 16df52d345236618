#pragma once

// The rows of the video list. Each row is one source video: its source path
// as chosen (what duplicate detection compares and what a run converts), its
// size text, its output, and how the last run fared with it. At most one
// row is selected. Whoever shows the rows listens for changes.
//
// A list may hold a hundred thousand rows, so nothing here scans it for a
// single change: the index finds a path, and a count follows the rows that
// have an output.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "run/run_outcome.h"

namespace quillon {

struct VideoRow {
    std::string source;       // the source path, as chosen
    std::string sizeText;     // the source's size when it was added
    std::uint64_t bytes = 0;  // the same in bytes
    std::string output;       // the output the last run made of it, if any
    RowState state = RowState::Waiting;
    // Why the row failed, was stopped, was skipped or warned. Empty otherwise.
    Reason reason;
    // The last attempt's encoder command line and the end of its text, for
    // whoever wants to know why a video failed.
    std::string encoderCommand;
    std::string encoderText;
    // Where the source sits below the folder it was added with (a folder
    // added with its subfolders, or a watched tree): "a/b" for DIR/a/b/x.avi,
    // in the system's separators. A run writes its output to the same place
    // under the output folder. Empty for a file added by itself, or directly
    // inside the folder added.
    std::string place;
    // The row came from a watched folder, and the watch converts it.
    bool fromWatch = false;
};

class VideoListObserver {
public:
    virtual ~VideoListObserver() = default;
    // Each call comes after the change it reports.
    // Rows first..last were appended (many at once when an add is large).
    virtual void RowsInserted(int first, int last) = 0;
    virtual void RowRemoved(int index) = 0;
    virtual void RowChanged(int index) = 0;
    virtual void RowsCleared() = 0;
    virtual void SelectionChanged(int index) = 0;  // -1: nothing selected
};

class VideoList {
public:
    int Count() const { return static_cast<int>(rows_.size()); }
    bool Empty() const { return rows_.empty(); }
    const VideoRow& Row(int index) const { return rows_.at(static_cast<std::size_t>(index)); }
    const std::vector<VideoRow>& Rows() const { return rows_; }
    // How many rows have an output file.
    int OutputCount() const { return outputCount_; }

    int Selected() const { return selected_; }
    void Select(int index);  // -1 clears the selection; out-of-range indexes clear it too

    // Position of the row whose source path equals path exactly, or -1.
    int Find(const std::string& path) const;

    // Room for count rows in all, so that a large add grows the list once
    // (and many small ones do not grow it each time).
    void Reserve(std::size_t count);
    void Append(std::string path, std::string sizeText, std::uint64_t bytes = 0);
    // Appends a whole row as it was kept (its output and outcome too).
    void AppendRow(VideoRow row);
    // While held, appended rows are listed (and found) at once but reported
    // together: one RowsInserted when released, or before any other change
    // is reported.
    void HoldInsertReports();
    void ReleaseInsertReports();
    void Remove(int index);
    // Removes every row that pred picks, at once; returns how many went.
    // The selection follows its row, or is cleared with it.
    template <typename Pred>
    int RemoveIf(Pred pred) {
        std::vector<int> doomed;
        for (int i = 0; i < Count(); ++i) {
            if (pred(Row(i))) doomed.push_back(i);
        }
        RemoveRows(doomed);
        return static_cast<int>(doomed.size());
    }
    // Removes the rows at indexes (ascending, each once) in one pass. The
    // selection follows its row, or is cleared with it.
    void RemoveRows(const std::vector<int>& indexes);
    void Clear();
    void SetOutputFile(int index, const std::string& output);
    // Makes each row that is not done (IsDone) a waiting video again, without
    // an output; done rows keep theirs. How many rows wait now.
    int ReadyForRun();
    // Makes a done row a waiting video again, without its output (Convert
    // Again); whether it was done.
    bool PutBack(int index);
    // Whether a row is not done: what a Convert would convert.
    bool AnyToConvert() const;
    // Marks a row as the watch's (or not), with its place below the watched folder.
    void SetFromWatch(int index, bool fromWatch, std::string place);
    void SetState(int index, RowState state);
    // The outcome and its reason at once (one change reported).
    void SetOutcome(int index, RowState state, const Reason& reason);
    void SetEncoderRecord(int index, const std::string& command, const std::string& text);

    void SetObserver(VideoListObserver* observer) { observer_ = observer; }

    // Counts the changes of the rows (not of the selection, nor of the
    // encoder records): whoever keeps a copy of the list compares it.
    std::uint64_t Revision() const { return revision_; }

private:
    // The row at index (which exists) waits again, without output or reason.
    void MakeWaiting(int index);
    static std::size_t Hash(const std::string& path);
    void Reindex();
    // Reports the rows appended since the last report, if any.
    void ReportInserted();

    std::vector<VideoRow> rows_;
    // Each row's place by the hash of its source path (not the path again).
    std::unordered_multimap<std::size_t, int> index_;
    int selected_ = -1;
    int outputCount_ = 0;
    int reportedCount_ = 0;  // rows the observer has heard of
    bool holdInserts_ = false;
    std::uint64_t revision_ = 0;
    VideoListObserver* observer_ = nullptr;
};

}  // namespace quillon
