// The file-system calls that std::filesystem does not offer, on Windows.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "file_system.h"
#include "os_error.h"
#include "paths.h"
#include "utf16.h"

namespace quillon {

namespace {

// The caller hands in the code it has saved, because a later system call such as CloseHandle may
// overwrite the thread's last error. The text reads as the call's name, a colon and the system's
// reason.
NewName Failure(const char* call, DWORD error) {
    return NewName{NewNameResult::Failed,
                   std::string(call) + ": " + OsErrorText(static_cast<int>(error))};
}

// Windows tells a missing last component from a missing folder on the way. Both mean that no such
// entry exists, which is what ENOENT says on POSIX.
bool IsNotFound(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// CreateFileW with CREATE_NEW reports ERROR_FILE_EXISTS, while MoveFileExW reports
// ERROR_ALREADY_EXISTS, so both codes have to count as a taken name.
bool IsTaken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// The lock that marks a temporary file as held: one byte at the very end of
// the addressable range, where no video ever reaches, so that the encoder
// (which opens the file by itself) can still write all of it.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFEu;
// Together the halves give the offset 0x7FFFFFFFFFFFFFFE, or 2^63 - 2. Windows enforces byte-range
// locks on reads and writes through other handles, so a lock within the real data would block
// them. A lock past the end of the file is allowed and does not make it grow.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

// Fails at once with ERROR_LOCK_VIOLATION when another handle holds the byte, rather than waiting.
// The OVERLAPPED only carries the offset here, since the callers open their handles for
// synchronous use. CreateHeldFile and RemoveIfNotHeld must lock this same byte, or they would not
// notice each other.
bool LockFarByte(HANDLE file) {
    OVERLAPPED at{};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) !=
           FALSE;
}

// The header keeps the handle as an integer and so needs no windows.h. INVALID_HANDLE_VALUE is -1
// cast to a handle, the same value as HeldFile's kNone.
HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Whether the file behind an open handle has been deleted meanwhile.
bool DeletePending(HANDLE file) {
    // When the query itself fails the answer is false, so the file counts as still there.
    FILE_STANDARD_INFO info{};
    return ::GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

}  // namespace

bool NameTaken(const std::string& path) {
    if (path.empty()) return true;
    // The attributes of the entry itself: a link is not followed.
    if (::GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    // A name inside a folder that does not exist counts as free too, because IsNotFound also
    // accepts ERROR_PATH_NOT_FOUND.
    return !IsNotFound(::GetLastError());
}

// CREATE_NEW makes the look and the creation one step, so two programs asking for the same name
// cannot both get Done. The handle is closed again at once, which leaves the file empty and
// unheld.
NewName CreateNewFile(const std::string& path) {
    const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (IsTaken(error)) return NewName{NewNameResult::Taken, {}};
        return Failure("CreateFileW", error);
    }
    ::CloseHandle(file);
    return NewName{NewNameResult::Done, {}};
}

// MOVEFILE_COPY_ALLOWED is left out as well, so a move of a file to another volume fails instead
// of turning into a copy and a delete.
NewName RenameNoReplace(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken;
    // write-through returns only once the move is on the disk.
    if (::MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(),
                      MOVEFILE_WRITE_THROUGH)) {
        return NewName{NewNameResult::Done, {}};
    }
    const DWORD error = ::GetLastError();
    if (IsTaken(error)) return NewName{NewNameResult::Taken, {}};
    return Failure("MoveFileExW", error);
}

// FlushFileBuffers needs a handle with write access, which is one reason why CreateHeldFile asks
// for GENERIC_WRITE.
FileOutcome HeldFile::FlushToDisk() {
    if (!IsOpen()) return FileOutcome{false, "the file is not open"};
    if (!::FlushFileBuffers(AsHandle(handle_))) {
        return FileOutcome{false, "FlushFileBuffers: " + LastOsErrorText()};
    }
    return FileOutcome{true, {}};
}

// Call this after the last write to the file, since a later write would move its modification time
// on again.
FileOutcome HeldFile::TakeModificationTime(const std::string& source) {
    if (!IsOpen()) return FileOutcome{false, "the file is not open"};
    // Asking for the attributes alone does not clash with the sharing mode of a program that has
    // the source open.
    const HANDLE from = ::CreateFileW(WideFromUtf8(source).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (from == INVALID_HANDLE_VALUE) {
        return FileOutcome{false, "CreateFileW: " + LastOsErrorText()};
    }
    FILETIME written{};
    const bool read = ::GetFileTime(from, nullptr, nullptr, &written) != FALSE;
    // The reason is put into words before CloseHandle, which could replace the last error.
    const std::string readError = read ? std::string() : "GetFileTime: " + LastOsErrorText();
    ::CloseHandle(from);
    if (!read) return FileOutcome{false, readError};
    // The null pointers leave the creation and access times as they are.
    if (!::SetFileTime(AsHandle(handle_), nullptr, nullptr, &written)) {
        return FileOutcome{false, "SetFileTime: " + LastOsErrorText()};
    }
    return FileOutcome{true, {}};
}

// The handle is set to kNone as it is taken out, so a second Close does nothing and cannot close a
// handle value that Windows has since given to something else.
void HeldFile::Close() {
    // Closing the handle also lets go of its lock.
    if (IsOpen()) ::CloseHandle(AsHandle(std::exchange(handle_, kNone)));
}

// HeldFile names this struct as a friend, so the platform code can set the private handle without
// a Windows type appearing in the header.
struct HeldFileAccess {
    // Takes over ownership without closing what the object held before, so file must be empty when
    // this is called.
    static void Adopt(HeldFile& file, HANDLE handle) {
        file.handle_ = reinterpret_cast<std::intptr_t>(handle);
    }
};

// The order is create, adopt, lock, then check for deletion. Between creation and lock another
// process's RemoveIfNotHeld can open the file: if it still has the lock, ours fails with a
// violation, and if it has finished, the deletion check finds out. Both end as Taken.
NewHeldFile CreateHeldFile(const std::string& path) {
    NewHeldFile made;
    // Shared for reading, writing and deleting: the encoder opens the file
    // by itself, and the file is renamed or deleted while still held.
    const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        made.outcome =
            IsTaken(error) ? NewName{NewNameResult::Taken, {}} : Failure("CreateFileW", error);
        return made;
    }
    // Adopted before anything else can fail, so that made.file owns the handle on every path from
    // here on.
    HeldFileAccess::Adopt(made.file, file);
    if (!LockFarByte(file)) {
        // Saved before Close, which makes a system call of its own.
        const DWORD error = ::GetLastError();
        made.file.Close();
        made.outcome = error == ERROR_LOCK_VIOLATION ? NewName{NewNameResult::Taken, {}}
                                                     : Failure("LockFileEx", error);
        return made;
    }
    if (DeletePending(file)) {
        // A clean-up of another Quillon took the file before we locked it.
        made.file.Close();
        made.outcome = NewName{NewNameResult::Taken, {}};
        return made;
    }
    made.outcome = NewName{NewNameResult::Done, {}};
    return made;
}

// The lock is taken before the delete and kept until the handle closes, so no other process can
// come to hold the file between the check and the deletion.
Leftover RemoveIfNotHeld(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    // Sharing for deletion matters even against ourselves: DeleteFileW opens the file a second
    // time and would be refused if this handle did not allow it.
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (IsNotFound(error)) return Leftover{LeftoverResult::Gone, {}};
        // A file still open without sharing is in use by its encoder.
        if (error == ERROR_SHARING_VIOLATION) return Leftover{LeftoverResult::Held, {}};
        return Leftover{LeftoverResult::Failed,
                        "CreateFileW: " + OsErrorText(static_cast<int>(error))};
    }
    Leftover outcome;
    if (!LockFarByte(file)) {
        // A lock violation means that a living holder has the byte, and the file is left alone.
        // Any other error says nothing about a holder and is reported as Failed.
        const DWORD error = ::GetLastError();
        outcome = error == ERROR_LOCK_VIOLATION
                      ? Leftover{LeftoverResult::Held, {}}
                      : Leftover{LeftoverResult::Failed,
                                 "LockFileEx: " + OsErrorText(static_cast<int>(error))};
    } else if (::DeleteFileW(wide.c_str())) {
        // Deleted once the last handle, ours, is closed below.
        outcome = Leftover{LeftoverResult::Removed, {}};
    } else {
        // Someone else may have removed the name since the open, which is Gone and not an error.
        const DWORD error = ::GetLastError();
        outcome = IsNotFound(error)
                      ? Leftover{LeftoverResult::Gone, {}}
                      : Leftover{LeftoverResult::Failed,
                                 "DeleteFileW: " + OsErrorText(static_cast<int>(error))};
    }
    ::CloseHandle(file);
    return outcome;
}

