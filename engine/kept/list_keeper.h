#pragma once

// Keeps the list between starts, in one file of the user's state folder
// (see kept_list.h for its text): brings it back at a start, and writes it
// anew, whole and durably, after the list changes, at most about once a
// second, so that an add of a hundred thousand files is written a few
// times, not a hundred thousand. A file that cannot be read is set aside
// beside it (".bad"), never written over and never lost.
//
// The keeper decides nothing about the run: the engine tells it when to
// look (its tick, the end of the program), and the keeper writes only when
// the list's revision moved and the last write is a second old.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "choices/choices.h"
#include "list/video_list.h"
#include "words/message.h"

namespace quillon {

class ListKeeper {
public:
    using LogFn = std::function<void(const std::string&)>;
    using ClockFn = std::function<std::chrono::steady_clock::time_point()>;

    // The least time between two writes.
    static constexpr std::chrono::milliseconds kLeastInterval{1000};
    // The name of the file in the state folder.
    static constexpr const char* kFileName = "kept-list";
    // A kept list larger than this is not read (a million rows take about 120 MB).
    static constexpr std::uint64_t kLargestFile = std::uint64_t{1} << 30;

    explicit ListKeeper(LogFn log);

    // What a start brought back.
    struct Restored {
        int rows = 0;
        // The kept list could not be read (MessageKind::KeptListSetAside).
        std::optional<Message> problem;
    };
    // Reads the list kept in file and appends its rows to videos, each as
    // RestoreKeptRow says; from now on the list is kept in file. Rows of
    // another direction than direction are not brought back. A file that
    // cannot be read is set aside; when even that fails, it is left where
    // it is and nothing is written over it during this session.
    Restored Restore(const std::string& file, VideoList& videos, ConvertDirection direction,
                     const std::string& decimalSeparator);

    // The file the list would be kept in, without reading it or keeping
    // anything yet (a start with keeping off): Keep(true) starts there.
    void KeepIn(const std::string& file) {
        file_ = file;
        restored_ = true;
    }

    // Whether the list is kept (Restore found a file to keep it in, and
    // keeping is not stopped).
    bool Keeping() const { return keeping_; }
    const std::string& File() const { return file_; }

    // Stops keeping and deletes the kept file. Keep(true) starts again
    // (when Restore has given a file), and writes the list anew.
    void Keep(bool keep);

    // Whether the list has changed since it was last written.
    bool Pending(const VideoList& videos) const {
        return keeping_ && videos.Revision() != writtenRevision_;
    }
    // Writes the list when it changed and the last write is kLeastInterval
    // old (now, whatever the time: at the end of the program).
    void WriteIfDue(const VideoList& videos, ConvertDirection direction);
    void WriteNow(const VideoList& videos, ConvertDirection direction);

    // Test knobs: the clock that spaces the writes, and how many were made.
    void SetClock(ClockFn clock) { clock_ = std::move(clock); }
    int Writes() const { return writes_; }

private:
    std::chrono::steady_clock::time_point Now() const { return clock_(); }
    void Log(const std::string& line) const {
        if (log_) log_(line);
    }
    // Moves the unreadable file away; the message the user sees.
    Message SetAside(const std::string& why);
    // The rows' places (kept/kept_places.h), in a file beside the list's.
    std::string PlacesFile() const;
    void WritePlaces(const VideoList& videos);

    LogFn log_;
    ClockFn clock_;
    std::string file_;
    bool keeping_ = false;
    bool restored_ = false;
    bool setAsideFailed_ = false;
    // The list's revision when last written; written at once when it moved.
    std::uint64_t writtenRevision_ = ~std::uint64_t{0};
    std::optional<std::chrono::steady_clock::time_point> lastWrite_;
    std::string lastError_;
    int writes_ = 0;
};

}  // namespace quillon
