#pragma once

// The file a job's encoder writes: a hidden name of Quillon's own in the
// output folder, made and held (locked) by the job before the encoder starts,
// so that no other program takes the name and another Quillon can tell it
// from a leftover. It ends exactly once: committed under its final name, or
// removed. Every failure on the way is logged with the system's reason.

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "file_system.h"
#include "run/outcome_reason.h"

namespace quillon {

using LogFn = std::function<void(const std::string&)>;

// ".quillon-" + 8 lower-case hex digits + ".part" + the output's extension
// (so that the encoder picks the output's container).
std::string TemporaryOutputName(const std::string& outputName, std::uint32_t tag);
// Whether a file name has the form above (whatever its extension).
bool IsTemporaryOutputName(const std::string& fileName);

class TemporaryOutput {
public:
    // How many new names a job tries before it gives up.
    static constexpr int kNameTries = 100;

    TemporaryOutput() = default;
    // An output that was neither committed nor removed is removed.
    ~TemporaryOutput();
    TemporaryOutput(TemporaryOutput&& other) noexcept;
    TemporaryOutput& operator=(TemporaryOutput&& other) noexcept;
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;

    // Makes and holds a new temporary file beside output. On failure the
    // object stays empty and the reason is returned (empty on success).
    Reason Create(const std::string& output, LogFn log);

    // Where failures are told; nothing is told without one.
    void SetLog(LogFn log) { log_ = std::move(log); }

    bool Exists() const { return !path_.empty(); }
    const std::string& Path() const { return path_; }

    // Gives the file the modification time of source (before Commit, so
    // that the date reaches the disk with the data).
    FileOutcome TakeModificationTime(const std::string& source) {
        return held_.TakeModificationTime(source);
    }

    // Flushes the data to the disk and gives the file the first of candidates
    // that is free, never over anything; the folder is flushed after. Returns
    // the name given, or empty when none could be (the file is then removed
    // and reason says why).
    std::string Commit(const std::vector<std::string>& candidates, Reason& reason);
    // Same, with candidates produced on demand: name(i) for i = 0, 1, ...
    // until it returns an empty name.
    std::string Commit(const std::function<std::string(int)>& name, Reason& reason);

    // Deletes the file, once; later calls do nothing.
    void Remove();

private:
    std::string path_;
    HeldFile held_;
    LogFn log_;
};

// Deletes the temporary files of Quillon's naming directly in folder whose
// owner is gone (their lock can be taken); a living Quillon's are kept.
// Each removal and each failure is logged.
void RemoveLeftoverTemporaryFiles(const std::string& folder, const LogFn& log);

}  // namespace quillon