// The limit is checked twice, first against the reported size, so that a large file costs no
// memory, and then against the bytes really read, in case the file grows meanwhile. The text is
// empty whenever ok is false.
FileText ReadWholeFile(const std::string& path, std::uint64_t limit) {
    FileText read;
    const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // Lets a caller tell a file that was never there from one that exists but cannot be
        // opened.
        read.notFound = IsNotFound(error);
        read.error = "CreateFileW: " + OsErrorText(static_cast<int>(error));
        return read;
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(file, &size)) {
        read.error = "GetFileSizeEx: " + LastOsErrorText();
    } else if (static_cast<std::uint64_t>(size.QuadPart) > limit) {
        read.error = "larger than " + std::to_string(limit) + " bytes";
    } else {
        read.text.resize(static_cast<std::size_t>(size.QuadPart));
        // A 100-byte file fills the first 100 bytes, the buffer then grows to 65636, the next read
        // gets 0 and the text is cut back to 100. An empty file takes the same path and ends as ok
        // with empty text.
        std::size_t done = 0;
        while (true) {
            // One more piece than the size said: a file that grew is read whole.
            if (done == read.text.size()) read.text.resize(done + 65536);
            DWORD got = 0;
            // ReadFile counts in 32 bits, so a piece is capped at 1 GiB and the loop fetches the
            // rest.
            const DWORD want =
                static_cast<DWORD>(std::min<std::size_t>(read.text.size() - done, 1u << 30));
            if (!::ReadFile(file, read.text.data() + done, want, &got, nullptr)) {
                read.error = "ReadFile: " + LastOsErrorText();
                break;
            }
            // Success with no bytes is how ReadFile reports the end of a file.
            if (got == 0) {
                read.ok = true;
                break;
            }
            done += got;
            if (done > limit) {
                read.error = "larger than " + std::to_string(limit) + " bytes";
                break;
            }
        }
        // Cuts off the unused tail of the buffer, or drops a partial text after an error.
        read.text.resize(read.ok ? done : 0);
    }
    ::CloseHandle(file);
    return read;
}

