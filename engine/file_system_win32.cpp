// The file-system calls that std::filesystem does not offer, on Windows.

#include <windows.h>

#include <string>

#include "file_system.h"

namespace quillon {

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                          size);
    return wide;
}

NewName Failure(const char* call, DWORD error) {
    return NewName{NewNameResult::Failed,
                   std::string(call) + ": Windows error " + std::to_string(error)};
}

bool IsNotFound(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool NameTaken(const std::string& path) {
    if (path.empty()) return true;
    // The attributes of the entry itself: a link is not followed.
    if (::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
    return !IsNotFound(::GetLastError());
}

NewName CreateNewFile(const std::string& path) {
    const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            return NewName{NewNameResult::Taken, {}};
        }
        return Failure("CreateFileW", error);
    }
    ::CloseHandle(file);
    return NewName{NewNameResult::Done, {}};
}

NewName RenameNoReplace(const std::string& from, const std::string& to) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
    if (::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), 0)) {
        return NewName{NewNameResult::Done, {}};
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) {
        return NewName{NewNameResult::Taken, {}};
    }
    return Failure("MoveFileExW", error);
}

}  // namespace quillon
