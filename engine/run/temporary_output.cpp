/*
 * Makes the file an encoder writes under a hidden name, holds it while it is written, and ends it
 * by a rename to its final name or by deletion. A non-empty path_ marks a live file: Create sets
 * it, a successful Commit or Remove empties it, and Exists tests it. Commit needs a Create that
 * succeeded before it, and deletes the file itself when it cannot flush or name it.
 * RemoveLeftoverTemporaryFiles recognises the same naming pattern in a folder and deletes the
 * files that can be had without taking them from a holder.
 */
#include "run/temporary_output.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "os_error.h"
#include "paths.h"
#include "run/run_trace.h"
#include "words/message.h"

namespace quillon {

namespace {

constexpr char kPrefix[] = ".quillon-";
// sizeof counts the closing NUL too, hence the minus one: the prefix is 9 characters long.
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
// Eight hex digits hold the 32 bits of a tag exactly.
constexpr std::size_t kTagLength = 8;
constexpr char kPart[] = ".part";
constexpr std::size_t kPartLength = sizeof kPart - 1;

// One generator for the whole process, seeded at its first use. It has no lock, so calls from
// several threads must not overlap.
std::mt19937& Random() {
    static std::mt19937 random{std::random_device{}()};
    return random;
}

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

// The digits come out lowest four bits first: "film.mp4" with tag 0x1234abcd gives
// ".quillon-dcba4321.part.mp4". The extension starts at the last dot; a name without a dot gets
// none.
std::string TemporaryOutputName(const std::string& outputName, std::uint32_t tag) {
    const std::size_t dot = outputName.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : outputName.substr(dot);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = kPrefix;
    for (std::size_t i = 0; i < kTagLength; ++i) {
        name += kHex[tag & 0xF];
        tag >>= 4;
    }
    return name + kPart + extension;
}

bool IsTemporaryOutputName(const std::string& fileName) {
    if (fileName.compare(0, kPrefixLength, kPrefix) != 0) return false;
    // Must come before the loop, which indexes the name unchecked. The shortest name that passes
    // has 9 + 8 + 5 = 22 characters.
    if (fileName.size() < kPrefixLength + kTagLength + kPartLength) return false;
    for (std::size_t i = kPrefixLength; i < kPrefixLength + kTagLength; ++i) {
        if (!IsLowerHex(fileName[i])) return false;
    }
    const std::size_t part = kPrefixLength + kTagLength;
    if (fileName.compare(part, kPartLength, kPart) != 0) return false;
    // Nothing, or an extension of its own, after ".part".
    return fileName.size() == part + kPartLength || fileName[part + kPartLength] == '.';
}

TemporaryOutput::~TemporaryOutput() {
    Remove();
}

// The source's path is emptied explicitly, so its destructor deletes nothing and one object alone
// answers for the file.
TemporaryOutput::TemporaryOutput(TemporaryOutput&& other) noexcept
    : path_(std::exchange(other.path_, std::string())),
      held_(std::move(other.held_)),
      log_(std::move(other.log_)) {}

TemporaryOutput& TemporaryOutput::operator=(TemporaryOutput&& other) noexcept {
    // Without this test, assigning an object to itself would delete the file it is to keep.
    if (this != &other) {
        Remove();
        path_ = std::exchange(other.path_, std::string());
        held_ = std::move(other.held_);
        log_ = std::move(other.log_);
    }
    return *this;
}

Reason TemporaryOutput::Create(const std::string& output, LogFn log) {
    // Drops a file from an earlier Create, while log_ is still the earlier log, so a failed
    // deletion is told there.
    Remove();
    log_ = std::move(log);
    const std::string folder = FolderPart(output, kNativePathStyle);
    const std::string name = FileNamePart(output, kNativePathStyle);
    // A result that is neither Done nor Failed goes round again with a new random tag. Failed ends
    // the search at once, and path_ is set only on Done.
    for (int i = 0; i < kNameTries; ++i) {
        const std::string candidate =
            JoinPath(folder, TemporaryOutputName(name, static_cast<std::uint32_t>(Random()())),
                     kNativePathStyle);
        NewHeldFile made = CreateHeldFile(candidate);
        if (made.outcome.result == NewNameResult::Done) {
            path_ = candidate;
            held_ = std::move(made.file);
            return Reason{};
        }
        if (made.outcome.result == NewNameResult::Failed) {
            return Reason{ReasonKind::CannotCreate, candidate, made.outcome.error};
        }
    }
    return Reason{ReasonKind::NoTemporaryName, folder};
}

std::string TemporaryOutput::Commit(const std::vector<std::string>& candidates, Reason& reason) {
    // An empty string past the end is what stops the other overload: with two candidates, i = 2
    // ends the search. An empty string inside the list ends it there too.
    return Commit(
        [&candidates](int i) {
            return static_cast<std::size_t>(i) < candidates.size()
                       ? candidates[static_cast<std::size_t>(i)]
                       : std::string();
        },
        reason);
}

std::string TemporaryOutput::Commit(const std::function<std::string(int)>& name, Reason& reason) {
    if (!Exists()) {
        reason = Reason{ReasonKind::NothingToName};
        return std::string();
    }
    // The data first, the name after: a name that survives a power cut must
    // not lead to a file whose data did not.
    const FileOutcome flushed = held_.FlushToDisk();
    // Noted before the outcome is tested, so a failed flush has its mark as well.
    run_trace::Note(run_trace::Step::FlushEnd);
    if (!flushed) {
        // Built while path_ still names the file; Remove empties it.
        reason = Reason{ReasonKind::CannotFlush, path_, flushed.error};
        if (log_) log_(EnglishText(reason));
        Remove();
        return std::string();
    }
    // The loop has no limit of its own: unless a rename succeeds or fails outright, it ends only
    // when name returns an empty string.
    for (int i = 0;; ++i) {
        const std::string candidate = name(i);
        if (candidate.empty()) {
            reason = Reason{ReasonKind::NoFreeName};
            break;
        }
        const NewName moved = RenameNoReplace(path_, candidate);
        if (moved.result == NewNameResult::Done) {
            // Done with an error text still counts as success: the file has its name, and only the
            // flush of its folder failed.
            if (!moved.error.empty() && log_) {
                log_("the folder of " + Quoted(candidate) +
                     " could not be flushed: " + moved.error);
            }
            // From here on Exists is false, so neither Remove nor the destructor touches the
            // committed file.
            path_.clear();
            held_.Close();
            return candidate;
        }
        if (moved.result == NewNameResult::Failed) {
            reason = Reason{ReasonKind::CannotName, candidate, moved.error};
            break;
        }
    }
    // Both breaks lead here, no free name and a failed rename alike.
    if (log_) log_(EnglishText(reason));
    Remove();
    return std::string();
}

void TemporaryOutput::Remove() {
    if (!Exists()) return;
    // Emptied before the deletion is tried, so a deletion that fails is logged once and not tried
    // again.
    const std::string path = std::exchange(path_, std::string());
    // Deleted while still held, so that another Quillon's search for leftovers does not find it
    // free in between.
    const FileOutcome removed = RemoveFile(path);
    held_.Close();
    if (!removed && log_) {
        log_("cannot remove the temporary file " + Quoted(path) + ": " + removed.error);
    }
}

void RemoveLeftoverTemporaryFiles(const std::string& folder, const LogFn& log) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The folder's bytes are passed as UTF-8 explicitly; a plain char string would be read in the
    // system's own encoding on Windows.
    fs::directory_iterator entries(fs::path(std::u8string(folder.begin(), folder.end())), error);
    if (error) {
        log("cannot look for leftover temporary files in " + Quoted(folder) + ": " +
            OsErrorText(error));
        return;
    }
    for (auto entry = entries; entry != fs::directory_iterator(); entry.increment(error)) {
        if (error) {
            log("cannot list " + Quoted(folder) + ": " + OsErrorText(error));
            return;
        }
        const std::u8string name8 = entry->path().filename().u8string();
        const std::string name(name8.begin(), name8.end());
        if (!IsTemporaryOutputName(name)) continue;
        const std::string path = JoinPath(folder, name, kNativePathStyle);
        // The check and the deletion are one call, not a test followed by a removal. A result
        // other than Removed or Failed is passed over without a log line.
        const Leftover leftover = RemoveIfNotHeld(path);
        if (leftover.result == LeftoverResult::Removed) {
            log("removed " + Quoted(path) + ", left by a Quillon that is gone");
        } else if (leftover.result == LeftoverResult::Failed) {
            log("cannot remove the leftover " + Quoted(path) + ": " + leftover.error);
        }
    }
}

}  // namespace quillon