FileOutcome ReplaceFileDurably(const std::string& path, std::string_view content) {
    // A name of its own, so that two Quillons writing at once never write
    // into one file.
    static std::mt19937 tags{std::random_device{}()};
    std::string temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    // Only a taken name is worth another tag. Any other error, such as a missing folder, would
    // come back each time and ends the call at once.
    for (int tries = 0; file == INVALID_HANDLE_VALUE && tries < 100; ++tries) {
        char tag[16];
        // Eight hex digits and the terminator fit in the 16 bytes. A tag of 0x1a2b gives
        // "00001a2b", so "list" would be written as "list.00001a2b.new".
        std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(tags()));
        temporary = path + "." + tag + ".new";
        file = ::CreateFileW(WideFromUtf8(temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && !IsTaken(::GetLastError())) {
            return FileOutcome{false, "CreateFileW: " + LastOsErrorText()};
        }
    }
    if (file == INVALID_HANDLE_VALUE) return FileOutcome{false, "no free name beside " + path};
    // The reason is read first, before the clean-up calls can change it. The handle must be closed
    // before the delete, because it was opened without any sharing and would block it.
    const auto fail = [&](const char* call) {
        FileOutcome failed{false, std::string(call) + ": " + LastOsErrorText()};
        if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
        ::DeleteFileW(WideFromUtf8(temporary).c_str());
        return failed;
    };
    // Empty content skips the loop and leaves an empty file, which then replaces the old one like
    // any other.
    for (std::size_t done = 0; done < content.size();) {
        const DWORD piece =
            static_cast<DWORD>(std::min<std::size_t>(content.size() - done, 1u << 30));
        DWORD wrote = 0;
        if (!::WriteFile(file, content.data() + done, piece, &wrote, nullptr))
            return fail("WriteFile");
        done += wrote;
    }
    // The data must reach the disk before the rename. Otherwise a crash could leave path naming a
    // file whose content was never written.
    if (!::FlushFileBuffers(file)) return fail("FlushFileBuffers");
    // Cleared before the close, so that fail does not close the same handle a second time.
    const HANDLE closing = std::exchange(file, INVALID_HANDLE_VALUE);
    if (!::CloseHandle(closing)) return fail("CloseHandle");
    // Write-through: the move is on the disk when this returns.
    if (!::MoveFileExW(WideFromUtf8(temporary).c_str(), WideFromUtf8(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return fail("MoveFileExW");
    }
    return FileOutcome{true, {}};
}

bool OpenForWritingElsewhere(const std::string& path) {
    // Readers are let in; a writer already there makes the open fail.
    const HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a sharing violation points to another program's use. A missing file or a denied
    // permission answers false.
    if (file == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_SHARING_VIOLATION;
    ::CloseHandle(file);
    return false;
}

FileOutcome MakeFoldersDurably(const std::string& folder) {
    // Trailing separators go, but three characters always stay: "C:\a\" becomes "C:\a", while
    // "C:\" keeps its separator, since a bare "C:" means the current folder of that drive.
    std::string path = folder;
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    std::vector<std::string> missing;
    // Climbs from the folder towards the root until something exists. With only C:\a present,
    // C:\a\b\c collects C:\a\b\c and then C:\a\b, and the loop below goes backwards to make C:\a\b
    // first.
    for (std::string at = path; !at.empty();) {
        const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(at).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
                return FileOutcome{false, at + ": not a folder"};
            }
            break;
        }
        const DWORD error = ::GetLastError();
        if (!IsNotFound(error)) {
            return FileOutcome{false, at + ": " + OsErrorText(static_cast<int>(error))};
        }
        missing.push_back(at);
        const std::string parent = FolderPart(at, PathStyle::Windows);
        // A path that is its own parent is a root, and without this stop the climb would never
        // end.
        if (parent == at) break;
        at = parent;
    }
    // NTFS logs the making of a folder before the call returns: nothing to flush.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (!::CreateDirectoryW(WideFromUtf8(*it).c_str(), nullptr)) {
            const DWORD error = ::GetLastError();
            // Another program may have made the folder since the look above, which serves just as
            // well.
            if (error != ERROR_ALREADY_EXISTS) {
                return FileOutcome{
                    false, "CreateDirectory " + *it + ": " + OsErrorText(static_cast<int>(error))};
            }
        }
    }
    return FileOutcome{true, {}};
}

