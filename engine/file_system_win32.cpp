// The file-system calls that std::filesystem does not offer, on Windows.

#include <windows.h>

#include <string>
#include <utility>

#include "file_system.h"
#include "os_error.h"
#include "utf16.h"

namespace quillon {

namespace {

NewName Failure(const char* call, DWORD error) {
    return NewName{NewNameResult::Failed,
                   std::string(call) + ": " + OsErrorText(static_cast<int>(error))};
}

bool IsNotFound(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool IsTaken(DWORD error) {
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// The lock that marks a temporary file as held: one byte at the very end of
// the addressable range, where no video ever reaches, so that the encoder
// (which opens the file by itself) can still write all of it.
constexpr DWORD kLockOffsetLow = 0xFFFFFFFEu;
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFFu;

bool LockFarByte(HANDLE file) {
    OVERLAPPED at{};
    at.Offset = kLockOffsetLow;
    at.OffsetHigh = kLockOffsetHigh;
    return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) !=
           FALSE;
}

HANDLE AsHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Whether the file behind an open handle has been deleted meanwhile.
bool DeletePending(HANDLE file) {
    FILE_STANDARD_INFO info{};
    return ::GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

}  // namespace

bool NameTaken(const std::string& path) {
    if (path.empty()) return true;
    // The attributes of the entry itself: a link is not followed.
    if (::GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    return !IsNotFound(::GetLastError());
}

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

FileOutcome HeldFile::FlushToDisk() {
    if (!IsOpen()) return FileOutcome{false, "the file is not open"};
    if (!::FlushFileBuffers(AsHandle(handle_))) {
        return FileOutcome{false, "FlushFileBuffers: " + LastOsErrorText()};
    }
    return FileOutcome{true, {}};
}

FileOutcome HeldFile::TakeModificationTime(const std::string& source) {
    if (!IsOpen()) return FileOutcome{false, "the file is not open"};
    const HANDLE from = ::CreateFileW(WideFromUtf8(source).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (from == INVALID_HANDLE_VALUE) {
        return FileOutcome{false, "CreateFileW: " + LastOsErrorText()};
    }
    FILETIME written{};
    const bool read = ::GetFileTime(from, nullptr, nullptr, &written) != FALSE;
    const std::string readError = read ? std::string() : "GetFileTime: " + LastOsErrorText();
    ::CloseHandle(from);
    if (!read) return FileOutcome{false, readError};
    if (!::SetFileTime(AsHandle(handle_), nullptr, nullptr, &written)) {
        return FileOutcome{false, "SetFileTime: " + LastOsErrorText()};
    }
    return FileOutcome{true, {}};
}

void HeldFile::Close() {
    // Closing the handle also lets go of its lock.
    if (IsOpen()) ::CloseHandle(AsHandle(std::exchange(handle_, kNone)));
}

struct HeldFileAccess {
    static void Adopt(HeldFile& file, HANDLE handle) {
        file.handle_ = reinterpret_cast<std::intptr_t>(handle);
    }
};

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
    HeldFileAccess::Adopt(made.file, file);
    if (!LockFarByte(file)) {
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

Leftover RemoveIfNotHeld(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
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
        const DWORD error = ::GetLastError();
        outcome = error == ERROR_LOCK_VIOLATION
                      ? Leftover{LeftoverResult::Held, {}}
                      : Leftover{LeftoverResult::Failed,
                                 "LockFileEx: " + OsErrorText(static_cast<int>(error))};
    } else if (::DeleteFileW(wide.c_str())) {
        // Deleted once the last handle, ours, is closed below.
        outcome = Leftover{LeftoverResult::Removed, {}};
    } else {
        const DWORD error = ::GetLastError();
        outcome = IsNotFound(error)
                      ? Leftover{LeftoverResult::Gone, {}}
                      : Leftover{LeftoverResult::Failed,
                                 "DeleteFileW: " + OsErrorText(static_cast<int>(error))};
    }
    ::CloseHandle(file);
    return outcome;
}

}  // namespace quillon
