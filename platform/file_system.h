#pragma once

// The few file-system questions the engine asks, on UTF-8 path strings.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// An existing file (a symbolic link counts by its target); a directory is not a file.
bool FileExists(const std::string& path);

bool DirectoryExists(const std::string& path);

// Size of whatever entry the path names (0 for a directory); nullopt when there is none.
std::optional<std::uint64_t> EntrySize(const std::string& path);

// Size of a file; nullopt when it cannot be read.
std::optional<std::uint64_t> FileSize(const std::string& path);

// The outcome of a file call that either works or fails for a reason.
struct FileOutcome {
    bool ok = false;
    std::string error;  // the system's reason when it failed, for the log
    explicit operator bool() const { return ok; }
};

// Deletes a file (never a directory). A file that is already gone counts as deleted.
FileOutcome RemoveFile(const std::string& path);

// Size of an entry, or the system's reason why it cannot be read (a
// vanished file, no permission): what a user adding it is told.
struct EntryInfo {
    std::optional<std::uint64_t> size;  // 0 for anything but a regular file
    bool regularFile = false;
    std::string error;  // set when size is not
    bool notFound = false;
};
EntryInfo ReadEntry(const std::string& path);

// A regular file (a symbolic link counts by its target): what a job converts.
// Not a directory, a named pipe or a device, which an encoder would read
// without end or not at all.
bool IsRegularFile(const std::string& path);

// Whether a name may not be given to a new file: any directory entry has it
// (a file, a directory, a symbolic link, dangling or not), or it cannot be
// looked up for any reason other than "not found" (too long, no permission).
bool NameTaken(const std::string& path);

// The outcome of making or renaming a file without replacing anything.
enum class NewNameResult { Done, Taken, Failed };
struct NewName {
    NewNameResult result = NewNameResult::Failed;
    std::string error;  // why it failed, for the log
};

// Creates path as a new, empty file; Taken when any entry has that name.
NewName CreateNewFile(const std::string& path);

// Gives the file from the name to, atomically and never over an existing
// entry, and makes the new name last: once this returns Done, the folder's
// change is on the disk (a synced folder on POSIX, a write-through move on
// Windows). A folder that cannot be synced leaves the rename done, with the
// reason in error.
NewName RenameNoReplace(const std::string& from, const std::string& to);

// A file this program keeps open, with an exclusive advisory lock on it, for
// as long as the object lives (flock on POSIX; on Windows a byte-range lock
// far past any end of file, so that other programs may still read and
// write the file). The lock tells another Quillon that the file's owner is
// alive; it dies with the process, however it ends.
class HeldFile {
public:
    HeldFile() = default;
    ~HeldFile();
    HeldFile(HeldFile&& other) noexcept;
    HeldFile& operator=(HeldFile&& other) noexcept;
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool IsOpen() const { return handle_ != kNone; }
    // Puts the file's data on the disk (fsync, FlushFileBuffers), whoever
    // wrote it. Fails with the system's reason.
    FileOutcome FlushToDisk();
    // Gives the file the modification time of the file at source. Fails
    // with the system's reason.
    FileOutcome TakeModificationTime(const std::string& source);
    // Lets go of the file and its lock.
    void Close();

private:
    friend struct HeldFileAccess;
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;
};

struct NewHeldFile {
    NewName outcome;
    HeldFile file;  // open when outcome is Done
};

// Creates path as a new, empty file (Taken when any entry has that name) and
// holds it. A file that another program took away between the two steps
// counts as Taken, so the caller tries another name.
NewHeldFile CreateHeldFile(const std::string& path);

// What became of a file that may have been left by a program that is gone.
enum class LeftoverResult { Removed, Held, Gone, Failed };
struct Leftover {
    LeftoverResult result = LeftoverResult::Failed;
    std::string error;
};

// Deletes the regular file at path only when no living program holds it
// (its lock can be taken); a file someone holds is never touched.
Leftover RemoveIfNotHeld(const std::string& path);

// The whole of a file's bytes, or the system's reason why they cannot be
// read. A file larger than limit is not read at all.
struct FileText {
    bool ok = false;
    std::string text;
    std::string error;  // when not ok
    bool notFound = false;
};
FileText ReadWholeFile(const std::string& path, std::uint64_t limit);

// Replaces the file at path with content so that a crash at any moment
// leaves either the old file or the new one, whole: the content goes to a
// new file of its own beside it, is flushed to the disk, and takes path's
// name over the old file; then the folder is flushed. A failure leaves the
// old file as it was, and says why.
FileOutcome ReplaceFileDurably(const std::string& path, std::string_view content);

// Makes folder with whichever of its parents are missing, so that each
// lasts: on POSIX every folder made is flushed into its parent before the
// next one is made under it (NTFS logs a folder's making itself), so that a
// crash never leaves an output in a folder that is not on the disk. A
// folder already there is no failure; a file in the way is, with the reason.
FileOutcome MakeFoldersDurably(const std::string& folder);

// Whether another program has the file at path open for writing now: on
// Windows, whether it cannot be opened while denying others the right to
// write; on Linux, whether a read lease on it is refused. False where the
// system cannot tell (no lease for this user or on this file system): the
// caller then goes by the file's quiet time alone.
bool OpenForWritingElsewhere(const std::string& path);

// The folder where this user's state of Quillon lives between starts (the
// kept list): $XDG_STATE_HOME/Quillon, by default ~/.local/state/Quillon,
// on POSIX; %LOCALAPPDATA%\Quillon on Windows. With create, it is made with
// its missing parents (private to the user where the system has modes).
struct StateFolder {
    std::string path;   // empty when there is none
    std::string error;  // why not
};
StateFolder UserStateFolder(bool create);

// First executable called name in the folders of searchPath (the PATH
// variable's syntax); empty when there is none.
std::string FindOnSearchPath(const std::string& name, const std::string& searchPath);

}  // namespace quillon