StateFolder UserStateFolder(bool create) {
    StateFolder state;
    wchar_t buffer[MAX_PATH * 4];
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, MAX_PATH * 4);
    // Zero means no usable value. When the buffer is too small the call returns the size it needs,
    // terminator included, so a length at or above the capacity means that the buffer holds no
    // valid path.
    if (length == 0 || length >= MAX_PATH * 4) {
        state.error = "LOCALAPPDATA is not set";
        return state;
    }
    const std::string folder =
        JoinPath(Utf8FromWide(std::wstring(buffer, length)), "Quillon", PathStyle::Windows);
    // Without create the path is only worked out, and the folder may not exist.
    if (!create) {
        state.path = folder;
        return state;
    }
    // Each missing folder on the way is made; a failure on one that exists
    // (a drive, a folder the user may not write in) is no failure.
    DWORD lastError = 0;
    // The search starts at index 3 to step over a drive prefix such as "C:\". For
    // C:\Users\me\Quillon it tries C:\Users, then C:\Users\me, and at npos the whole path, after
    // which the loop ends.
    for (std::size_t at = folder.find_first_of("\\/", 3);;
         at = folder.find_first_of("\\/", at + 1)) {
        const std::string prefix = folder.substr(0, at);
        // Each round overwrites the last, so what remains is the result for the full folder and
        // not for one of its parents.
        lastError =
            ::CreateDirectoryW(WideFromUtf8(prefix).c_str(), nullptr) ? 0 : ::GetLastError();
        if (at == std::string::npos) break;
    }
    // What exists now decides, not the errors on the way: a folder that was already there passes,
    // and a file of that name does not.
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        state.error = "cannot make " + folder + ": " +
                      (lastError != 0 && lastError != ERROR_ALREADY_EXISTS
                           ? OsErrorText(static_cast<int>(lastError))
                           : std::string("not a folder"));
        return state;
    }
    state.path = folder;
    return state;
}

}  // namespace quillon
