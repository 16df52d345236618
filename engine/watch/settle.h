#pragma once

// Which files of a watched folder are ready to convert: whole, and left
// alone by whoever made them. A decision without I/O: the caller tells the
// table what the folder watch reported and what it saw on the disk (each
// candidate's stamp), with the time, and takes the files that are ready.
//
// A file is ready when its stamp has not changed, and nothing was reported
// of it, for the settle time, and, where the system tells the end of a
// write, its writer closed it or it was moved in whole; a file of whose
// writer nothing was told (found in the folder, or where ends of writes are
// not told) is ready only once the system says no writer has it open. Quiet time alone
// would start a copy that stalls (a slow network share) half-way; the close
// alone would start a file a tool writes in several opens. A file that goes
// away before that is forgotten; one that keeps growing is never ready; an
// empty one waits (many copiers make the file first and write it after).

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "paths.h"
#include "watch/file_stamp.h"

namespace quillon {

struct SettleRules {
    // How long a file must stay unchanged.
    std::chrono::milliseconds settle{std::chrono::seconds(5)};
    // The extensions of the videos of the direction in force (its profile's
    // input extensions): nothing else counts.
    std::vector<std::string> extensions;
    // The run's output folder: nothing under it counts when it lies inside
    // the watched folder, so that outputs are never taken for sources.
    std::string outputFolder;
    // Whether a writer's close (or a move in) must have been seen: true
    // where the folder watch reports closes (Linux).
    bool needWriterDone = true;
    PathStyle style = kNativePathStyle;
};

// What the folder watch said of a file.
enum class WriterSign {
    // It was made, or it changed: a writer may be at it.
    Writing,
    // Its writer closed it.
    Closed,
    // It was moved in whole.
    MovedIn,
    // It was there before it was watched (the start, a folder made while
    // watching, a rescan): nothing is known of its writer, so besides its
    // quiet time the system is asked whether a writer still has it open
    // (WritersToAsk): a copy stalled longer than the settle time is not
    // started half-way.
    Found,
};

class SettleTable {
public:
    using Clock = std::chrono::steady_clock;

    explicit SettleTable(SettleRules rules);

    // Whether a path may ever be a candidate: a video of the direction, not
    // a temporary output of Quillon's, not under the output folder.
    bool Counts(const std::string& path) const;

    // The watch reported path at now. Paths that do not count are ignored.
    void Noted(const std::string& path, WriterSign sign, Clock::time_point now);
    // What the disk showed of path at now (nothing: it is gone, and forgotten).
    void Looked(const std::string& path, const std::optional<FileStamp>& stamp,
                Clock::time_point now);
    // The file was deleted or moved away: forgotten, without error.
    void Gone(const std::string& path);
    // Every file under folder is gone.
    void GoneUnder(const std::string& folder);

    // The files to look at (ReadFileStamp) before the next TakeReady.
    std::vector<std::string> Candidates() const;
    // The files that would be ready at now but for the question whether a
    // writer has them open (those found, and every file where closes are
    // not told): the caller asks the system (OpenForWritingElsewhere) and
    // says what it answered with WriterSeen, before TakeReady.
    std::vector<std::string> WritersToAsk(Clock::time_point now) const;
    // What the system answered of path at now: a writer that has it open
    // makes it wait another quiet time, and be asked again.
    void WriterSeen(const std::string& path, bool openForWriting, Clock::time_point now);
    // The files ready at now, in path order; each is taken out of the table
    // and so told once (until the watch reports it again).
    std::vector<std::string> TakeReady(Clock::time_point now);

    std::size_t Size() const { return files_.size(); }

private:
    struct Candidate {
        std::optional<FileStamp> stamp;
        Clock::time_point lastChange{};
        bool writerDone = false;
        // Whether the system must be asked for a writer, and it said none
        // since the file last changed.
        bool writerUnknown = false;
        bool noWriterSeen = false;
    };
    // Whole, quiet at now, and its writer's end seen (or not awaited).
    bool Settled(const Candidate& file, Clock::time_point now) const;
    SettleRules rules_;
    std::map<std::string, Candidate> files_;
};

}  // namespace quillon
